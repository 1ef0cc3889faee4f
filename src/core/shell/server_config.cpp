/*
 * Decides once per process where the cloud service lies and builds the API address from it. The
 * environment value is cleaned by originOf, and an empty result selects the built-in origin.
 */
#include "core/shell/server_config.h"

#include "core/common/log.h"
#include "core/common/safe_address.h"

namespace {

QString configuredOrigin()
{
    const QString origin = ServerConfig::originOf(qEnvironmentVariable(ServerConfig::kOriginVariable));
    if (origin.isEmpty()) return QString::fromLatin1(ServerConfig::kBuiltInOrigin);
    if (SafeAddress::isTlsOrLocal(origin)) {
        Log::start(ServerConfig::overrideLine(origin));
    } else {
        Log::fail(ServerConfig::overrideLine(origin));
    }
    // A refused origin is returned too, not swapped for the built-in one; refusing it is left to
    // the clients.
    return origin;
}

}  // namespace

QString ServerConfig::baseUrl()
{
    // The static's initialiser runs once even with several threads, so the override is logged once
    // and later changes of the variable have no effect.
    static const QString origin = configuredOrigin();
    return origin;
}

QString ServerConfig::apiUrl() { return baseUrl() + QStringLiteral("/api/v1"); }

QString ServerConfig::originOf(const QString& value)
{
    QString origin = value.trimmed();
    while (origin.endsWith(QLatin1Char('/'))) origin.chop(1);
    return origin;
}

QString ServerConfig::overrideLine(const QString& origin)
{
    const QString line = QStringLiteral("Cloud service at %1 (from %2)").arg(origin, QLatin1String(kOriginVariable));
    if (SafeAddress::isTlsOrLocal(origin)) return line;
    return line + QStringLiteral(": refused, plain http goes to this computer only; nothing is sent");
}
