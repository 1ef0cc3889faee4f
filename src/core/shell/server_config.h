#pragma once

#include <QString>

// The address of the cloud service: its origin, under which lie the cloud
// sync's middleware ("/api/middleware", which PosCloudConfig adds) and the
// versioned API ("/api/v1") of the version check, the older cloud account,
// its event outbox and the analytics.
//
// The origin is the built-in one, unless the environment variable
// VAXEL_POS_CLOUD_URL names another (a staging server, a test's stand-in),
// read once per process and logged once. The clients still refuse plain
// http to anything but this computer, so an override of that kind sends
// nothing anywhere.
//
// Threads: any thread.
class ServerConfig {
public:
    ServerConfig() = delete;

    static constexpr const char* kBuiltInOrigin = "https://cloud.vaxelpos.com";
    static constexpr const char* kOriginVariable = "VAXEL_POS_CLOUD_URL";

    // The origin of the cloud service.
    static QString baseUrl();
    // The origin followed by "/api/v1".
    static QString apiUrl();

    // The origin a value of VAXEL_POS_CLOUD_URL gives: trimmed, without
    // trailing slashes; empty (no override) when nothing is left.
    static QString originOf(const QString& value);
    // The start-up line for the origin an override gave.
    static QString overrideLine(const QString& origin);
};
