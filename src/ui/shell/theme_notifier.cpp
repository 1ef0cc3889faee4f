/*
 * Keeps the one notifier and stores a changed mode before signalling it.
 */
#include "ui/shell/theme_notifier.h"

ThemeNotifier& ThemeNotifier::instance()
{
    static ThemeNotifier notifier;
    return notifier;
}

void ThemeNotifier::setMode(ThemeMode mode)
{
    if (mode == mode_) return;
    mode_ = mode;
    Q_EMIT modeChanged(mode_);
}
