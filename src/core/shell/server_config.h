#pragma once

#include <QString>

// The address of the cloud service's versioned API, shared by the version
// check, the older cloud account service, the event outbox and the analytics.
class ServerConfig {
public:
    ServerConfig() = delete;

    // The built-in origin of the cloud service.
    static QString baseUrl() { return QStringLiteral("https://cloud.vaxelpos.com"); }
    // The origin followed by "/api/v1".
    static QString apiUrl() { return baseUrl() + QStringLiteral("/api/v1"); }
};
