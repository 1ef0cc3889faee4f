#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// How the log text of a product record writes its values: none as "null",
// reals in their JSON form (2.5, 3.0).
namespace ProductRecordText {

inline QString shown(const std::optional<long long>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}
inline QString shown(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }
inline QString shown(double value) { return QString::fromStdString(Json(value).dump()); }

}  // namespace ProductRecordText
