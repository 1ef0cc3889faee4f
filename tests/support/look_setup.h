#pragma once

#include "core/l10n/localizations_scope.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"

#include <QApplication>
#include <QLocale>
#include <QRgb>
#include <QString>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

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

// How light a colour looks, from 0 (black) to 1 (white), as the usual
// accessibility guidelines measure it.
inline double relativeLuminance(QRgb rgb)
{
    const auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast of two colours: 1 (the same) to 21 (black on white); text
// reads well from 4.5.
inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

// One look of a screen: its language and theme.
struct ScreenLook {
    const char* language;
    bool dark;
};

// A look test over Fixture (which holds a LocalizationsScope `scope`): the
// look is put on before the fixture's own set-up has run and taken off after
// its tear-down; suffix ends the pictures' names.
//
//     class MyLooks : public LooksOf<MyFixture> {};
//     TEST_P(MyLooks, Page) { saveScreenshot(*open(), QStringLiteral("page") + suffix); }
//     INSTANTIATE_TEST_SUITE_P(Languages, MyLooks, everyLook(), lookName);
template <typename Fixture>
class LooksOf : public Fixture, public ::testing::WithParamInterface<ScreenLook> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        const QString code = QString::fromLatin1(this->GetParam().language);
        const ThemeMode mode = this->GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        (void)applyLook(this->scope, code, mode);
        suffix = lookSuffix(code, mode);
    }
    void TearDown() override
    {
        resetLook();
        Fixture::TearDown();
    }

    QString suffix;
};

// English and Arabic, each light and dark.
inline auto everyLook()
{
    return ::testing::Values(ScreenLook{"en", false}, ScreenLook{"en", true}, ScreenLook{"ar", false},
                             ScreenLook{"ar", true});
}

// "en_light", "ar_dark"…: the test's name for its look.
inline std::string lookName(const ::testing::TestParamInfo<ScreenLook>& param)
{
    return std::string(param.param.language) + (param.param.dark ? "_dark" : "_light");
}
