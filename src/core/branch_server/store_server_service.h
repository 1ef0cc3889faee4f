#pragma once

#include "core/common/http_client.h"
#include "core/common/json.h"

#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

class SettingsService;

// The terminal's side of another till's branch server: the server's base
// address (store_server_url, "http://localhost:8080" when empty) and this
// till's device token (store_server_device_token, a secret of the secure
// store), both read once and kept until resetCache. It checks the server's
// health and reads its product list; it never writes to the server.
//
// The token goes only into the X-Device-Token header of the list reads,
// never to a log or a result. The server speaks plain HTTP on the shop's
// network, so the address may be any http one.
//
// Threads: any thread; every call but resetCache blocks for its request (run
// it off the UI thread).
class StoreServerService {
public:
    static constexpr const char* kDefaultBaseUrl = "http://localhost:8080";

    struct Options {
        std::chrono::milliseconds healthTimeout{5000};
        std::chrono::milliseconds listTimeout{10000};
        // Where an empty setting points.
        QString defaultBaseUrl = QString::fromLatin1(kDefaultBaseUrl);
    };

    // A list read: the rows, the HTTP status (0 when no answer came) and,
    // without an answer, why.
    struct ListAnswer {
        Json items = Json::array();
        int status = 0;
        QString failure;
    };

    explicit StoreServerService(SettingsService& settings);
    StoreServerService(SettingsService& settings, Options options);

    static StoreServerService& instance();

    // The kept base address, else the setting read and kept; no trailing slash.
    QString baseUrl();
    // Never fails: the health object of a 200, else {"status": "error",
    // "message": "Server returned <code>"} or "Connection failed: <why>".
    Json checkHealth();
    // Never fails: GET /api/v1/<resource> with the token. A 200 whose body is
    // {"data": [...]} or a list gives its rows; any other answer none, logged.
    ListAnswer fetchList(const QString& resource);
    // Forgets the kept address and token: the next call reads both settings.
    void resetCache();

    // "Save & Test": stores the address and the token (each trimmed), forgets
    // the kept ones, checks the health and reads the products. Gives the
    // line the screen shows: "Connected — branch <id>, <n> products visible",
    // "Failed: token rejected" when the list read is refused (401 or 403),
    // else "Failed: " and what went wrong (the health check's message, or the
    // list read's "Server returned <code>" / "Connection failed: <why>").
    // Only a failure to save reaches the caller.
    QString saveAndTest(const QString& url, const QString& token);

private:
    HttpClient::Headers headers();

    SettingsService& settings_;
    Options options_;
    std::mutex mutex_;
    std::optional<QString> baseUrl_;
    std::optional<QString> token_;
};
