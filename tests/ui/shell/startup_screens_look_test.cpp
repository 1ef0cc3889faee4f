/*
 * Shows each screen at 1280 by 720, checks a few of its labels and hands it to saveScreenshot,
 * which writes a picture only when its environment variable names a folder. Direction and theme
 * belong to the whole application, so the fixture resets both after each run.
 */
#include "support/screenshots.h"
#include "ui/shell/already_running_screen.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/startup_failed_screen.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

// Renders the two fallback screens under both themes and both directions of
// the application; their own texts are fixed and laid out left to right.
namespace {

class FallbackLooks : public ::testing::TestWithParam<std::tuple<Qt::LayoutDirection, ThemeMode>> {
protected:
    // Runs even when an assertion ends the test early, so no later test inherits the dark or
    // mirrored look.
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        OdooTheme::apply(ThemeMode::light, false);
    }
};

}  // namespace

TEST_P(FallbackLooks, CouldNotStartAndAlreadyRunning)
{
    const auto [direction, mode] = GetParam();
    // Direction and theme are set before the screens are built, so they are created under the look
    // being tested.
    QApplication::setLayoutDirection(direction);
    OdooTheme::apply(mode, direction == Qt::RightToLeft);
    // Right to left with the dark theme gives "_ar_dark", and so the picture
    // could_not_start_ar_dark.png.
    const QString suffix =
        QString(direction == Qt::RightToLeft ? "_ar" : "_en") + (mode == ThemeMode::dark ? "_dark" : "_light");

    // A long error that says what to do: a damaged secrets file.
    StartupFailedScreen failed(
        QStringLiteral("Exception: The secure store /home/till/.config/vaxel-pos/secrets.json is damaged (not JSON "
                       "(cut off or malformed at byte 19)); it was left as it is. Put back a good copy of it, or move "
                       "it out of its folder to start without what it held, and start the program again."));
    failed.resize(1280, 720);
    failed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&failed));
    EXPECT_EQ(failed.findChild<QLabel*>("failedTitle")->text(), "VAXEL POS could not start");
    EXPECT_TRUE(failed.findChild<QLabel*>("errorText")->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Holds in the right-to-left runs too: the screen keeps its own direction against the
    // application's.
    EXPECT_EQ(failed.layoutDirection(), Qt::LeftToRight);
    saveScreenshot(failed, "could_not_start" + suffix);

    AlreadyRunningScreen running(nullptr, [](int) {});
    running.resize(1280, 720);
    running.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&running));
    EXPECT_EQ(running.findChild<QLabel*>("runningTitle")->text(), "VAXEL POS is already running");
    // On a window 1280 wide the message must stay a narrow column of 460 at most.
    EXPECT_LE(running.findChild<QLabel*>("runningMessage")->width(), 460);
    saveScreenshot(running, "already_running" + suffix);
}

// Two directions times two themes make four runs.
INSTANTIATE_TEST_SUITE_P(DirectionsAndThemes, FallbackLooks,
                         ::testing::Combine(::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));
