#pragma once

#include "core/l10n/localizations_scope.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"

#include <QApplication>
#include <QLocale>
#include <QString>

// Puts the application into one language and one theme for a look test: the
// language's texts and direction, the theme mode and its style sheet, the way
// start-up does. Returns whether the language reads right to left.
inline bool applyLook(LocalizationsScope& scope, const QString& code, ThemeMode mode)
{
    const bool arabic = code == QLatin1String("ar");
    scope.setLocale(QLocale(code));
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    ThemeNotifier::instance().setMode(mode);
    OdooTheme::apply(mode, arabic);
    return arabic;
}

// Back to what every other test expects: left to right and light.
inline void resetLook()
{
    QApplication::setLayoutDirection(Qt::LeftToRight);
    ThemeNotifier::instance().setMode(ThemeMode::light);
    OdooTheme::apply(ThemeMode::light, false);
}

// The end of a picture's name: "_<code>_light" or "_<code>_dark".
inline QString lookSuffix(const QString& code, ThemeMode mode)
{
    return QStringLiteral("_") + code + (mode == ThemeMode::dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
}
