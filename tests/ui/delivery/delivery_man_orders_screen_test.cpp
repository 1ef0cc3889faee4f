/*
 * Opens the page of a single delivery man on stored orders and checks what it lists and how a cash
 * collection runs. A test stores its orders first, then opens the page through the fixture, which
 * waits for the load to end, and only then reads cards or walks the dialogs. After a collection
 * the order is read back from the store, so the page's message alone does not pass a test. A
 * change of rights through signIn is followed by opening the page anew.
 */
#include "ui/delivery/delivery_man_orders_screen.h"
#include "core/accounting/journal_entry_service.h"
#include "delivery_screen_fixture.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_order_card.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

using Made = DeliveryScreenTest::Made;

class DeliveryManOrdersScreenTest : public DeliveryScreenTest {
public:
    std::unique_ptr<DeliveryManOrdersScreen> manScreen;

    // The page is built on services taken from graph, so it is destroyed before the base fixture
    // starts its own teardown.
    void TearDown() override
    {
        manScreen.reset();
        DeliveryScreenTest::TearDown();
    }

    // Assigning manScreen destroys an earlier page, so pointers to its cards must not be used
    // after a second call. The checks inside are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    DeliveryManOrdersScreen& openMan(long long id = 9)
    {
        DeliveryMan man;
        man.id = id;
        man.name = QStringLiteral("Sami");
        man.motorcycleNumber = QStringLiteral("ABC 123");
        manScreen = std::make_unique<DeliveryManOrdersScreen>(
            DeliveryManOrdersScreen::Services{graph.deliveryManOrders, graph.deliveryManActions, graph.currencyFormat},
            man);
        manScreen->resize(900, 700);
        manScreen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(manScreen.get()));
        waitMan();
        return *manScreen;
    }
    void waitMan()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manScreen->isBusy(); }, 10000));
        // Events still queued when the busy flag falls are handled here, before a test reads the
        // page.
        QCoreApplication::processEvents();
    }
    template <typename Dialog>
    Dialog* manDialog()
    {
        Dialog* found = nullptr;
        // The assignment inside the condition keeps the dialog of the last poll. A dialog of
        // another type casts to null and the wait goes on, so a previous step's dialog is not
        // taken for the next one. After a timeout the result may be null, which callers check.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (found = qobject_cast<Dialog*>(manScreen->openDialog())) && found->isVisible(); }, 5000));
        return found;
    }
    QString manSnack() const
    {
        SnackBar* bar = SnackBar::current(manScreen.get());
        return bar ? bar->text() : QString();
    }
};

// Five orders are stored and two are shown: his order out and his paid one. His cancelled and
// draft orders are left out, and so is the order of man 10, who is also called Sami, which shows
// that orders are matched by id and not by name.
TEST_F(DeliveryManOrdersScreenTest, ShowsHisOrdersOutAndPaidWithWholeQuantities)
{
    Made out{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 7};
    out.lines = {line(1.5, 10)};
    const PosOrder pending = stored(out);
    stored(Made{.state = "paid", .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.state = "cancelled", .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.state = "draft", .deliveryManId = 9, .deliveryManName = "Sami"});
    stored(Made{.deliveryManId = 10, .deliveryManName = "Sami"});
    openMan();
    EXPECT_EQ(manScreen->tabBar()->tabText(0), QStringLiteral("For Delivery (1)"));
    EXPECT_EQ(manScreen->tabBar()->tabText(1), QStringLiteral("Completed (1)"));
    ASSERT_EQ(manScreen->pendingCards().size(), 1);
    DeliveryOrderCard* card = manScreen->pendingCards()[0];
    EXPECT_EQ(card->order().id, pending.id);
    ASSERT_NE(card->collectButton(), nullptr);
    EXPECT_EQ(card->editButton(), nullptr);
    // The quantity 1.5 is shown as 1x, but the amount checked next still counts the half: 1.5 × 10
    // is 15, and 15% on top makes 17.25.
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("lineText"))->text(), QStringLiteral("1x Falafel wrap"));
    // The card's amount leaves the fee out.
    EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("orderAmount"))->text().endsWith(QStringLiteral("17.25")));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("orderDate"))->text(), QStringLiteral("📅 02/03/2026 12:00"));
    EXPECT_EQ(manScreen->completedCards()[0]->collectButton(), nullptr);
}

// 30.00 is due. Nothing collected is confirmed only with the shortfall
// recorded as his, which only a user who may collect debts can tick.
TEST_F(DeliveryManOrdersScreenTest, NothingCollectedIsConfirmedOnlyWithTheShortfallRecordedAsOwed)
{
    // The default goods come to 23.00 and the fee of 7 makes the 30.00 that is due.
    const PosOrder order = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 7});
    // Opens the page afresh and goes as far as the confirmation with 0 entered. It runs once for
    // each user, so the second page is built after the new rights are in place.
    const auto askNothingCollected = [&]() -> DeliveryPaymentConfirmDialog* {
        openMan();
        DeliveryOrderCard* card = manScreen->pendingCards()[0];
        card->setExpanded(true);
        QTest::mouseClick(card->collectButton(), Qt::LeftButton);
        auto* amount = manDialog<DeliveryAmountDialog>();
        // A null result is passed on, so that the ASSERT_NE after the call stops the test.
        if (!amount) return nullptr;
        EXPECT_EQ(amount->amountField()->text(), QStringLiteral("30.00"));
        amount->amountField()->setText(QStringLiteral("0"));
        QTest::mouseClick(amount->nextButton(), Qt::LeftButton);
        return manDialog<DeliveryPaymentConfirmDialog>();
    };

    // Without the right the shortfall cannot be recorded, nor the order confirmed.
    DeliveryPaymentConfirmDialog* confirm = askNothingCollected();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(
        confirm->findChild<QLabel*>(QStringLiteral("belowAmountDue"))->text().contains(QStringLiteral("30.00")));
    ASSERT_NE(confirm->recordShortfallBox(), nullptr);
    EXPECT_FALSE(confirm->recordShortfallBox()->isEnabled());
    EXPECT_FALSE(confirm->confirmButton()->isEnabled());
    confirm->reject();
    EXPECT_EQ(orders.getOrderById(*order.id)->state, QStringLiteral("for_delivery"));

    signIn({QStringLiteral("pos.access"), QStringLiteral("pos.financial.debts")});
    confirm = askNothingCollected();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->recordShortfallBox()->isEnabled());
    confirm->recordShortfallBox()->setFocus();
    QTest::keyClick(confirm->recordShortfallBox(), Qt::Key_Space);
    ASSERT_TRUE(confirm->confirmButton()->isEnabled());
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    waitMan();

    const PosOrder paid = *orders.getOrderById(*order.id);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    // A collection of nothing still leaves one Cash payment, of 0, and the shortfall carries the
    // whole 30.
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, QStringLiteral("Cash"));
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 0);
    EXPECT_DOUBLE_EQ(paid.deliveryShortfall, 30);
    EXPECT_FALSE(graph.journalEntries.getEntriesByReference(*order.id).empty());
    EXPECT_EQ(manSnack(), QStringLiteral("✓ Order paid - Journal entries created"));
    EXPECT_EQ(manScreen->tabBar()->tabText(0), QStringLiteral("For Delivery (0)"));
    EXPECT_EQ(manScreen->tabBar()->tabText(1), QStringLiteral("Completed (1)"));
}

TEST_F(DeliveryManOrdersScreenTest, WithoutAnActiveCashMethodNothingIsAsked)
{
    const PosOrder order = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    // Card stays active, so a method does exist; what is missing is an active one of type cash,
    // which this page needs.
    store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 0}},
                                         Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}}});
    openMan();
    manScreen->markAsPaid(manScreen->pendingOrders()[0]);
    waitMan();
    // The hint is not reported by openDialog, so it is looked up by its object name below.
    EXPECT_EQ(manScreen->openDialog(), nullptr);
    // It says what is missing and where methods are made.
    auto* hint = manScreen->findChild<ConfirmationDialog*>(QStringLiteral("paymentMethodsHint"));
    ASSERT_NE(hint, nullptr);
    QString said;
    // The labels' texts are joined, so the check does not depend on which label holds the
    // sentence.
    for (QLabel* l : hint->findChildren<QLabel*>()) said += l->text();
    EXPECT_TRUE(
        said.contains("There is no active cash payment method. Payment methods are made under Accounting › "
                      "Settings › Payment Methods."))
        << said.toStdString();
    hint->reject();
    EXPECT_EQ(orders.getOrderById(*order.id)->state, QStringLiteral("for_delivery"));
}

}  // namespace
