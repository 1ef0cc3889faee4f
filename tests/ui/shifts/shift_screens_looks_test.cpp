/*
 * Takes pictures of the shift list and the shift details, together with the dialogs they lead to,
 * and checks on the way that each state was really reached. Most dialogs are opened through the
 * screen's own buttons, while the two refusal dialogs are built directly. Shifts are stored behind
 * the screens, so the list is reloaded before its second picture. Each dialog reached through a
 * screen is rejected after its picture, which leaves the shift open for the next step.
 */
#include "shift_list_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/shell/menu_screens.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/session_card_delegate.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/session_list_model.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/unreadable_order_dialog.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

// Renders the shift list with its open and close dialogs, and the shift
// details with its close and refusal dialogs, in English and Arabic, light and
// dark. The pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

// Whether the widget paints any clearly red pixel (the tint of a text button).
bool paintsReddish(QWidget* widget)
{
    // `grab` renders the widget itself, so the result does not depend on what covers it on the
    // desktop.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red must be strong and stand 60 above both other channels. (200, 60, 60) passes,
            // while an orange of (230, 180, 60) fails because 230 is not above 180 + 60.
            if (c.red() > 150 && c.red() > c.green() + 60 && c.red() > c.blue() + 60) return true;
        }
    }
    return false;
}

class ShiftScreenLooks : public ShiftListFixture,
                         public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        ShiftListFixture::SetUp();
        const QString code = QString::fromLatin1(std::get<0>(GetParam()));
        // Comes after the base SetUp and before any screen is built, so the widgets are created in
        // the chosen language and theme.
        arabic = applyLook(scope, code, std::get<1>(GetParam()));
        suffix = lookSuffix(code, std::get<1>(GetParam()));
    }
    void TearDown() override
    {
        resetLook();
        ShiftListFixture::TearDown();
    }

    // An open shift of the worked example's figures, not yet counted.
    long long busyShift()
    {
        // The cash side comes to 100 + 250 + 20 - 30 = 340. The card payment of 1240.5 adds to the
        // sales, 1490.5 in all, but not to the drawer.
        const long long id = openShift(100);
        storePaid(id, {{QStringLiteral("Cash"), 250}}, 250);
        storePaid(id, {{QStringLiteral("Card"), 1240.5}}, 1240.5);
        storeMovementOf(id, "cash_in", 20);
        storeMovementOf(id, "cash_out", 30);
        return id;
    }

    bool arabic = false;
    QString suffix;
};

TEST_P(ShiftScreenLooks, TheListWithItsOpenAndCloseDialogs)
{
    signInManager();
    PosSessionScreen* screen = openList();
    // No shift has been stored yet, so this is the only point at which the empty list can be
    // pictured.
    ASSERT_TRUE(screen->showsEmptyState());
    saveScreenshot(navigator, QStringLiteral("shift_list_empty") + suffix);

    QTest::mouseClick(screen->openButton(), Qt::LeftButton);
    SessionSelectionOpenDialog* open = screen->openDialog();
    ASSERT_NE(open, nullptr);
    showAndSaveScreenshot(*open, QStringLiteral("shift_list_open_dialog") + suffix);
    // Rejecting opens no shift, so `busyShift` can still create one for this user.
    open->reject();

    for (int k = 1; k <= 3; ++k)
        storeShift("closed", QStringLiteral("2025-03-0%1 08:00 - Omar Khalil").arg(k), 24 * (5 - k), 900.0 + k);
    busyShift();
    // The stored shifts reach the list only through a new load. Three closed ones and the open one
    // make the four rows.
    QSignalSpy loaded(screen, &PosSessionScreen::loaded);
    screen->loadSessions();
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(screen->model()->rowCount(), 4);
    saveScreenshot(navigator, QStringLiteral("shift_list") + suffix);

    // Row 0 is the open shift, the one with a close button. The delegate paints that button, so
    // there is no widget to click: its place is worked out from the card's rectangle and the click
    // goes to the list's viewport.
    const QRect card = screen->list()->visualRect(screen->model()->index(0));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                      SessionCardDelegate::closeButtonRect(card).center());
    // The dialog need not be there when the click returns, so it is polled for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(screen->closeDialog() != nullptr, 5000);
    showAndSaveScreenshot(*screen->closeDialog(), QStringLiteral("shift_list_close_dialog") + suffix);
    screen->closeDialog()->reject();
}

TEST_P(ShiftScreenLooks, TheDetailsWithTheirCloseAndRefusalDialogs)
{
    signInManager();
    const long long id = busyShift();
    SessionDetailsScreen* screen = openDetails(id);
    ASSERT_NE(screen->closeButton(), nullptr);
    saveScreenshot(navigator, QStringLiteral("shift_details") + suffix);
    // Wide enough for the cards side by side, and none of them under a scroll bar.
    EXPECT_TRUE(screen->cardsSideBySide());
    const auto* cards = screen->findChild<QScrollArea*>(QStringLiteral("detailsCards"));
    ASSERT_NE(cards, nullptr);
    // Equal widths mean that the cards fill the visible area exactly, with nothing cut off at the
    // side.
    EXPECT_EQ(cards->widget()->width(), cards->viewport()->width());
    navigator.resize(700, 1100);
    // The new arrangement follows the resize through the event loop, so it is waited for before
    // the picture is taken.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->cardsSideBySide(), 5000);
    saveScreenshot(navigator, QStringLiteral("shift_details_narrow") + suffix);
    // Back to the fixture's size, so the rest of the test runs in the wide layout again.
    navigator.resize(1100, 900);

    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(screen->closeDialog() != nullptr, 5000);
    SessionCountDialog* count = screen->closeDialog();
    count->show();
    QTest::mouseClick(count->adjustButton(), Qt::LeftButton);
    // The first press shows the adjustment and turns the same button into its cancel form, whose
    // colour is checked in the painted pixels.
    EXPECT_TRUE(paintsReddish(count->adjustButton())) << "Cancel Adjustment must turn red once shown";
    // Text that is not a number makes the close fail, so the dialog stays up with its error for
    // the picture and the shift is not closed.
    count->closingCashField()->setText(QStringLiteral("abc"));
    QTest::mouseClick(count->closeButton(), Qt::LeftButton);
    ASSERT_FALSE(count->fieldError().isEmpty());
    showAndSaveScreenshot(*count, QStringLiteral("shift_details_close_dialog") + suffix);
    count->reject();

    // Built directly with its figures, so no delivery orders have to be stored.
    PendingDeliveryDialog refusal(2, id, screen);
    showAndSaveScreenshot(refusal, QStringLiteral("shift_pending_delivery_dialog") + suffix);

    // The recovery button depends on this screen being registered when the dialog is built. A
    // plain label is enough, since the button is not pressed.
    MenuScreens::registerScreen(QStringLiteral("DataRecoveryScreen"), [] { return new QLabel(QStringLiteral("x")); });
    const PosOrderService::UnreadableOrder unreadable{12, QStringLiteral("61ee-20250305-0004"),
                                                      QStringLiteral("payments[0].amount is not a number")};
    UnreadableOrderDialog manager(unreadable, services().frame, screen);
    ASSERT_NE(manager.recoveryButton(), nullptr);
    showAndSaveScreenshot(manager, QStringLiteral("shift_unreadable_order_dialog") + suffix);
    // Removing the registration is the only change between the two dialogs: the user and the
    // unreadable order stay the same, yet the second has no recovery button. It also keeps the
    // label from remaining registered after the test.
    MenuScreens::registerScreen(QStringLiteral("DataRecoveryScreen"), {});
    UnreadableOrderDialog cashier(unreadable, services().frame, screen);
    ASSERT_EQ(cashier.recoveryButton(), nullptr);
    showAndSaveScreenshot(cashier, QStringLiteral("shift_unreadable_order_dialog_no_recovery") + suffix);
}

// Both tests run once for each pairing of language and theme, four times in all.
INSTANTIATE_TEST_SUITE_P(Languages, ShiftScreenLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace
