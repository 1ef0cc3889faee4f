#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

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
// The field as the program shows it (JsonText::toText), none when missing.
// Never fails.
std::optional<QString> textOrNone(const Json& record, const char* key);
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

// Readers of the records that store flags as the numbers 1 and 0 (the
// product rows). Like the readers above they throw a FormatError naming the
// field when a value is of another kind, except where a reader says it never
// fails.

// Integer (of any size) or missing; a floating-point number is another kind.
std::optional<long long> optionalWholeNumber(const Json& record, const char* key);
// Integer (of any size), required.
long long requireWholeNumber(const Json& record, const char* key);
// Any number (an integer widens), or the fallback when missing.
double realOr(const Json& record, const char* key, double fallback);
// Any number, or none when missing.
std::optional<double> optionalReal(const Json& record, const char* key);
// Any number (an integer widens); the fallback when missing or of another
// kind. Never fails.
double lenientRealOr(const Json& record, const char* key, double fallback);
// Any number, required.
double requireReal(const Json& record, const char* key);
// A flag stored as 1 or 0: true only when the value is the number 1 (1 or
// 1.0); the fallback when missing; every other value, the boolean true and
// the text "1" included, is false. Never fails.
bool flagIsOneOr(const Json& record, const char* key, bool fallback);
// A flag stored as a boolean: true only when the value is the boolean true;
// every other value, the number 1 and the text "true" included, and a missing
// one are false. Never fails.
bool isBooleanTrue(const Json& record, const char* key);
// The readers above over a member's value already found: value is null when
// the record has no such member (a null value is missing, as above), and key
// names the field in a failure. For records whose members are read without
// building the whole record.
QString memberTextOr(const Json* value, const QString& nullText);
std::optional<long long> memberWholeNumber(const Json* value, const char* key);
std::optional<double> memberReal(const Json* value, const char* key);
bool memberFlagIsOneOr(const Json* value, bool fallback);
std::optional<long long> memberLenientId(const Json* value);
// Text, or none when missing or when the value is a boolean (older writers
// put false where they had no text).
std::optional<QString> optionalTextOrBoolean(const Json& record, const char* key);
// A list of JSON objects, or an empty list when missing.
std::vector<Json> objectListOrEmpty(const Json& record, const char* key);
// ISO-8601 date-time text, or none when missing.
std::optional<QDateTime> optionalDate(const Json& record, const char* key);
// A date-time parsed from the text form of the value (JsonText::toText);
// an invalid QDateTime when missing or not a date. Never fails.
QDateTime lenientDate(const Json& record, const char* key);
// The same read, none where lenientDate gives an invalid one. Never fails.
std::optional<QDateTime> lenientDateOrNone(const Json& record, const char* key);

// The writing side of those readers: none as null, a flag as 1 or 0, a
// date-time as local ISO-8601 text.
Json optionalWholeNumberJson(const std::optional<long long>& value);
Json optionalRealJson(const std::optional<double>& value);
Json optionalTextJson(const std::optional<QString>& value);
Json optionalLocalDateJson(const std::optional<QDateTime>& value);
inline Json flagJson(bool value) { return value ? 1 : 0; }

// A local time stamp as ISO-8601 text; the current local time for an
// invalid (none) time.
Json localStampOrNow(const QDateTime& value);

// Every row read as a record through Record::fromMap, in order; the first
// row that cannot be read fails the whole read.
template <typename Record>
std::vector<Record> readEach(const std::vector<Json>& rows)
{
    std::vector<Record> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(Record::fromMap(row));
    return out;
}

// Logs that a row of the table is passed over: "Skipping an unreadable row
// of <table> (id <its id as JSON>): <why>".
void warnUnreadable(const char* table, const Json& row, const std::exception& error);

// Every row that reads as a record through Record::fromMap, in order; a row
// that cannot be read is passed over with warnUnreadable, so that one damaged
// row does not hide the others from a list. For reads that only show rows:
// a writer must not write back what it could not read.
template <typename Record>
std::vector<Record> readEachReadable(const std::vector<Json>& rows, const char* table)
{
    std::vector<Record> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        try {
            out.push_back(Record::fromMap(row));
        } catch (const std::exception& e) {
            warnUnreadable(table, row, e);
        }
    }
    return out;
}

// Truth rules of stored flags, which older writers store as 1/0, others as
// true/false and some as text.
//
// A boolean is taken as it is; an integer is true when it is 1; a text is
// true when, lowercased, it is "true" or "1"; missing, or any other kind (a
// floating-point number such as 1.0, a list, a map): the fallback. Never fails.
bool lenientFlagOr(const Json& record, const char* key, bool fallback);
// The same forms (boolean, integer, text) read the same way, and the fallback
// when missing; any other kind fails.
bool flagOr(const Json& record, const char* key, bool fallback);

// An id as many writers store it: an integer unchanged; a floating-point
// number truncated toward zero; a text parsed as an integer, else as a
// floating-point number and truncated. None for any other kind, for a text
// that is neither, and when missing. Never fails.
std::optional<long long> lenientId(const Json& record, const char* key);
// An integer as it is; the fallback when missing and for any other kind (a
// floating-point number, a text). Never fails.
long long integerOr(const Json& record, const char* key, long long fallback);

}  // namespace JsonFields
