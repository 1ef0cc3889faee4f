/*
 * Speaks to the cloud service's "/pos" endpoints and turns their answers into JSON or exceptions.
 * Each call builds its path, query and body, passes them to send, and reads the status: 200 is
 * decoded, anything else throws, except a 404 in getSyncEventStatus. Plain reads and the heartbeat
 * share get and post, while enrolment, cashier login and the event calls read the status
 * themselves because a refusal means something different there. The object keeps only the address
 * and the time-out; the machine token comes with each call.
 */
#include "core/cloud_sync/pos_cloud_client.h"

#include "core/cloud_sync/pos_cloud_auth_exception.h"
#include "core/cloud_sync/pos_cloud_exception.h"
#include "core/common/http_client.h"
#include "core/common/pos_error.h"
#include "core/common/safe_address.h"

#include <QUrl>

namespace {

// Tells a refused machine token from other failures; callers get PosCloudAuthException for it,
// which a handler for PosCloudException does not catch.
bool refusesToken(int status) { return status == 401 || status == 403; }

// The error code used when the service's own is not read or is missing, such as "http_503".
QString httpCode(int status) { return QStringLiteral("http_") + QString::number(status); }

// The answer's text under key, when it is text.
std::optional<QString> answerTextOf(const Json& answer, const char* key)
{
    // A missing key and a value that is not text are treated alike, so callers can fall back with
    // value_or.
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The body of a refusal, decoded where the endpoint reads its error; a body
// that cannot be read gives nothing to read.
Json refusalBody(const QByteArray& body)
{
    // Swallowing the decode error keeps the HTTP status as the failure the caller sees, even when
    // a proxy answers with an HTML page.
    try {
        return PosCloudClient::decode(body);
    } catch (const std::exception&) {
        return Json::object();
    }
}

// Keys and values are encoded separately, so an "&" or "=" inside a value cannot split a pair. The
// items keep their order: since 5 and caps pay_later give "since=5&caps=pay_later".
QString encodedQuery(const std::vector<std::pair<QString, QString>>& items)
{
    QString query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty()) query += QLatin1Char('&');
        query += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                 QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return query;
}

QByteArray jsonBody(const Json& body) { return QByteArray::fromStdString(body.dump()); }

}  // namespace

PosCloudClient::PosCloudClient(QString apiUrl, std::chrono::milliseconds timeout)
    : apiUrl_(std::move(apiUrl)),
      timeout_(timeout)
{}

Json PosCloudClient::decode(const QByteArray& body)
{
    // An empty body counts as an object without fields; a list or a bare value throws, so callers
    // may look up keys without checking the type first.
    if (body.isEmpty()) return Json::object();
    Json parsed = JsonText::parseLimited(body);
    if (!parsed.is_object()) throw PosError(QStringLiteral("The cloud service's answer is not a JSON object"));
    return parsed;
}

HttpResponse PosCloudClient::send(const QString& method, const QString& path, const QString& query,
                                  const QByteArray& body, const std::optional<QString>& token) const
{
    QString url = apiUrl_ + path;
    // Tested before the Authorization header is made, so the token is not sent to a refused
    // address. The message names the base address alone.
    if (!SafeAddress::isTlsOrLocal(url))
        throw PosError(QStringLiteral("The cloud service is reached only over https (plain http only to this "
                                      "computer): ") +
                       apiUrl_);
    if (!query.isEmpty()) url += QLatin1Char('?') + query;
    HttpClient::Headers headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    // Only an absent token leaves the header out, as enrolment does.
    if (token) headers.emplace_back(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    return HttpClient::send(method, url, headers, body, timeout_, kMaxAnswerBytes);
}

Json PosCloudClient::get(const QString& path, const QString& query, const QString& machineToken) const
{
    const HttpResponse answer = send(QStringLiteral("GET"), path, query, {}, machineToken);
    // Strictly 200: another success status such as 204 ends in PosCloudException with "http_204".
    if (answer.status == 200) return decode(answer.body);
    if (refusesToken(answer.status)) throw PosCloudAuthException();
    throw PosCloudException(answer.status, httpCode(answer.status));
}

// Same reading of the status as get; the body of a failure is not looked at, so the exception
// carries the status code alone.
Json PosCloudClient::post(const QString& path, const Json& body, const QString& machineToken) const
{
    const HttpResponse answer = send(QStringLiteral("POST"), path, {}, jsonBody(body), machineToken);
    if (answer.status == 200) return decode(answer.body);
    if (refusesToken(answer.status)) throw PosCloudAuthException();
    throw PosCloudException(answer.status, httpCode(answer.status));
}

// Sent without a token, since enrolling is what a till does before it has one.
PosCloudEnrollResult PosCloudClient::enroll(const QString& version, const QString& code, const QString& hostname) const
{
    const Json body{{"code", code}, {"server_info", Json{{"version", version}, {"hostname", hostname}}}};
    const HttpResponse answer = send(QStringLiteral("POST"), QStringLiteral("/pos/enroll"), {}, jsonBody(body), {});
    // The body is read before the status.
    const Json decoded = decode(answer.body);
    // As decoding came first, an unreadable body has already thrown decode's error, whatever the
    // status. An empty body with status 500 does reach this point and gives "enroll_failed"
    // without a message.
    if (answer.status != 200) {
        throw PosCloudException(answer.status, answerTextOf(decoded, "error").value_or(QStringLiteral("enroll_failed")),
                                answerTextOf(decoded, "message"));
    }
    return PosCloudEnrollResult::fromJson(decoded);
}

Json PosCloudClient::cashierLogin(const QString& email, const QString& machineToken, const QString& password) const
{
    const Json body{{"email", email}, {"password", password}};
    const HttpResponse answer =
        send(QStringLiteral("POST"), QStringLiteral("/pos/cashier/login"), {}, jsonBody(body), machineToken);
    if (answer.status == 200) return decode(answer.body);
    // Here a 401 speaks of the cashier's email and password, so it is not raised as
    // PosCloudAuthException: a mistyped password must not look like a lost enrolment. A 403 falls
    // through to "http_403".
    if (answer.status == 401) {
        const Json refusal = refusalBody(answer.body);
        throw PosCloudException(401, answerTextOf(refusal, "error").value_or(QStringLiteral("invalid_credentials")),
                                answerTextOf(refusal, "message"));
    }
    throw PosCloudException(answer.status, httpCode(answer.status));
}

Json PosCloudClient::postSyncEvents(const Json& events, const QString& machineToken) const
{
    const HttpResponse answer = send(QStringLiteral("POST"), QStringLiteral("/pos/sync/events"), {},
                                     jsonBody(Json{{"events", events}}), machineToken);
    if (answer.status == 200) return decode(answer.body);
    if (refusesToken(answer.status)) throw PosCloudAuthException();
    // The token test comes first, so only other refusals are searched for the service's own error
    // and message; without an error text the code is, say, "http_422".
    const Json refusal = refusalBody(answer.body);
    throw PosCloudException(answer.status, answerTextOf(refusal, "error").value_or(httpCode(answer.status)),
                            answerTextOf(refusal, "message"));
}

std::optional<Json> PosCloudClient::getSyncEventStatus(const QString& clientOpId, const QString& machineToken) const
{
    // Encoded so that the id stays one path segment: "a/b" becomes "a%2Fb".
    const QString path = QStringLiteral("/pos/sync/events/") + QString::fromLatin1(QUrl::toPercentEncoding(clientOpId));
    const HttpResponse answer = send(QStringLiteral("GET"), path, {}, {}, machineToken);
    if (answer.status == 200) return decode(answer.body);
    if (refusesToken(answer.status)) throw PosCloudAuthException();
    // An operation the service does not know is an answer, not a failure, and comes back as an
    // empty optional.
    if (answer.status == 404) return std::nullopt;
    throw PosCloudException(answer.status, httpCode(answer.status));
}

Json PosCloudClient::heartbeat(const Heartbeat& beat, const QString& machineToken) const
{
    Json body{{"queue_depth", beat.queueDepth},
              {"terminals_online", beat.terminalsOnline},
              {"version", beat.version},
              {"last_acked_seq", beat.lastAckedSeq}};
    // The last three fields are left out when empty instead of being sent as empty text; the four
    // above are sent each time, zeros included.
    if (!beat.terminalRef.isEmpty()) body["terminal_ref"] = beat.terminalRef;
    if (!beat.platform.isEmpty()) body["platform"] = beat.platform;
    if (!beat.osVersion.isEmpty()) body["os_version"] = beat.osVersion;
    return post(QStringLiteral("/pos/heartbeat"), body, machineToken);
}

Json PosCloudClient::getCatalogFull(const std::optional<QString>& cursor, const QString& machineToken) const
{
    std::vector<std::pair<QString, QString>> query;
    // An empty cursor is treated like none, so the parameter is left out and not sent blank. The
    // limit applies to each request.
    if (cursor && !cursor->isEmpty()) query.emplace_back(QStringLiteral("cursor"), *cursor);
    query.emplace_back(QStringLiteral("limit"), QStringLiteral("1000"));
    query.emplace_back(QStringLiteral("caps"), QStringLiteral("pay_later"));
    return get(QStringLiteral("/pos/catalog/full"), encodedQuery(query), machineToken);
}

// Both numbers and text go as query text here; since is written in decimal. The caps value matches
// the one in getCatalogFull, so a change to one belongs in both.
Json PosCloudClient::getCatalogDelta(const QString& machineToken, long long since) const
{
    return get(QStringLiteral("/pos/catalog/delta"),
               encodedQuery({{QStringLiteral("since"), QString::number(since)},
                             {QStringLiteral("caps"), QStringLiteral("pay_later")}}),
               machineToken);
}

Json PosCloudClient::getStockFull(const std::optional<QString>& cursor, const QString& machineToken) const
{
    // Pages like getCatalogFull, but without the caps parameter.
    std::vector<std::pair<QString, QString>> query;
    if (cursor && !cursor->isEmpty()) query.emplace_back(QStringLiteral("cursor"), *cursor);
    query.emplace_back(QStringLiteral("limit"), QStringLiteral("1000"));
    return get(QStringLiteral("/pos/stock/full"), encodedQuery(query), machineToken);
}

Json PosCloudClient::getStockDelta(const QString& machineToken, long long since) const
{
    return get(QStringLiteral("/pos/stock/delta"), encodedQuery({{QStringLiteral("since"), QString::number(since)}}),
               machineToken);
}

Json PosCloudClient::getReceivables(const QString& machineToken, const QString& terminal) const
{
    QString query;
    // Without a terminal the query stays empty, and send then adds no "?" to the address.
    if (!terminal.isEmpty()) query = encodedQuery({{QStringLiteral("terminal"), terminal}});
    return get(QStringLiteral("/pos/receivables"), query, machineToken);
}

Json PosCloudClient::getCashCategories(const QString& machineToken) const
{
    return get(QStringLiteral("/pos/cash-categories"), {}, machineToken);
}
