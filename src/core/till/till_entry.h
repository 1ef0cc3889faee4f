#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// Readers of a till product entry (a map of the till catalogue, or one of its
// variant maps). The catalogue builds the entries itself, so the readers are
// forgiving: a value of another kind counts as missing. Never fail.
namespace TillEntry {

// The number, or the fallback when missing or not a number.
double numberOr(const Json& entry, const char* key, double fallback);
// The number, or none when missing or not a number.
std::optional<double> optionalNumber(const Json& entry, const char* key);
// An id: an integer, a whole floating-point number or the text of one; none otherwise.
std::optional<long long> idOf(const Json& entry, const char* key);
// Text, or none when missing or not text.
std::optional<QString> textOf(const Json& entry, const char* key);
// True for the boolean true and the number 1.
bool isTrueOrOne(const Json& entry, const char* key);
// True only for the boolean true.
bool isTrue(const Json& entry, const char* key);
// Whether the key holds a value (not missing, not null).
bool has(const Json& entry, const char* key);
// The stock on hand: "qty_available", else "stock", else 0.
double stockOnHand(const Json& entry);
// Whether "type", in lower case, is "service".
bool isService(const Json& entry);

}  // namespace TillEntry
