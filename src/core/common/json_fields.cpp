/*
 * Reads fields of JSON records with different degrees of strictness and turns optional values back
 * into JSON. Lookups start at member, which keeps an absent key apart from a null value; field
 * treats the two alike, as missing. Strict readers report a wrong kind through fail, which names
 * the key in a FormatError, while lenient ones give a fallback or nothing. Where a function takes
 * a value pointer in place of a record and key, it does the work for its record version, so a
 * caller that has already found the member can skip the search.
 */
#include "core/common/json_fields.h"

#include "core/common/format_error.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace JsonFields {

namespace {

// Because this never returns, callers may use a pointer or optional right after the check that
// calls it, and may end in it without a return.
[[noreturn]] void fail(const char* key, const char* expected)
{
    throw FormatError(
        QStringLiteral("Invalid field '%1': expected %2").arg(QString::fromUtf8(key), QString::fromUtf8(expected)));
}

// The first member named key (what Json::find gives), compared by length
// first: a record is a small ordered map searched member by member, and most
// of its names differ from the one asked for in length.
const Json* member(const Json& record, const char* key)
{
    // A value that is not an object has no members, so the readers built on this see a missing
    // field; requireObject is the check that tells the two cases apart.
    if (!record.is_object()) return nullptr;
    const std::string_view name(key);
    for (const auto& entry : *record.get_ptr<const Json::object_t*>()) {
        if (entry.first.size() == name.size() && std::memcmp(entry.first.data(), name.data(), name.size()) == 0)
            return &entry.second;
    }
    return nullptr;
}

// The member's value unless it is null.
const Json* present(const Json* value) { return value && !value->is_null() ? value : nullptr; }

const Json* field(const Json& record, const char* key) { return present(member(record, key)); }

QDateTime parseDate(const Json& value, const char* key)
{
    if (!value.is_string()) fail(key, "an ISO 8601 date-time text");
    const QDateTime t = Time::parseIso(QString::fromStdString(value.get<std::string>()));
    if (!t.isValid()) fail(key, "an ISO 8601 date-time text");
    return t;
}

}  // namespace

// The reference points into the record, so it holds only while the record lives and is not
// changed. For an absent key it points to one shared null value, which makes absent and null look
// the same to the caller.
const Json& valueOf(const Json& record, const char* key)
{
    static const Json none;
    const Json* value = member(record, key);
    return value ? *value : none;
}

bool isMissing(const Json& record, const char* key) { return field(record, key) == nullptr; }

QString textOr(const Json& record, const char* key, const QString& nullText)
{
    return memberTextOr(member(record, key), nullText);
}

QString memberTextOr(const Json* value, const QString& nullText)
{
    return value ? JsonText::toText(*value, nullText) : nullText;
}

// The error is a PosError that begins with the caller's own words in what, not a FormatError with
// the key. An absent key is shown as null, and 1.0 is refused because it is stored as a
// floating-point number.
long long requireInteger(const Json& record, const char* key, const QString& what)
{
    const Json& v = valueOf(record, key);
    if (!v.is_number_integer())
        throw PosError(what + QStringLiteral(" is not an integer: ") + JsonText::toText(v, QStringLiteral("null")));
    return v.get<long long>();
}

void requireObject(const Json& record)
{
    if (!record.is_object()) throw FormatError(QStringLiteral("Invalid record: expected a JSON object"));
}

QString requireText(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    if (!v || !v->is_string()) fail(key, "text");
    return QString::fromStdString(v->get<std::string>());
}

// Only a missing or null field gives none; a number in its place still throws through requireText.
std::optional<QString> optionalText(const Json& record, const char* key)
{
    if (isMissing(record, key)) return std::nullopt;
    return requireText(record, key);
}

// Accepts every kind of value, unlike optionalText: the number 12 comes back as the text 12, and a
// list as its JSON form.
std::optional<QString> textOrNone(const Json& record, const char* key)
{
    if (isMissing(record, key)) return std::nullopt;
    return textOr(record, key, QString());
}

std::optional<int> optionalInt(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    if (!v) return std::nullopt;
    // The unsigned case goes first because is_number_integer is true for unsigned numbers as well.
    // The range is compared in 64 bits before the cast, so 2147483647 passes and 2147483648 fails
    // instead of wrapping to a negative int.
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) fail(key, "an integer");
        return static_cast<int>(n);
    }
    if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) fail(key, "an integer");
        return static_cast<int>(n);
    }
    fail(key, "an integer");
}

// The fallback covers a missing or null field only; 1 or the text true throws. flagOr accepts
// those.
bool boolOr(const Json& record, const char* key, bool fallback)
{
    const Json* v = field(record, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "a boolean");
    return v->get<bool>();
}

QDateTime requireDate(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    if (!v) fail(key, "an ISO 8601 date-time text");
    return parseDate(*v, key);
}

// A date that is present but unreadable throws; it does not become the fallback.
QDateTime dateOr(const Json& record, const char* key, const QDateTime& fallback)
{
    const Json* v = field(record, key);
    return v ? parseDate(*v, key) : fallback;
}

Json optionalIntJson(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

std::optional<long long> optionalWholeNumber(const Json& record, const char* key)
{
    return memberWholeNumber(member(record, key), key);
}

// Null and a null pointer both give none. The largest long long, 9223372036854775807, is accepted;
// one more fits only the unsigned kind and fails here, before the cast could change its value.
std::optional<long long> memberWholeNumber(const Json* value, const char* key)
{
    const Json* v = present(value);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) fail(key, "an integer");
        return static_cast<long long>(n);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    fail(key, "an integer");
}

// An invalid date is replaced by the present moment, so the result is a text and not null, unlike
// what the QDateTime serializer writes.
Json localStampOrNow(const QDateTime& value)
{
    return (value.isValid() ? Time::toLocalIso(value) : Time::nowLocalIso()).toStdString();
}

long long requireWholeNumber(const Json& record, const char* key)
{
    const auto n = optionalWholeNumber(record, key);
    if (!n) fail(key, "an integer");
    return *n;
}

// A text or a boolean throws here, whereas lenientRealOr below returns the fallback for it.
double realOr(const Json& record, const char* key, double fallback)
{
    return optionalReal(record, key).value_or(fallback);
}

std::optional<double> optionalReal(const Json& record, const char* key) { return memberReal(member(record, key), key); }

double lenientRealOr(const Json& record, const char* key, double fallback)
{
    // The plain member is enough here: null is not a number, so it takes the fallback like any
    // other wrong kind.
    const Json* value = member(record, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::optional<double> memberReal(const Json* value, const char* key)
{
    const Json* v = present(value);
    if (!v) return std::nullopt;
    // Integers are numbers too, so 3 is read as 3.0.
    if (!v->is_number()) fail(key, "a number");
    return v->get<double>();
}

double requireReal(const Json& record, const char* key)
{
    const auto value = optionalReal(record, key);
    if (!value) fail(key, "a number");
    return *value;
}

namespace {

// The flag a boolean, an integer or a text stands for; none for other kinds.
std::optional<bool> flagOf(const Json& v)
{
    if (v.is_boolean()) return v.get<bool>();
    // Among integers only 1 is true; 0, 2 and -1 are all false. A floating-point 1.0 matches none
    // of these cases and gives none.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() == 1;
    if (v.is_number_integer()) return v.get<std::int64_t>() == 1;
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>()).toLower();
        // Every other text is false and not none, so "TRUE" gives true while "yes" and an empty
        // text give false.
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    return std::nullopt;
}

std::optional<long long> truncated(double value)
{
    // NaN has to be turned away first: it compares false with both bounds below and would reach
    // the cast, which C++ leaves undefined for it. A finite value loses its fraction toward zero,
    // so -2.9 becomes -2.
    if (!std::isfinite(value)) return std::nullopt;
    const double t = std::trunc(value);
    // The range a long long holds exactly at both ends.
    if (t < -9.2e18 || t > 9.2e18) return std::nullopt;
    return static_cast<long long>(t);
}

}  // namespace

// The fallback serves a missing field and also a kind that flagOf cannot read, such as a list or
// 1.0; flagOr throws for the latter.
bool lenientFlagOr(const Json& record, const char* key, bool fallback)
{
    const Json* v = field(record, key);
    if (!v) return fallback;
    return flagOf(*v).value_or(fallback);
}

bool flagOr(const Json& record, const char* key, bool fallback)
{
    const Json* v = field(record, key);
    if (!v) return fallback;
    const auto flag = flagOf(*v);
    if (!flag) fail(key, "a flag (a boolean, 1 or 0, or a text)");
    return *flag;
}

std::optional<long long> lenientId(const Json& record, const char* key) { return memberLenientId(member(record, key)); }

// The values 7, 7.9, " 7 " and "7.9" all give 7; a boolean, a list or the text abc gives none. A
// number out of range gives none as well, so nothing here reports an error.
std::optional<long long> memberLenientId(const Json* value)
{
    const Json* v = present(value);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(n);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) return truncated(v->get<double>());
    if (!v->is_string()) return std::nullopt;
    const QString text = QString::fromStdString(v->get<std::string>()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    // The whole-number reading is tried first because a double cannot hold every long long:
    // "9007199254740993" keeps its last digit this way but would lose it as a double. Texts such
    // as "1e3" fail here and are read as a real number next, giving 1000.
    const long long whole = text.toLongLong(&ok);
    if (ok) return whole;
    const double real = text.toDouble(&ok);
    return ok ? truncated(real) : std::nullopt;
}

long long integerOr(const Json& record, const char* key, long long fallback)
{
    const Json* v = field(record, key);
    if (!v || !v->is_number_integer()) return fallback;
    // An unsigned number above the long long range would come out of get as a different value, so
    // it takes the fallback as well. So do 5.0 and the text 5, which are not integers.
    if (v->is_number_unsigned() &&
        v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        return fallback;
    return v->get<long long>();
}

bool flagIsOneOr(const Json& record, const char* key, bool fallback)
{
    return memberFlagIsOneOr(member(record, key), fallback);
}

bool memberFlagIsOneOr(const Json* value, bool fallback)
{
    const Json* v = present(value);
    if (!v) return fallback;
    // The fallback is for missing values only; a value of another kind is false. The comparison is
    // by number, so 1.0 counts as one, but true and the text 1 do not, which is where this differs
    // from flagOf.
    return v->is_number() && *v == 1;
}

bool isBooleanTrue(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    return v && v->is_boolean() && v->get<bool>();
}

// A boolean in the field is read as no text at all, while a number or a list still throws.
std::optional<QString> optionalTextOrBoolean(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    if (!v || v->is_boolean()) return std::nullopt;
    if (!v->is_string()) fail(key, "text");
    return QString::fromStdString(v->get<std::string>());
}

std::vector<Json> objectListOrEmpty(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    if (!v) return {};
    if (!v->is_array()) fail(key, "a list of maps");
    // All items are checked before the list is copied, so a single null or number among them fails
    // the whole field and the caller gets no partial list. The returned records are copies,
    // independent of the source record.
    for (const Json& item : *v) {
        if (!item.is_object()) fail(key, "a list of maps");
    }
    return v->get<std::vector<Json>>();
}

std::optional<QDateTime> optionalDate(const Json& record, const char* key)
{
    const Json* v = field(record, key);
    if (!v) return std::nullopt;
    return parseDate(*v, key);
}

// There is no check of the kind: textOr gives the text of whatever is there, and an empty one for
// a missing field, and the parser decides. The caller has to test isValid, or use
// lenientDateOrNone, where missing and unreadable both become none.
QDateTime lenientDate(const Json& record, const char* key) { return Time::parseIso(textOr(record, key, QString())); }

std::optional<QDateTime> lenientDateOrNone(const Json& record, const char* key)
{
    const QDateTime date = lenientDate(record, key);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

Json optionalWholeNumberJson(const std::optional<long long>& value) { return value ? Json(*value) : Json(nullptr); }

Json optionalRealJson(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json optionalTextJson(const std::optional<QString>& value) { return value ? Json(*value) : Json(nullptr); }

// The date goes through toLocalIso even when it is in UTC; handing the QDateTime itself to Json
// would write cloud time in that case.
Json optionalLocalDateJson(const std::optional<QDateTime>& value)
{
    return value ? Json(Time::toLocalIso(*value)) : Json(nullptr);
}

void warnUnreadable(const char* table, const Json& row, const std::exception& error)
{
    // valueOf gives null for a row without an id, and even for a row that is not an object, so the
    // message can still be built and shows the id as null.
    Log::warn(
        QStringLiteral("Skipping an unreadable row of %1 (id %2): %3")
            .arg(QString::fromLatin1(table), JsonText::toText(valueOf(row, "id"), "null"), PosError::messageOf(error)));
}

}  // namespace JsonFields
