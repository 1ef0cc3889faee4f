#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Writes a picture of the widget as <name>.png when VAXEL_SCREENSHOTS names
// a folder; otherwise does nothing.
inline void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VAXEL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
