/*
 * Brings the delivery screens and dialogs into chosen states with fixed data and saves a picture
 * of each, once for every look the suite is instantiated with. A test stores its orders or
 * partners, builds the screen, waits until it is idle and its layout has settled, then saves under
 * a name ending in `suffix`, which keeps the looks apart. The assertions mainly guard that the
 * wanted state was reached before it is pictured. Data and permissions are set before the screen
 * that reads them is built, or the screen is loaded again afterwards.
 */
#include "delivery_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_man_chooser_dialog.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_man_orders_screen.h"
#include "ui/delivery/delivery_men_screen.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/delivery/delivery_receipt_dialog.h"
#include "ui/delivery/session_orders_screen.h"
#include "ui/partners/form_field.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QTabBar>

namespace {

using Made = DeliveryScreenTest::Made;

// LooksOf wraps the delivery fixture for use with TEST_P, so the helpers of the assignment tests,
// such as stored(), open() and waitIdle(), are available here too.
class DeliveryLooks : public LooksOf<DeliveryScreenTest> {
protected:
    // Stores an order already given to man 9 with a fee of 15. The lines are set before stored()
    // is called, because the returned order is what the dialogs are later built from. One product
    // name is Arabic, so right-to-left text appears beside Latin text and numbers.
    PosOrder assignedOrder()
    {
        Made made{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 15};
        made.lines = {line(2, 10), line(1.5, 12.5)};
        made.lines[1].productName = QStringLiteral("شاورما دجاج");
        return stored(made);
    }
};

TEST_P(DeliveryLooks, Board)
{
    const PosOrder order = assignedOrder();
    stored(Made{.state = "draft"});
    // Dated a day earlier, so that the board holds orders of more than one day.
    stored(Made{.state = "cancelled", .date = kNow.addDays(-1)});
    open();
    screen->resize(1000, 760);
    // Passing nullopt leaves the board unfiltered by delivery man, and the wait lets the resulting
    // read finish before a card is looked up.
    screen->setDeliveryManFilter(std::nullopt);
    waitIdle();
    ASSERT_NE(pendingCard(*order.id), nullptr);
    pendingCard(*order.id)->setExpanded(true);
    // The opened card's layout settles over a few passes of the event loop.
    QTest::qWait(50);
    saveScreenshot(*screen, QStringLiteral("delivery_board") + suffix);
    screen->tabBar()->setCurrentIndex(1);
    // Lets the pending layout and paint events of the tab change run before the picture is taken.
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("delivery_board_completed") + suffix);
    // The tab isn't switched back first, so the day filter is applied from the second tab.
    screen->setDayFilter(QDate(2026, 3, 2));
    waitIdle();
    saveScreenshot(*screen, QStringLiteral("delivery_board_filtered") + suffix);
}

// No order is stored, so the board opens with nothing to list.
TEST_P(DeliveryLooks, EmptyBoard)
{
    open();
    saveScreenshot(*screen, QStringLiteral("delivery_board_empty") + suffix);
}

TEST_P(DeliveryLooks, Dialogs)
{
    const PosOrder order = assignedOrder();
    open();
    {
        // Each dialog lives in its own block and is destroyed at the end of it, so no dialog is
        // left over the screen when the next one is pictured. All are built directly, without
        // going through the board's buttons.
        DeliveryEditDialog dialog(order, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_edit") + suffix);
    }
    {
        DeliveryCancelReasonDialog dialog(screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_cancel_reason") + suffix);
    }
    {
        DeliveryPaymentMethodDialog dialog(order, actions.offeredPaymentMethods(), graph.currencyFormat, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_payment_method") + suffix);
    }
    {
        // The amount passed in is the order's total plus its delivery fee, so the fee of 15 is
        // part of what is to be collected.
        DeliveryAmountDialog dialog(order.amountTotal + order.deliveryFee, graph.currencyFormat, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_amount") + suffix);
    }
    {
        DeliveryPaymentConfirmDialog dialog(order, 40, QStringLiteral("Cash"), graph.currencyFormat, false,
                                            screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_payment_confirm") + suffix);
    }
    {
        // The same dialog as before with 10 in place of 40 and the flag turned on. The caller
        // passes the flag, so both variants can be shown for the same order.
        DeliveryPaymentConfirmDialog dialog(order, 10, QStringLiteral("Cash"), graph.currencyFormat, true,
                                            screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_payment_shortfall") + suffix);
    }
}

TEST_P(DeliveryLooks, Assignment)
{
    const PosOrder order = assignedOrder();
    stored(Made{.state = "draft"});
    open();
    // Selection mode is entered and one of the two orders ticked, so the picture shows a ticked
    // and an unticked row.
    screen->setSelecting(true);
    screen->toggleSelected(*order.id);
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("delivery_board_selecting") + suffix);
    // Ends selection mode so that the dialogs that follow are opened over the ordinary board.
    screen->setSelecting(false);
    {
        // `board` is the fixture's service and not the screen. The men are loaded from it here,
        // before the partners table is replaced in the next block; after that the list would no
        // longer hold them.
        DeliveryManChooserDialog dialog(board.load(std::nullopt, {}).deliveryMen, 2, screen.get());
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_man_chooser") + suffix);
    }
    {
        PosOrder withPhone = order;
        // Replaces the partners table so that the customer has a phone number for the receipt. The
        // delivery man's own row is lost by this, which does no harm as his name, phone and
        // motorcycle number are passed in the assignment.
        store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}, {"phone", "0123 456"}}});
        DeliveryReceiptDialog dialog(
            DeliveryReceipts::Assignment{withPhone, QStringLiteral("Sami"), QStringLiteral("0100"),
                                         QStringLiteral("ABC 123"), withPhone.deliveryFee},
            DeliveryReceiptDialog::Services{graph.deliveryReceipts, printDialogs, graph.printQueue}, screen.get());
        dialog.show();
        // The receipt loads after it is shown, so the dialog is shown once and awaited here;
        // otherwise the picture could catch it still loading.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
        QCoreApplication::processEvents();
        showAndSaveScreenshot(dialog, QStringLiteral("delivery_receipt") + suffix);
    }
}

TEST_P(DeliveryLooks, DeliveryManForm)
{
    DeliveryMan man;
    man.id = 9;
    man.name = QStringLiteral("سامي");
    man.identityNumber = QStringLiteral("29801");
    man.motorcycleNumber = QStringLiteral("ABC 123");
    // Inactive, so that the switch is pictured in its off position.
    man.isActive = false;
    signIn({QStringLiteral("pos.access"), QStringLiteral("partners.suppliers")});
    DeliveryManFormScreen form(man, graph.deliveryMenEditor);
    form.resize(760, 640);
    // The error is set directly on the field, which pictures the error style without a failed
    // save.
    form.motorcycleNumberField()->setError(QStringLiteral("Please enter motorcycle number"));
    showAndSaveScreenshot(form, QStringLiteral("delivery_man_form") + suffix);
    // Read-only, the number by its ending, for a user who may not manage them.
    signIn({QStringLiteral("pos.access")});
    DeliveryManFormScreen readOnly(man, graph.deliveryMenEditor);
    readOnly.resize(760, 640);
    showAndSaveScreenshot(readOnly, QStringLiteral("delivery_man_form_read_only") + suffix);
}

TEST_P(DeliveryLooks, ShiftOrdersBoard)
{
    const PosOrder order = assignedOrder();
    // Orders that aren't for delivery are stored beside the delivery order, one open and one paid
    // an hour before kNow, to fill both tabs.
    stored(Made{.state = "draft", .forDelivery = false});
    stored(Made{.state = "paid", .forDelivery = false, .date = kNow.addSecs(-3600)});
    // Kept in the fixture's own `screen`, so waitIdle() and pendingCard() work on this board as
    // they do on the delivery board.
    screen = std::make_unique<SessionOrdersScreen>(
        DeliveryOrdersScreen::Services{graph.shiftOrdersBoard, graph.shiftOrderActions, graph.currencyFormat,
                                       graph.deliveryMenEditor, graph.deliveryReceipts, printDialogs, graph.printQueue},
        1);
    screen->resize(1000, 760);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    waitIdle();
    ASSERT_NE(pendingCard(*order.id), nullptr);
    pendingCard(*order.id)->setExpanded(true);
    QTest::qWait(50);
    saveScreenshot(*screen, QStringLiteral("shift_orders_board") + suffix);
    screen->tabBar()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("shift_orders_board_completed") + suffix);
    // The three orders are still in the store; only the last argument differs, 4 in place of 1,
    // and the board is pictured empty. The new screen is built before the assignment destroys the
    // old one.
    screen = std::make_unique<SessionOrdersScreen>(
        DeliveryOrdersScreen::Services{graph.shiftOrdersBoard, graph.shiftOrderActions, graph.currencyFormat,
                                       graph.deliveryMenEditor, graph.deliveryReceipts, printDialogs, graph.printQueue},
        4);
    screen->resize(1000, 600);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    waitIdle();
    saveScreenshot(*screen, QStringLiteral("shift_orders_board_empty") + suffix);
}

TEST_P(DeliveryLooks, DeliveryManOrders)
{
    PosOrder order = assignedOrder();
    order.note = QStringLiteral("Ring twice");
    // The note is added by an update after storing, and before the screen is built, so that its
    // first read already includes it.
    orders.updateOrder(*order.id, order);
    stored(Made{.state = "paid", .date = kNow.addDays(-1), .deliveryManId = 9, .deliveryManName = "Sami"});
    DeliveryMan man;
    man.id = 9;
    man.name = QStringLiteral("سامي");
    man.motorcycleNumber = QStringLiteral("ABC 123");
    DeliveryManOrdersScreen his(
        DeliveryManOrdersScreen::Services{graph.deliveryManOrders, graph.deliveryManActions, graph.currencyFormat},
        man);
    his.resize(900, 700);
    his.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&his));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !his.isBusy(); }, 10000));
    // Two orders belong to man 9, but the paid one must not count as pending, which leaves one
    // card.
    ASSERT_EQ(his.pendingCards().size(), 1);
    his.pendingCards()[0]->setExpanded(true);
    QTest::qWait(50);
    saveScreenshot(his, QStringLiteral("delivery_man_orders") + suffix);
    his.tabBar()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    saveScreenshot(his, QStringLiteral("delivery_man_orders_completed") + suffix);
    // The collection's plain question, as the screen asks it.
    his.markAsPaid(his.pendingOrders()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<DeliveryAmountDialog*>(his.openDialog()); }, 5000));
    // Next is pressed without typing, so the amount the dialog opened with is taken over and the
    // confirmation follows.
    QTest::mouseClick(qobject_cast<DeliveryAmountDialog*>(his.openDialog())->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ConfirmationDialog*>(his.openDialog()); }, 5000));
    QTest::qWait(20);
    saveScreenshot(*his.openDialog(), QStringLiteral("delivery_man_mark_paid") + suffix);
    // Declines the question, so the payment isn't confirmed and the dialog is closed before the
    // screen goes out of scope.
    his.openDialog()->reject();
}

TEST_P(DeliveryLooks, DeliveryMenList)
{
    // Adds to the fixture's rows instead of replacing them. The Arabic name and plate are there to
    // show right-to-left text on a card.
    store.appendRecords("partners", {Json{{"id", 12},
                                          {"name", "كريم"},
                                          {"is_contractor", 1},
                                          {"is_active", 1},
                                          {"identity_number", "2990"},
                                          {"motorcycle_number", "س ص 45"},
                                          {"phone", "01012345678"}}});
    signIn({QStringLiteral("pos.access"), QStringLiteral("partners.suppliers")});
    DeliveryMenScreen list(DeliveryMenScreen::Services{
        graph.deliveryMen, graph.deliveryMenEditor, graph.deliveryManOrders, graph.deliveryManActions,
        graph.currencyFormat, FrameServices{graph.users, graph.notifications, graph.versions}});
    list.resize(900, 640);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isBusy(); }, 10000));
    // Three men from the fixture and the one added above make four. The inactive man is listed
    // here, although the assignment chooser leaves him out.
    ASSERT_EQ(list.cards().size(), 4);
    // The cards' layout settles over a few passes of the event loop.
    QTest::qWait(50);
    saveScreenshot(list, QStringLiteral("delivery_men_list") + suffix);
    list.deleteDeliveryMan(list.deliveryMen()[0]);
    ASSERT_NE(list.openDialog(), nullptr);
    QTest::qWait(20);
    saveScreenshot(*list.openDialog(), QStringLiteral("delivery_men_delete") + suffix);
    // Declining keeps the row; the table is emptied directly in the next step instead.
    list.openDialog()->reject();
    store.writeTable("partners", {});
    // The table was changed behind the screen's back, so the list has to be loaded again before
    // the empty state shows.
    list.loadDeliveryMen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isBusy(); }, 10000));
    QTest::qWait(50);
    saveScreenshot(list, QStringLiteral("delivery_men_empty") + suffix);

    signIn({QStringLiteral("pos.access")});
    // A second screen is built after signing in with fewer rights, so access is decided for the
    // new user from the start.
    DeliveryMenScreen denied(DeliveryMenScreen::Services{
        graph.deliveryMen, graph.deliveryMenEditor, graph.deliveryManOrders, graph.deliveryManActions,
        graph.currencyFormat, FrameServices{graph.users, graph.notifications, graph.versions}});
    denied.resize(900, 640);
    denied.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&denied));
    EXPECT_FALSE(denied.allowed());
    QTest::qWait(50);
    saveScreenshot(denied, QStringLiteral("delivery_men_no_access") + suffix);
}

// TEST_P bodies run only through an instantiation; this one runs each of them once per value of
// everyLook(), and lookName supplies the test name's ending.
INSTANTIATE_TEST_SUITE_P(Looks, DeliveryLooks, everyLook(), lookName);

}  // namespace
