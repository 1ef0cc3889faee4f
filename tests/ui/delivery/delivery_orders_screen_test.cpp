/*
 * Drives the delivery board of a session through its filters, collection, editing, cancelling, day
 * picker and tab order. The tests run on the shared fixture directly: they store orders, open the
 * board, act on cards or call its slots, and take each dialog in turn as it becomes visible. After
 * an action they wait until the board is idle, then compare the stored records and the message
 * with what the dialogs were told. A collection passes through method, amount and confirmation,
 * and nothing is written until the last of them is confirmed.
 */
#include "core/accounting/journal_entry_service.h"
#include "core/delivery/delivery_order_actions.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/payment_service.h"
#include "delivery_screen_fixture.h"
#include "support/shown_text.h"
#include "support/tab_order.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

using Made = DeliveryScreenTest::Made;

// Six orders are stored and four are counted, two on each tab, so state and session both decide
// whether an order belongs on the board.
TEST_F(DeliveryScreenTest, ShowsBothTabsWithTheirCountsAndTheActionsOnlyOnPendingCards)
{
    stored(Made{});
    stored(Made{.state = "draft", .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.state = "done"});
    stored(Made{.state = "cancelled"});
    stored(Made{.state = "paid", .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.sessionId = 2});
    open(1);
    EXPECT_EQ(screen->tabBar()->tabText(0), QStringLiteral("For Delivery (2)"));
    EXPECT_EQ(screen->tabBar()->tabText(1), QStringLiteral("Completed (2)"));
    ASSERT_EQ(screen->pendingCards().size(), 2);
    for (DeliveryOrderCard* card : screen->pendingCards()) {
        EXPECT_NE(card->editButton(), nullptr);
        // The payment is collected only once a delivery man is assigned.
        EXPECT_EQ(card->collectButton() != nullptr, card->order().deliveryManId.has_value());
    }
    for (DeliveryOrderCard* card : screen->completedCards()) {
        EXPECT_EQ(card->editButton(), nullptr);
        EXPECT_EQ(card->collectButton(), nullptr);
        // The comparison works both ways: a cancelled order must have the chip and a completed one
        // in another state must not.
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("cancelledChip")) != nullptr,
                  card->order().state == "cancelled");
    }
    // The combo offers every active delivery man after "All".
    EXPECT_EQ(screen->deliveryManBox()->count(), 3);
    // With no filter set there is nothing to clear or to sum up, so both widgets stay hidden.
    EXPECT_FALSE(screen->clearFiltersButton()->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->summaryLine()->isVisibleTo(screen.get()));
}

// The first two orders belong to different men with the same name, so a filter that went by name
// would show two cards instead of one.
TEST_F(DeliveryScreenTest, TheFiltersCountOnlyWhatPassesAndClearFiltersEndsThem)
{
    stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.deliveryManId = 10, .deliveryManName = "Sami"});
    stored(Made{});
    open();
    screen->deliveryManBox()->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which a combo box sends only for a
    // user's choice, so the signal is sent by hand after the index is in place.
    Q_EMIT screen->deliveryManBox()->activated(1);
    waitIdle();
    EXPECT_EQ(screen->pendingCards().size(), 1);
    EXPECT_EQ(screen->tabBar()->tabText(0), QStringLiteral("For Delivery (1)"));
    EXPECT_TRUE(screen->summaryLine()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->summaryLine()->text(), QStringLiteral("Showing 1 for delivery, 0 completed"));
    // The man filter is still set and the day is added to it; none of his orders falls on 1 March,
    // so the board empties.
    screen->setDayFilter(QDate(2026, 3, 1));
    waitIdle();
    EXPECT_EQ(screen->pendingCards().size(), 0);
    QTest::mouseClick(screen->clearFiltersButton(), Qt::LeftButton);
    waitIdle();
    // One press ends both filters: all three orders are back and the combo stands on its first
    // entry again.
    EXPECT_EQ(screen->pendingCards().size(), 3);
    EXPECT_FALSE(screen->clearFiltersButton()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->deliveryManBox()->currentIndex(), 0);
}

TEST_F(DeliveryScreenTest, ACollectionThroughTheThreeDialogsLeavesTheSaleComplete)
{
    // A user who may record what the delivery man brought too little.
    signIn({QStringLiteral("pos.access"), QStringLiteral("pos.financial.all")});
    // Two pieces at 10 make 20, 15% on top gives 23, and the fee of 15 brings the sum due to 38.
    const PosOrder order = stored(Made{.deliveryManId = 10, .deliveryManName = "Sami", .fee = 15});
    open();
    DeliveryOrderCard* card = pendingCard(*order.id);
    ASSERT_NE(card, nullptr);
    card->setExpanded(true);
    QTest::mouseClick(card->collectButton(), Qt::LeftButton);

    auto* methods = dialogOf<DeliveryPaymentMethodDialog>();
    ASSERT_NE(methods, nullptr);
    ASSERT_EQ(methods->methodCards().size(), 2u);  // the inactive Cheque is not offered
    // The method dialog shows the order without the fee, 23.00, while the amount dialog after it
    // proposes the full 38.00.
    EXPECT_TRUE(methods->findChild<QLabel*>(QStringLiteral("orderAmount"))->text().endsWith(QStringLiteral("23.00")));
    QTest::mouseClick(methods->methodCards()[0], Qt::LeftButton);

    auto* amount = dialogOf<DeliveryAmountDialog>();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->amountField()->text(), QStringLiteral("38.00"));
    // A comma, a negative number and an empty field each keep the dialog open, so the confirmation
    // is never reached with an amount that was not understood.
    for (const char* refused : {"35,00", "-1", ""}) {
        amount->amountField()->setText(QString::fromLatin1(refused));
        QTest::mouseClick(amount->nextButton(), Qt::LeftButton);
        EXPECT_TRUE(amount->isVisible()) << refused;
    }
    amount->amountField()->setText(QStringLiteral("35"));
    QTest::mouseClick(amount->nextButton(), Qt::LeftButton);

    auto* confirm = dialogOf<DeliveryPaymentConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->shortfallLine(), nullptr);
    // 38.00 due less 35 brought leaves 3.00.
    EXPECT_TRUE(confirm->shortfallLine()->text().endsWith(QStringLiteral("3.00")));
    EXPECT_EQ(orders.getOrderById(*order.id)->state, QStringLiteral("for_delivery"));  // nothing written yet
    // Less than is due: confirmed only with the shortfall recorded as his.
    ASSERT_NE(confirm->recordShortfallBox(), nullptr);
    // The confirm button waits for the box to be ticked, so a shortfall cannot be passed over
    // unnoticed.
    EXPECT_FALSE(confirm->confirmButton()->isEnabled());
    confirm->recordShortfallBox()->click();
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    waitIdle();

    const PosOrder paid = *orders.getOrderById(*order.id);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    // What was paid and what is owed together make the sum due: 35 + 3 = 38.
    EXPECT_DOUBLE_EQ(paid.amountPaid, 35);
    EXPECT_DOUBLE_EQ(paid.deliveryShortfall, 3);
    // The order has one line, so one product move is expected for it.
    EXPECT_EQ(store.findRecords(ProductMoveService::kTable, "reference_id", *order.id).size(), 1u);
    EXPECT_FALSE(graph.journalEntries.getEntriesByReference(*order.id).empty());
    // Payments are found by the kind of document as well as by its id.
    const auto payments = graph.payments.getPaymentsByReference(QStringLiteral("pos_order"), *order.id);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_DOUBLE_EQ(payments[0].amount, 35);
    const auto bills = store.readTable("purchase_orders");
    ASSERT_EQ(bills.size(), 1u);
    // The single purchase order names man 10, the one assigned, and not the other Sami.
    EXPECT_EQ(bills[0]["partner_id"], 10);
    EXPECT_EQ(snackText(), QStringLiteral("✓ Order paid - Journal entries created"));
    EXPECT_TRUE(screen->pendingCards().empty());
    EXPECT_EQ(screen->completedCards().size(), 1);
}

// Without an active method nothing can be collected: the board says where
// methods are made and asks nothing more.
TEST_F(DeliveryScreenTest, WithoutAnActiveMethodACollectionSaysWhereMethodsAreMade)
{
    const PosOrder order = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    // An empty table replaces the fixture's methods, so not even an inactive one is left.
    store.writeTable("payment_methods", {});
    open();
    // The slot is called directly, so this covers the board's own check and not the state of a
    // button.
    screen->markOrderAsPaid(screen->pendingOrders().front());
    waitIdle();
    // The hint is a separate dialog that openDialog does not report, so null here means that no
    // collection step was started.
    EXPECT_EQ(screen->openDialog(), nullptr);
    auto* hint = screen->findChild<ConfirmationDialog*>(QStringLiteral("paymentMethodsHint"));
    ASSERT_NE(hint, nullptr);
    const QString said = labelsText(*hint);
    EXPECT_TRUE(
        said.contains(QStringLiteral("Payment methods are made under Accounting › Settings › Payment Methods.")))
        << said.toStdString();
    hint->reject();
    EXPECT_EQ(orders.getOrderById(*order.id)->state, QStringLiteral("for_delivery"));
}

// The board still holds the order as pending and lets the user go through all three dialogs. The
// refusal comes when the collection is to be written, from the state stored by then.
TEST_F(DeliveryScreenTest, AStaleBoardsCollectionIsRefusedWithNothingWritten)
{
    const PosOrder order = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 15});
    open();
    // Another board cancels the order after this one has read it.
    actions.cancelOrder(*order.id, QString());
    // Taken after the cancellation, so any later difference in the record could only come from the
    // refused collection.
    const Json before = *store.findRecord("pos_orders", *order.id);
    screen->markOrderAsPaid(screen->pendingOrders().front());
    QTest::mouseClick(dialogOf<DeliveryPaymentMethodDialog>()->methodCards()[0], Qt::LeftButton);
    // The proposed amount is left as it is, so there is no shortfall to record and the
    // confirmation can be pressed straight away.
    QTest::mouseClick(dialogOf<DeliveryAmountDialog>()->nextButton(), Qt::LeftButton);
    QTest::mouseClick(dialogOf<DeliveryPaymentConfirmDialog>()->confirmButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(snackText(), QStringLiteral("Error marking order as paid: ") + DeliveryOrderActions::kNotPending);
    EXPECT_EQ(*store.findRecord("pos_orders", *order.id), before);
    // No payment, journal entry or product move may remain, since a refusal after part of the work
    // would leave the books out of step with the order.
    EXPECT_EQ(store.countRecords("payments"), 0u);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);
    EXPECT_EQ(store.countRecords("product_moves"), 0u);
}

TEST_F(DeliveryScreenTest, EditingAnUnassignedOrderSavesItsAddressAndQuantities)
{
    const PosOrder order = stored(Made{});
    const PosOrder taken = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    open();
    // Calling the slot directly goes past the card's button. An order with a delivery man is
    // refused with a message before a dialog opens.
    screen->editOrder(*orders.getOrderById(*taken.id));
    EXPECT_EQ(screen->openDialog(), nullptr);
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("The delivery man has already been assigned.")));

    DeliveryOrderCard* card = pendingCard(*order.id);
    card->setExpanded(true);
    QTest::mouseClick(card->editButton(), Qt::LeftButton);
    auto* edit = dialogOf<DeliveryEditDialog>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->qtyFields()[0]->text(), QStringLiteral("2"));
    // Unlike the amount field of a collection, a quantity may be typed with a comma: "1,5" is read
    // as 1.5.
    edit->qtyFields()[0]->setText(QStringLiteral("1,5"));
    edit->addressField()->setPlainText(QStringLiteral("4 Tahrir Square"));
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    waitIdle();
    const PosOrder saved = *orders.getOrderById(*order.id);
    EXPECT_DOUBLE_EQ(saved.lines[0].qty, 1.5);
    // The total is worked out again from the new quantity: 1.5 × 10 = 15, and 15% on top makes
    // 17.25.
    EXPECT_DOUBLE_EQ(saved.amountTotal, 17.25);
    EXPECT_EQ(saved.deliveryAddress, QStringLiteral("4 Tahrir Square"));
    EXPECT_EQ(snackText(), QStringLiteral("Order updated successfully"));
}

TEST_F(DeliveryScreenTest, CancellingAnAssignedOrderAsksForAReasonThatJoinsTheNote)
{
    const PosOrder unassigned = stored(Made{});
    const PosOrder order = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    open();
    screen->cancelOrder(screen->pendingOrders().front());  // the assigned order is the newer one
    // The confirmation comes first and the reason after it, because this order has a delivery man.
    auto* confirm = dialogOf<ConfirmationDialog>();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    auto* reason = dialogOf<DeliveryCancelReasonDialog>();
    ASSERT_NE(reason, nullptr);
    reason->reasonField()->setPlainText(QStringLiteral("  Customer left  "));
    QTest::mouseClick(reason->confirmButton(), Qt::LeftButton);
    waitIdle();
    const PosOrder cancelled = *orders.getOrderById(*order.id);
    EXPECT_EQ(cancelled.state, QStringLiteral("cancelled"));
    // The spaces around the reason are trimmed before it is stored in the note.
    EXPECT_EQ(cancelled.note, QStringLiteral("Customer left"));
    EXPECT_EQ(snackText(), QStringLiteral("Order ") + order.name + QStringLiteral(" cancelled"));

    // Without a delivery man the confirmation is enough.
    screen->cancelOrder(*orders.getOrderById(*unassigned.id));
    // The order is finished right after this press; a dialog for a reason would leave it
    // uncancelled and fail the state check.
    QTest::mouseClick(dialogOf<ConfirmationDialog>()->confirmButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(orders.getOrderById(*unassigned.id)->state, QStringLiteral("cancelled"));
    // Cancelled orders stay on the board, under Completed.
    EXPECT_EQ(screen->completedCards().size(), 2);
}

}  // namespace

namespace {

TEST_F(DeliveryScreenTest, TheDayPickerEndsTodayAndAPickedDayFiltersTheBoard)
{
    stored(Made{});
    open();
    QTest::mouseClick(screen->dateButton(), Qt::LeftButton);
    QDialog* picker = nullptr;
    // The assignment keeps the dialog found by the last poll. ASSERT is used because the next line
    // reads from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (picker = screen->openDialog()) && picker->isVisible(); }, 5000));
    auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    // The limit is the fixture's fixed day, not the date of the machine that runs the test.
    EXPECT_EQ(calendar->maximumDate(), kNow.date());
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    calendar->setSelectedDate(QDate(2026, 2, 27));
    picker->accept();
    waitIdle();
    // The button shows day, month and year in that order; 27 February tells them apart, since 27
    // cannot be a month.
    EXPECT_EQ(screen->dateButton()->text(), QStringLiteral("27/02/2026"));
    EXPECT_TRUE(screen->pendingOrders().empty());
    EXPECT_TRUE(screen->clearFiltersButton()->isVisibleTo(screen.get()));
}

TEST_F(DeliveryScreenTest, TabGoesThroughTheBoardInItsOrderWhileBrowsingFilteringAndSelecting)
{
    stored(Made{});
    stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.state = "done"});
    open();
    // Expected is the order of the focus chain by object name, with the scroll area listed under
    // its class name.
    EXPECT_EQ(tabOrderOf(screen.get()), (QStringList{"backButton", "refreshButton", "selectButton", "deliveryTabs",
                                                     "deliveryManFilter", "dateFilter", "QScrollArea"}));
    // With a filter set, the clear button joins the chain between back and refresh.
    screen->setDeliveryManFilter(9);
    waitIdle();
    EXPECT_EQ(tabOrderOf(screen.get()),
              (QStringList{"backButton", "clearFiltersButton", "refreshButton", "selectButton", "deliveryTabs",
                           "deliveryManFilter", "dateFilter", "QScrollArea"}));
    // While selecting, the clear and refresh buttons leave the chain even though the filter is
    // still set, and the select-all box and the assign button are reached last, after the cards.
    screen->setSelecting(true);
    screen->toggleSelected(*screen->pendingOrders().front().id);
    EXPECT_EQ(tabOrderOf(screen.get()),
              (QStringList{"backButton", "selectButton", "deliveryTabs", "deliveryManFilter", "dateFilter",
                           "QScrollArea", "selectAllBox", "batchAssignButton"}));
}

}  // namespace
