/*
 * Turns the parsed JSON of a cloud reply into checked values, throwing PosError at the first value
 * that does not fit. Most keyed readers go the same way: field fetches the value or a null, the
 * reader settles what counts as none, and wholeNumber or boundedText checks the rest. Errors name
 * the place as the caller's where, a dot and the key. The functions keep no state between calls,
 * but field, list and object hand out references or pointers into the caller's JSON, which must
 * outlive them.
 */
#include "core/cloud_seams/cloud_reply.h"

#include "core/common/pos_error.h"
#include "core/data/record_ids.h"

#include <algorithm>
#include <cmath>

namespace CloudReply {

// Declared noreturn, so a reader may end in this call without returning a value after it.
void malformed(const QString& where) { throw PosError(QStringLiteral("The cloud's reply is malformed: ") + where); }

void tooLarge(const QString& what, std::size_t limit, const char* unit)
{
    throw PosError(QStringLiteral("The cloud's %1 is too large to pull: more than %2 %3")
                       .arg(what)
                       .arg(limit)
                       .arg(QLatin1String(unit)));
}

std::optional<long long> wholeNumber(const Json& value)
{
    if (value.is_number_integer()) {
        // The range is tested before get, which converts without a check: an unsigned
        // 18446744073709551615 would otherwise come out as -1.
        if (!RecordIds::withinRange(value)) return std::nullopt;
        return value.get<long long>();
    }
    // The same number may arrive written as a real: 12.0 gives 12, while 12.5 differs from its
    // truncation and gives none.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Within the integers a double holds exactly, so the cast is exact.
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= static_cast<double>(RecordIds::kLargestId))
            return static_cast<long long>(v);
    }
    return std::nullopt;
}

std::optional<double> realNumber(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> optionalRecordId(const Json& value, const QString& where)
{
    if (value.is_null()) return std::nullopt;
    const std::optional<long long> id = wholeNumber(value);
    // 0 and negatives pass wholeNumber but not this test, and end in the plain error below.
    // 9007199254740992 fails wholeNumber, is found greater than the largest id and gets the
    // message that says so. A string counts as 0.0 there, so it gets the plain one.
    if (id && *id > 0) return id;
    // A whole number past the largest id, in either JSON form.
    const double v = value.is_number() ? value.get<double>() : 0.0;
    if (std::isfinite(v) && v == std::trunc(v) && v > static_cast<double>(RecordIds::kLargestId))
        malformed(where + QStringLiteral(" is beyond the largest id, %1").arg(RecordIds::kLargestId));
    malformed(where);
}

QString shownText(const QString& text)
{
    // Every character tested for fits in one UTF-16 unit and none is a surrogate, so looking at
    // single QChars cannot split a pair.
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
               u == 0x061C;
    };
    if (std::none_of(text.begin(), text.end(), isControl)) return text;
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c)) shown += c;
    }
    return shown;
}

// Gives a reference and never throws for a missing key or a non-object. The shared null is static
// so that the reference stays valid after the return; a missing key and an explicit null look the
// same to the callers.
const Json& field(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object()) return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

namespace {

// The readers that use this take false as an empty field; those that test is_null alone refuse it.
bool isNone(const Json& value) { return value.is_null() || (value.is_boolean() && !value.get<bool>()); }

QString whereOf(const QString& where, const char* key) { return where + QLatin1Char('.') + QLatin1String(key); }

// Expects a string, since get_ref throws its own error on other kinds. The cap counts UTF-16 units
// before the controls are taken out, so removing them cannot bring an overlong text under it.
Json boundedText(const Json& value, const QString& where)
{
    const auto& s = value.get_ref<const std::string&>();
    if (s.empty()) return nullptr;
    const QString text = QString::fromStdString(s);
    if (text.size() > kMaxText) malformed(where + QStringLiteral(" is too long"));
    const QString shown = shownText(text);
    // shownText only ever removes, so an equal length means an unchanged text and the original
    // value can be returned. A text made of nothing but controls ends as null, like an empty one.
    if (shown.size() == text.size()) return value;
    if (shown.isEmpty()) return nullptr;
    return shown.toStdString();
}

}  // namespace

long long recordId(const Json& row, const char* key, const QString& where)
{
    const std::optional<long long> id = optionalRecordId(field(row, key), whereOf(where, key));
    if (!id) malformed(whereOf(where, key));
    return *id;
}

Json text(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    if (isNone(value)) return nullptr;
    if (!value.is_string()) malformed(whereOf(where, key));
    return boundedText(value, whereOf(where, key));
}

// [7, "Main"] gives 7; false, [] and [null, "Main"] give null; ["7"] is malformed, as a string is
// not read as a number.
Json referenceId(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    if (isNone(value)) return nullptr;
    if (!value.is_array()) malformed(whereOf(where, key));
    if (value.empty() || value[0].is_null()) return nullptr;
    const std::optional<long long> id = wholeNumber(value[0]);
    if (!id) malformed(whereOf(where, key));
    return *id;
}

Json referenceName(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    if (isNone(value)) return nullptr;
    if (!value.is_array()) malformed(whereOf(where, key));
    // [7] and [7, null] carry no name and give null, whereas [7, ""] gives an empty string:
    // boundedText turns that into null, and the last line turns it back.
    if (value.size() < 2 || value[1].is_null()) return nullptr;
    if (!value[1].is_string()) malformed(whereOf(where, key));
    const Json name = boundedText(value[1], whereOf(where, key));
    // An empty name is still the name the reference carries.
    return name.is_null() ? Json("") : name;
}

// Order and duplicates are kept. One bad element, a null included, fails the whole list rather
// than being skipped.
Json idList(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    Json ids = Json::array();
    if (isNone(value)) return ids;
    if (!value.is_array()) malformed(whereOf(where, key));
    for (const Json& element : value) {
        const std::optional<long long> id = wholeNumber(element);
        if (!id) malformed(whereOf(where, key));
        ids.push_back(*id);
    }
    return ids;
}

std::optional<long long> optionalWholeNumber(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    if (value.is_null()) return std::nullopt;
    const std::optional<long long> n = wholeNumber(value);
    if (!n) malformed(whereOf(where, key));
    return n;
}

// Returns the value without a range check, so a caller that needs an integer has to check it
// itself.
Json plainValue(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    if (value.is_null() || value.is_boolean() || value.is_number()) return value;
    malformed(whereOf(where, key));
}

// Takes no where because it cannot fail: 1, "true" and a missing field all read as false.
bool flag(const Json& row, const char* key)
{
    const Json& value = field(row, key);
    return value.is_boolean() && value.get<bool>();
}

// The opposite default of flag: a missing field, null or 0 leaves the record active.
bool activeFlag(const Json& row, const char* key)
{
    const Json& value = field(row, key);
    return !(value.is_boolean() && !value.get<bool>());
}

const Json& list(const Json& object, const char* key, const QString& where)
{
    // Static, because the result is a reference and must outlive the call.
    static const Json empty = Json::array();
    const Json& value = field(object, key);
    if (value.is_null()) return empty;
    if (!value.is_array()) malformed(whereOf(where, key));
    return value;
}

// The pointer leads into reply and is valid only while reply lives unchanged.
const Json* object(const Json& reply, const char* key, const QString& where)
{
    const Json& value = field(reply, key);
    if (value.is_null()) return nullptr;
    if (!value.is_object()) malformed(whereOf(where, key));
    return &value;
}

std::optional<long long> version(const Json& reply)
{
    const Json& value = field(reply, "version");
    if (value.is_null()) return std::nullopt;
    const std::optional<long long> version = wholeNumber(value);
    if (!version) malformed(QStringLiteral("version"));
    return version;
}

// False reads as no cursor too, as does a text that boundedText reduces to null.
std::optional<QString> nextCursor(const Json& reply)
{
    const Json& value = field(reply, "next_cursor");
    if (isNone(value)) return std::nullopt;
    if (!value.is_string()) malformed(QStringLiteral("next_cursor"));
    const Json cursor = boundedText(value, QStringLiteral("next_cursor"));
    if (cursor.is_null()) return std::nullopt;
    return QString::fromStdString(cursor.get<std::string>());
}

// Checks the form without decoding. The length must be a multiple of 4, and the cap of 2097152
// characters stands for at most 1572864 decoded bytes.
bool isBase64Image(const std::string& text)
{
    if (text.empty() || static_cast<qsizetype>(text.size()) > kMaxImageText || text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            // Only the last two places may hold padding: "QQ==" passes, "Q===" fails at index 1
            // because 1 + 2 < 4, and "QQ=Q" fails when a letter follows the padding.
            if (i + 2 < text.size()) return false;  // padding only at the end
            ++padding;
        } else if (!alphabet || padding > 0) {
            return false;
        }
    }
    return padding <= 2;
}

}  // namespace CloudReply
