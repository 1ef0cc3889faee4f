#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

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

// Parses text into JSON; returns a discarded value when it is not JSON.
Json parseOrDiscarded(const QString& text);

}  // namespace JsonText
