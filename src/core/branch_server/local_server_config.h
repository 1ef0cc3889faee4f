#pragma once

#include "core/common/json.h"

#include <QString>

// What a branch server serves and reports.
struct LocalServerConfig {
    QString dataDirPath;
    int port = 8080;
    QString branchId;
    QString appVersion = QStringLiteral("dev");

    // "dataDirPath", "port", "branchId", "appVersion".
    Json toMap() const
    {
        return Json{{"dataDirPath", dataDirPath}, {"port", port}, {"branchId", branchId}, {"appVersion", appVersion}};
    }
    // The first three are required; "dev" when the version is missing or null.
    static LocalServerConfig fromMap(const Json& map);
};
