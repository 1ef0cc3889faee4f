#include "core/common/http_client.h"

#include "core/common/pos_error.h"

#include <QUrl>
#include <httplib.h>

HttpResponse HttpClient::send(const QString& method, const QString& url, const Headers& headers,
                              const QByteArray& body, std::chrono::milliseconds timeout)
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

    const httplib::Result result = client.send(request);
    if (!result) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw PosError(QStringLiteral("Request timed out after %1 ms").arg(timeout.count()));
        throw PosError(QStringLiteral("Request failed: ") + QString::fromStdString(httplib::to_string(result.error())));
    }
    HttpResponse response;
    response.status = result->status;
    response.body = QByteArray::fromStdString(result->body);
    return response;
}

HttpResponse HttpClient::postJson(const QString& url, const QByteArray& jsonBody, std::chrono::milliseconds timeout)
{
    return send(QStringLiteral("POST"), url, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                jsonBody, timeout);
}
