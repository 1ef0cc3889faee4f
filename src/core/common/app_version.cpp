/*
 * Cuts the application's version at its first plus sign, so "+77" alone gives an empty name and
 * then kFallback.
 */
#include "core/common/app_version.h"

#include <QCoreApplication>
#include <QLatin1Char>

QString AppVersion::name()
{
    return QCoreApplication::applicationVersion().trimmed().section(QLatin1Char('+'), 0, 0).trimmed();
}

QString AppVersion::nameOrFallback()
{
    const QString version = name();
    return version.isEmpty() ? QString::fromLatin1(kFallback) : version;
}
