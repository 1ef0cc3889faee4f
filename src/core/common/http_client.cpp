#include "core/common/http_client.h"

#include "core/common/pos_error.h"

#include <QUrl>
#include <cstdlib>
#include <httplib.h>

HttpResponse HttpClient::send(const QString& method, const QString& url, const Headers& headers,
                              const QByteArray& body, std::chrono::milliseconds timeout, qint64 maxBodyBytes)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw PosError(QStringLiteral("Invalid address: ") + url);

    const int port = parsed.port(scheme == QLatin1String("https") ? 443 : 80);
    const std::string origin = (scheme + QStringLiteral("://") + parsed.host(QUrl::FullyEncoded) +
                                QLatin1Char(':') + QString::number(port))
                                   .toStdString();
    httplib::Client client(origin);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);

    // The per-operation time-outs above bound each wait; the deadline bounds
    // the exchange as a whole, also when the answer trickles in.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    httplib::Request request;
    request.method = method.toStdString();
    QString target = parsed.path(QUrl::FullyEncoded);
    if (target.isEmpty()) target = QStringLiteral("/");
    if (parsed.hasQuery()) target += QLatin1Char('?') + parsed.query(QUrl::FullyEncoded);
    request.path = target.toStdString();
    for (const auto& [name, value] : headers) request.set_header(name.toStdString(), value.toStdString());
    request.body.assign(body.constData(), static_cast<size_t>(body.size()));
    request.progress = [deadline](uint64_t, uint64_t) { return std::chrono::steady_clock::now() < deadline; };

    // With a cap the body is collected here, so that an oversized answer is
    // refused before it is held in memory.
    QByteArray capped;
    bool tooLarge = false;
    if (maxBodyBytes >= 0) {
        const auto cap = static_cast<uint64_t>(maxBodyBytes);
        request.response_handler = [&](const httplib::Response& answer) {
            if (answer.has_header("Content-Length") &&
                std::strtoull(answer.get_header_value("Content-Length").c_str(), nullptr, 10) > cap)
                tooLarge = true;
            return !tooLarge;
        };
        request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
            if (static_cast<uint64_t>(capped.size()) + size > cap) tooLarge = true;
            if (!tooLarge) capped.append(data, static_cast<qsizetype>(size));
            return !tooLarge;
        };
    }

    const httplib::Result result = client.send(request);
    if (tooLarge) throw PosError(QStringLiteral("Answer larger than %1 bytes").arg(maxBodyBytes));
    if (!result) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw PosError(QStringLiteral("Request timed out after %1 ms").arg(timeout.count()));
        throw PosError(QStringLiteral("Request failed: ") + QString::fromStdString(httplib::to_string(result.error())));
    }
    HttpResponse response;
    response.status = result->status;
    response.body = maxBodyBytes >= 0 ? capped : QByteArray::fromStdString(result->body);
    return response;
}

HttpResponse HttpClient::postJson(const QString& url, const QByteArray& jsonBody, std::chrono::milliseconds timeout)
{
    return send(QStringLiteral("POST"), url, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                jsonBody, timeout);
}
