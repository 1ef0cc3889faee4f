/*
 * Builds the four requests of the older service and passes them through send, which checks the
 * address, adds the headers and makes the call. Answers go back without their status being looked
 * at, so judging them is left to the caller. The only state is the origin, fixed at construction.
 */
#include "core/cloud_sync/older_cloud_api.h"

#include "core/common/json.h"
#include "core/common/pos_error.h"
#include "core/common/safe_address.h"

OlderCloudApi::OlderCloudApi(QString origin) : origin_(std::move(origin))
{
    while (origin_.endsWith(QLatin1Char('/'))) origin_.chop(1);
}

QString OlderCloudApi::apiUrl() const { return origin_ + QStringLiteral("/api/v1"); }

HttpResponse OlderCloudApi::send(const QString& method, const QString& url, const QByteArray& body,
                                 const QString& token, std::chrono::milliseconds timeout) const
{
    // Checked before the headers are built, so neither a password nor a token is handed to the
    // HTTP client for a refused address.
    if (!SafeAddress::isTlsOrLocal(url))
        throw PosError(QStringLiteral("The cloud service is reached only over https (plain http only to this "
                                      "computer): ") +
                       origin_);
    HttpClient::Headers headers;
    // The heartbeat and the health check have no body and so carry no Content-Type.
    if (!body.isEmpty()) headers.emplace_back(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    if (!token.isEmpty()) headers.emplace_back(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    return HttpClient::send(method, url, headers, body, timeout, kMaxAnswerBytes);
}

HttpResponse OlderCloudApi::login(const QString& email, const QString& password) const
{
    Json body = Json::object();
    body["email"] = email;
    body["password"] = password;
    return send(QStringLiteral("POST"), apiUrl() + QStringLiteral("/auth/login"),
                QByteArray::fromStdString(body.dump()), QString(), kLoginTimeout);
}

HttpResponse OlderCloudApi::heartbeat(const QString& token) const
{
    return send(QStringLiteral("POST"), apiUrl() + QStringLiteral("/auth/heartbeat"), {}, token, kHeartbeatTimeout);
}

HttpResponse OlderCloudApi::health() const
{
    return send(QStringLiteral("GET"), origin_ + QStringLiteral("/health"), {}, QString(), kHealthTimeout);
}

HttpResponse OlderCloudApi::postEvents(const QByteArray& body, const QString& token) const
{
    return send(QStringLiteral("POST"), apiUrl() + QStringLiteral("/sync/events"), body, token, kEventsTimeout);
}
