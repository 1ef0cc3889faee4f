#pragma once

#include "core/cloud_sync/pos_cloud_enroll_result.h"
#include "core/common/json.h"

#include <QString>
#include <chrono>
#include <optional>

struct HttpResponse;

// The HTTP client of the cloud service: one call per endpoint, each one
// request with a time-out, its status mapped to a result or an error, its
// body decoded (an empty body is an empty object; anything else must be a
// JSON object, at most kMaxAnswerBytes long and nested at most
// JsonText::kMaxDepth deep). Nothing is retried here.
//
// Every call but enroll sends the machine token in the Authorization
// header, and nowhere else. The base address must be https, or plain http
// to this computer: any other is refused before a request leaves. A
// transport failure (no connection, the time-out, an answer over its cap)
// throws PosError; refusals throw PosCloudException, a refused token
// PosCloudAuthException.
//
// Threads: every call blocks for its request: run it off the UI thread. The
// client keeps no state, so calls may overlap.
class PosCloudClient {
public:
    static constexpr std::chrono::milliseconds kTimeout{20000};
    static constexpr qint64 kMaxAnswerBytes = 64LL * 1024 * 1024;

    struct Heartbeat {
        QString version;
        long long lastAckedSeq = 0;
        QString osVersion;
        QString platform;
        long long queueDepth = 0;
        QString terminalRef;
        long long terminalsOnline = 0;
    };

    explicit PosCloudClient(QString apiUrl, std::chrono::milliseconds timeout = kTimeout);

    const QString& apiUrl() const { return apiUrl_; }

    PosCloudEnrollResult enroll(const QString& version, const QString& code, const QString& hostname) const;
    Json cashierLogin(const QString& email, const QString& machineToken, const QString& password) const;
    Json postSyncEvents(const Json& events, const QString& machineToken) const;
    // None when the service does not know the operation (404).
    std::optional<Json> getSyncEventStatus(const QString& clientOpId, const QString& machineToken) const;
    Json heartbeat(const Heartbeat& beat, const QString& machineToken) const;
    Json getCatalogFull(const std::optional<QString>& cursor, const QString& machineToken) const;
    Json getCatalogDelta(const QString& machineToken, long long since) const;
    Json getStockFull(const std::optional<QString>& cursor, const QString& machineToken) const;
    Json getStockDelta(const QString& machineToken, long long since) const;
    Json getReceivables(const QString& machineToken, const QString& terminal) const;
    Json getCashCategories(const QString& machineToken) const;

    // A body as the calls decode it.
    static Json decode(const QByteArray& body);

private:
    HttpResponse send(const QString& method, const QString& path, const QString& query, const QByteArray& body,
                      const std::optional<QString>& token) const;
    // A GET whose 200 is the decoded body, 401/403 a refused token and any
    // other status "http_<status>".
    Json get(const QString& path, const QString& query, const QString& machineToken) const;
    Json post(const QString& path, const Json& body, const QString& machineToken) const;

    QString apiUrl_;
    std::chrono::milliseconds timeout_;
};
