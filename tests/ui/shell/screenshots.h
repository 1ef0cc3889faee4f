#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Writes a picture of the widget as <name>.png into the folder that
// VAXEL_SCREENSHOTS names; nothing when it is not set.
inline void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VAXEL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
