#pragma once

#include <QObject>

enum class ThemeMode { light, dark };

// The process-wide theme mode; light when the process starts. Every change
// is announced, and the application redraws in the new mode.
class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    static ThemeNotifier& instance();

    ThemeMode mode() const { return mode_; }
    void setMode(ThemeMode mode);

Q_SIGNALS:
    void modeChanged(ThemeMode mode);

private:
    ThemeNotifier() = default;
    ThemeMode mode_ = ThemeMode::light;
};
