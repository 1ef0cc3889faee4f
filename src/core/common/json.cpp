#include "core/common/json.h"

#include "core/common/time.h"

namespace nlohmann {

void adl_serializer<QDateTime>::to_json(ordered_json& j, const QDateTime& t)
{
    if (!t.isValid()) {
        j = nullptr;
        return;
    }
    j = (t.timeSpec() == Qt::UTC ? Time::toUtcIso(t) : Time::toLocalIso(t)).toStdString();
}

void adl_serializer<QDateTime>::from_json(const ordered_json& j, QDateTime& t)
{
    t = j.is_string() ? Time::parseIso(QString::fromStdString(j.get<std::string>())) : QDateTime();
}

}  // namespace nlohmann

namespace JsonText {

QString toText(const Json& value, const QString& nullText)
{
    if (value.is_null()) return nullText;
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

Json parseOrDiscarded(const QString& text) { return Json::parse(text.toStdString(), nullptr, false); }

}  // namespace JsonText
