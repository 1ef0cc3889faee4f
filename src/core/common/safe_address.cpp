/*
 * Accepts a URL when its scheme is https, or http with a loopback host; an address that does not
 * parse strictly or has no host is refused first.
 */
#include "core/common/safe_address.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

bool isLoopbackV4Host(const QString& host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127")) return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        bool ok = false;
        const int value = part.toInt(&ok);
        return ok && value >= 0 && value <= 255;
    });
}

}  // namespace

bool SafeAddress::isTlsOrLocal(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    const QString host = parsed.host();
    const bool local = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       host == QLatin1String("::1") || isLoopbackV4Host(host);
    return scheme == QLatin1String("http") && local;
}
