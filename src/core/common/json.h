#pragma once

#include "core/common/pos_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

// Records are JSON objects that keep their key order and keep integers apart
// from floating-point numbers (1 vs 1.0): stored files and peers rely on both.
using Json = nlohmann::ordered_json;

namespace nlohmann {

template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const ordered_json& j, QString& s) { s = QString::fromStdString(j.get<std::string>()); }
};

// A QDateTime in UTC is written as cloud time ("...Z"); any other as local
// ISO-8601 without offset, with milliseconds.
template <>
struct adl_serializer<QDateTime> {
    static void to_json(ordered_json& j, const QDateTime& t);
    static void from_json(const ordered_json& j, QDateTime& t);
};

}  // namespace nlohmann

namespace JsonText {

// Text of a JSON value as the program shows it: strings without quotes,
// null as nullText (empty unless given), everything else in its JSON form.
QString toText(const Json& value, const QString& nullText = QString());

// How deep JSON that comes from outside the program (table files, archive
// entries, the preferences and secrets files, HTTP answers) may nest arrays and
// objects: far beyond any real record, and shallow enough that every later
// step (encoding, copying, comparing), some of which recurse, stays safe.
inline constexpr std::size_t kMaxDepth = 512;

// The largest integer that every JSON reader keeps exact (2^53 - 1): readers
// that hold numbers as doubles round the integers above it.
inline constexpr long long kLargestExactInteger = 9007199254740991;

// Text that is not JSON, or JSON nested deeper than allowed. The message says
// which, without quoting the text.
class ParseError : public PosError {
public:
    using PosError::PosError;
};

// The deepest nesting of arrays and objects in the text, counted outside
// strings; counting stops at the first level beyond stopAbove.
std::size_t nestingDepth(std::string_view text, std::size_t stopAbove = kMaxDepth);

// Parses JSON that came from outside the program. Throws ParseError when the
// text is not JSON or nests deeper than maxDepth.
Json parseLimited(std::string_view text, std::size_t maxDepth = kMaxDepth);
Json parseLimited(const QByteArray& text, std::size_t maxDepth = kMaxDepth);

// The same that never throws: a discarded value when the text is not JSON or
// nests too deep.
Json parseOrDiscarded(const QString& text);
Json parseOrDiscarded(const QByteArray& text);

}  // namespace JsonText
