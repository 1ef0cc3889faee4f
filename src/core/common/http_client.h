#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <utility>
#include <vector>

// One answer of an HTTP exchange.
struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// Blocking HTTP calls for work run off the UI thread. TLS certificates are
// verified; every call has a time-out for the whole exchange. A transport
// failure (bad address, no connection, the time-out, a body over its cap)
// throws PosError; any HTTP status is an answer.
class HttpClient {
public:
    using Headers = std::vector<std::pair<QString, QString>>;

    HttpClient() = delete;

    // maxBodyBytes caps the answer's body (announced or received); negative
    // means no cap.
    static HttpResponse send(const QString& method, const QString& url, const Headers& headers,
                             const QByteArray& body, std::chrono::milliseconds timeout, qint64 maxBodyBytes = -1);
    static HttpResponse postJson(const QString& url, const QByteArray& jsonBody, std::chrono::milliseconds timeout);
};
