#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One business alert the cloud service raised for the account.
struct BusinessAlert {
    QString id;
    QString alertType;
    // "critical" is the only value told apart.
    QString severity;
    QString message;
    QDateTime triggeredAt;
    // An alert that has it is acknowledged.
    std::optional<QDateTime> acknowledgedAt;
    std::optional<QString> relatedEntityType;
    std::optional<QString> relatedEntityId;

    bool isCritical() const { return severity == QLatin1String("critical"); }
    bool isActive() const { return !acknowledgedAt.has_value(); }

    static BusinessAlert fromJson(const Json& json);
};
