/*
 * Runs one blocking HTTP exchange per call, with a new client each time. The two public calls
 * differ in how they supply the body: send copies the bytes into the request, sendStreamed
 * installs a provider that is asked for pieces while the request runs. Both hand that step as a
 * callback to exchange, which checks the address, sets the time limits and collects the answer.
 * The callbacks stop a running request by returning false and leave the reason in a flag, which
 * becomes an exception after the client has returned.
 */
#include "core/common/http_client.h"

#include "core/common/pos_error.h"
#include "core/common/unreachable_error.h"

#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <httplib.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
// Puts the body into the request; the deadline bounds the whole exchange.
using BodyFill = std::function<void(httplib::Request&, SteadyClock::time_point deadline)>;

// bodyFailed may be null; otherwise it points to a flag that the body's provider raises during the
// request, so it has a meaning only after client.send returns.
HttpResponse exchange(const QString& method, const QString& url, const HttpClient::Headers& headers,
                      const BodyFill& fill, std::chrono::milliseconds timeout, qint64 maxBodyBytes,
                      const bool* bodyFailed)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw PosError(QStringLiteral("Invalid address: ") + url);

    const int port = parsed.port(scheme == QLatin1String("https") ? 443 : 80);
    const std::string origin =
        (scheme + QStringLiteral("://") + parsed.host(QUrl::FullyEncoded) + QLatin1Char(':') + QString::number(port))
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
    const auto deadline = SteadyClock::now() + timeout;
    httplib::Request request;
    request.method = method.toStdString();
    QString target = parsed.path(QUrl::FullyEncoded);
    // A request needs a target even when the address has no path: an empty path with the query x=1
    // becomes /?x=1.
    if (target.isEmpty()) target = QStringLiteral("/");
    if (parsed.hasQuery()) target += QLatin1Char('?') + parsed.query(QUrl::FullyEncoded);
    request.path = target.toStdString();
    for (const auto& [name, value] : headers) request.set_header(name.toStdString(), value.toStdString());
    fill(request, deadline);
    // Returning false cancels the exchange. This watches the answer; a streamed body checks the
    // same deadline in its own provider.
    request.progress = [deadline](uint64_t, uint64_t) { return SteadyClock::now() < deadline; };

    // With a cap the body is collected here, so that an oversized answer is
    // refused before it is held in memory.
    QByteArray capped;
    bool tooLarge = false;
    // Outside the branch: the handlers below read it while the request runs.
    const auto cap = static_cast<uint64_t>(std::max<qint64>(maxBodyBytes, 0));
    if (maxBodyBytes >= 0) {
        // With a cap of 10, an announced length of 11 ends the exchange here, before any body is
        // read. An answer that announces no length passes and is counted piece by piece below.
        request.response_handler = [&](const httplib::Response& answer) {
            if (answer.has_header("Content-Length") &&
                std::strtoull(answer.get_header_value("Content-Length").c_str(), nullptr, 10) > cap)
                tooLarge = true;
            return !tooLarge;
        };
        request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
            // The test comes before the append, so capped never grows past the cap: with a cap of
            // 10 and 8 bytes held, a piece of 2 is kept and a piece of 3 ends the exchange.
            if (static_cast<uint64_t>(capped.size()) + size > cap) tooLarge = true;
            if (!tooLarge) capped.append(data, static_cast<qsizetype>(size));
            return !tooLarge;
        };
    }

    const httplib::Result result = client.send(request);
    // A callback that returned false also shows up as a failed result, so the causes known here
    // are tested before the client's own error: first the cap, then the body, then the deadline.
    if (tooLarge) throw PosError(QStringLiteral("Answer larger than %1 bytes").arg(maxBodyBytes));
    if (!result) {
        if (bodyFailed && *bodyFailed) throw PosError(QStringLiteral("The request body could not be read"));
        if (SteadyClock::now() >= deadline)
            throw UnreachableError(QStringLiteral("Request timed out after %1 ms").arg(timeout.count()));
        throw UnreachableError(QStringLiteral("Request failed: ") +
                               QString::fromStdString(httplib::to_string(result.error())));
    }
    HttpResponse response;
    response.status = result->status;
    // With a content receiver installed the client does not fill result->body; the bytes are in
    // capped.
    response.body = maxBodyBytes >= 0 ? capped : QByteArray::fromStdString(result->body);
    return response;
}

}  // namespace

HttpResponse HttpClient::send(const QString& method, const QString& url, const Headers& headers, const QByteArray& body,
                              std::chrono::milliseconds timeout, qint64 maxBodyBytes)
{
    const BodyFill fill = [&body](httplib::Request& request, SteadyClock::time_point) {
        request.body.assign(body.constData(), static_cast<size_t>(body.size()));
    };
    return exchange(method, url, headers, fill, timeout, maxBodyBytes, nullptr);
}

HttpResponse HttpClient::sendStreamed(const QString& method, const QString& url, const Headers& headers,
                                      const HttpBodySource& body, std::chrono::milliseconds timeout,
                                      qint64 maxBodyBytes)
{
    bool failed = false;
    QByteArray piece;
    const BodyFill fill = [&](httplib::Request& request, SteadyClock::time_point deadline) {
        request.content_length_ = static_cast<size_t>(body.length);
        request.content_provider_ = [&, deadline](size_t, size_t remaining, httplib::DataSink& sink) {
            // failed stays false here, so that exchange reports a time-out and not an unreadable
            // body.
            if (SteadyClock::now() >= deadline) return false;
            piece.clear();
            // A piece is at most 64 KiB: a body of 100000 bytes is asked for as 65536 first and,
            // if that piece came full, 34464 next.
            const auto max = static_cast<qint64>(std::min<size_t>(remaining, 64 * 1024));
            // An empty piece would bring the body no further, and one above max could overrun the
            // announced length, so both count as a body that cannot be produced.
            if (!body.next || !body.next(piece, max) || piece.isEmpty() || piece.size() > max) {
                failed = true;
                return false;
            }
            return sink.write(piece.constData(), static_cast<size_t>(piece.size()));
        };
    };
    return exchange(method, url, headers, fill, timeout, maxBodyBytes, &failed);
}
