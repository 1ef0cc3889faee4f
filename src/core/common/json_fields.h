#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Readers of one field of a stored JSON record, shared by every record and
// start-up repair. The strict ones throw a FormatError naming the field when
// the value is of another kind; "missing" means the key is absent or holds
// null (a record that is not an object has every field missing).
namespace JsonFields {

// The field's value, null when missing.
const Json& valueOf(const Json& record, const char* key);
// Whether the field is missing.
bool isMissing(const Json& record, const char* key);
// The field as the program shows it (JsonText::toText), nullText when missing.
QString textOr(const Json& record, const char* key, const QString& nullText);
// A 64-bit integer, required. Throws PosError "<what> is not an integer:
// <the value as text, null when missing>", the form in which the start-up
// repairs report a stored id they cannot use.
long long requireInteger(const Json& record, const char* key, const QString& what);

// The record itself must be an object.
void requireObject(const Json& record);

// Text, required.
QString requireText(const Json& record, const char* key);
// Text or missing.
std::optional<QString> optionalText(const Json& record, const char* key);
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
