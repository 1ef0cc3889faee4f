#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Strict readers of one field of a stored JSON record. Each one throws a
// FormatError naming the field when the value is of another kind; "missing"
// means the key is absent or holds null.
namespace JsonFields {

// The record itself must be an object.
void requireObject(const Json& record);

// Text, required.
QString requireText(const Json& record, const char* key);
// Integer or missing (a floating-point number is another kind).
std::optional<int> optionalInt(const Json& record, const char* key);
// JSON boolean, or the fallback when missing (0/1 and "true" are other kinds).
bool boolOr(const Json& record, const char* key, bool fallback);
// ISO-8601 date-time text, required.
QDateTime requireDate(const Json& record, const char* key);
// ISO-8601 date-time text, or the fallback when missing.
QDateTime dateOr(const Json& record, const char* key, const QDateTime& fallback);

// An integer or null, as records write their optional ids.
Json optionalIntJson(const std::optional<int>& value);

}  // namespace JsonFields
