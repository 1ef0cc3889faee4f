#pragma once

#include "core/common/http_client.h"

#include <QString>
#include <chrono>

// The requests of the older cloud service, whose versioned API lies below
// "/api/v1" of its origin and whose health check answers on the origin
// itself. Each is one request with its own time-out; any status comes back
// as it is, a transport failure throws PosError. The account token goes only
// into the Authorization header.
//
// The origin must be https, or plain http to this computer: any other is
// refused before a request leaves.
//
// Threads: every call blocks for its request: run it off the UI thread.
class OlderCloudApi {
public:
    static constexpr std::chrono::milliseconds kLoginTimeout{10000};
    static constexpr std::chrono::milliseconds kHeartbeatTimeout{5000};
    static constexpr std::chrono::milliseconds kEventsTimeout{15000};
    static constexpr std::chrono::milliseconds kHealthTimeout{5000};
    static constexpr qint64 kMaxAnswerBytes = 16LL * 1024 * 1024;

    explicit OlderCloudApi(QString origin);

    const QString& origin() const { return origin_; }
    QString apiUrl() const;

    HttpResponse login(const QString& email, const QString& password) const;
    HttpResponse heartbeat(const QString& token) const;
    HttpResponse health() const;
    HttpResponse postEvents(const QByteArray& body, const QString& token) const;

private:
    HttpResponse send(const QString& method, const QString& url, const QByteArray& body, const QString& token,
                      std::chrono::milliseconds timeout) const;

    QString origin_;
};
