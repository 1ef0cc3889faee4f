/*
 * Reads the kernel type and system version from QSysInfo and limits the length of the version
 * text.
 */
#include "core/cloud_sync/device_agent.h"

#include <QSysInfo>

QString DeviceAgent::platform() { return QSysInfo::kernelType(); }

QString DeviceAgent::osVersion()
{
    return osVersionOf(QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion());
}

QString DeviceAgent::osVersionOf(const QString& text)
{
    const QString simplified = text.simplified();
    if (simplified.size() <= 120) return simplified;
    // 117 characters and three dots make exactly 120.
    return simplified.left(117) + QStringLiteral("...");
}
