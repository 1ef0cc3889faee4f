/*
 * Drives the shift selection screen into three states (no shift, a running shift, a user without
 * the right) and saves a picture of each, with the open dialog and user information on the way.
 * SetUp applies a language and theme before a test builds any widget, and keeps `arabic` and
 * `suffix` for the test's expectations and picture names. Each test first prepares users and
 * stored shifts, then opens the screen, because the screen reads them while loading.
 */
#include "shift_screens_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Renders the shift selection screen and its dialogs in English and Arabic,
// light and dark. The pictures are written when VAXEL_SCREENSHOTS names a
// folder.
namespace {

class SessionSelectionLooks : public ShiftScreensFixture,
                              public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        ShiftScreensFixture::SetUp();
        const QString code = QString::fromLatin1(std::get<0>(GetParam()));
        const ThemeMode mode = std::get<1>(GetParam());
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
    }
    void TearDown() override
    {
        // Undoes the steps of SetUp in reverse, so the look is reset while the fixture still
        // stands.
        resetLook();
        ShiftScreensFixture::TearDown();
    }

    // The action bar sits at the end of the row: refresh, user, logout.
    void expectBarAtTheEnd(SessionSelectionScreen* screen)
    {
        const int refreshX = screen->refreshButton()->mapTo(screen, QPoint()).x();
        const int logoutX = screen->logoutButton()->mapTo(screen, QPoint()).x();
        // Comparing with `!arabic` checks both directions: in English refresh lies left of logout
        // and logout in the right half, while in Arabic both comparisons must come out false.
        EXPECT_EQ(refreshX < logoutX, !arabic);
        EXPECT_EQ(logoutX > screen->width() / 2, !arabic);
    }

    bool arabic = false;
    QString suffix;
};

TEST_P(SessionSelectionLooks, NoShiftAndTheOpenDialog)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    ASSERT_NE(screen->openButton(), nullptr);
    expectBarAtTheEnd(screen);
    EXPECT_EQ(screen->openButton()->text(), arabic ? QString::fromUtf8("فتح جلسة جديدة") : "Open New Session");
    saveScreenshot(navigator, QStringLiteral("session_selection_none") + suffix);

    SessionSelectionOpenDialog dialog(users, currency, screen);
    // Confirming an empty field fills in the error text, so the picture shows the dialog with its
    // message.
    dialog.openingCashField()->clear();
    dialog.confirmButton()->click();
    EXPECT_FALSE(dialog.openingCashError().isEmpty());
    showAndSaveScreenshot(dialog, QStringLiteral("session_open_dialog") + suffix);
}

TEST_P(SessionSelectionLooks, OpenShiftWithRecentShiftsAndTheUserInformation)
{
    signInCashier();
    // The hours match the dates in the names: k = 1 stops 96 hours before 5 March 09:07, on 1
    // March, with 901 in the drawer; k = 3 stops 48 hours before, on 3 March.
    for (int k = 1; k <= 3; ++k)
        storeShift("closed", QStringLiteral("2025-03-0%1 08:00 - Omar Khalil").arg(k), 24 * (5 - k), 900.0 + k);
    const long long open = openShift(150);
    storeOrder(open, QStringLiteral("paid"), 42.5);
    storeOrder(open, QStringLiteral("draft"), 12);
    SessionSelectionScreen* screen = openScreen();
    ASSERT_NE(screen->currentSessionCard(), nullptr);
    expectBarAtTheEnd(screen);
    saveScreenshot(navigator, QStringLiteral("session_selection_open") + suffix);

    UserInfoDialog info(*users.currentUser(), screen);
    showAndSaveScreenshot(info, QStringLiteral("session_user_info") + suffix);
}

TEST_P(SessionSelectionLooks, WithoutTheRight)
{
    // No administrator flag, no permissions and no role.
    addUser({QStringLiteral("lina"), QStringLiteral("Lina Nasser"), {}, false, {}});
    signIn(QStringLiteral("lina"));
    SessionSelectionScreen* screen = openScreen();
    ASSERT_NE(screen->lockedNotice(), nullptr);
    saveScreenshot(navigator, QStringLiteral("session_selection_locked") + suffix);
}

// Two languages times two themes run every test four times.
INSTANTIATE_TEST_SUITE_P(Languages, SessionSelectionLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace
