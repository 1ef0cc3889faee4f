#pragma once

#include <QWidget>

// What the window shows when start-up failed: the error, fixed in English
// with one Arabic line, selectable so it can be sent to support.
class StartupFailedScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartupFailedScreen(const QString& error, QWidget* parent = nullptr);
};
