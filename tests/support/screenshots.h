#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTest>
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

// Shows a window (a dialog, mostly), waits until it is on screen and writes
// its picture as saveScreenshot does.
inline void showAndSaveScreenshot(QWidget& window, const QString& name)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, name);
}
