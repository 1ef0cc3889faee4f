#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// One answer of an HTTP exchange.
struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// A request body handed over piece by piece, so that a body built from a large
// file is never held in memory whole. next appends the following bytes (at
// most maxBytes, at least one) to out and returns false when the body cannot
// be produced; the pieces add up to exactly length bytes.
struct HttpBodySource {
    qint64 length = 0;
    std::function<bool(QByteArray& out, qint64 maxBytes)> next;
};

// Blocking HTTP calls for work run off the UI thread. TLS certificates are
// verified; every call has a time-out for the whole exchange. A transport
// failure (bad address, no connection, the time-out, a body over its cap)
// throws PosError: UnreachableError when there was no connection or no whole
// answer in time. Any HTTP status is an answer.
class HttpClient {
public:
    using Headers = std::vector<std::pair<QString, QString>>;

    HttpClient() = delete;

    // maxBodyBytes caps the answer's body (announced or received); negative
    // means no cap.
    static HttpResponse send(const QString& method, const QString& url, const Headers& headers, const QByteArray& body,
                             std::chrono::milliseconds timeout, qint64 maxBodyBytes = -1);
    // The same with a streamed body; a body that cannot be produced fails the
    // call with PosError.
    static HttpResponse sendStreamed(const QString& method, const QString& url, const Headers& headers,
                                     const HttpBodySource& body, std::chrono::milliseconds timeout,
                                     qint64 maxBodyBytes = -1);
};
