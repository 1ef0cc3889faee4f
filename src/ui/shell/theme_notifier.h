#pragma once

#include <QObject>

enum class ThemeMode { light, dark };

// The process-wide theme mode, light when the process starts. Start-up sets
// it from the stored setting, the launcher's switch changes it; the
// application restyles itself on every change.
//
// Threads: the UI thread only.
class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    static ThemeNotifier& instance();

    ThemeMode mode() const { return mode_; }
    // Emits modeChanged when the mode differs from the current one.
    void setMode(ThemeMode mode);

Q_SIGNALS:
    void modeChanged(ThemeMode mode);

private:
    ThemeNotifier() = default;

    ThemeMode mode_ = ThemeMode::light;
};
