/*
 * Drives the orders board of a single shift through its widgets, over orders and partners stored
 * by the delivery fixture. openShift() puts the board into the inherited screen pointer, so the
 * fixture's helpers for waiting, cards, dialogs and snack text work on it unchanged. Orders are
 * stored before the board is opened, so that its first read finds them.
 */
#include "ui/delivery/session_orders_screen.h"
#include "delivery_screen_fixture.h"
#include "ui/delivery/delivery_man_chooser_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/delivery/delivery_receipt_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

using Made = DeliveryScreenTest::Made;

class SessionOrdersScreenTest : public DeliveryScreenTest {
public:
    // Builds the board on the shift's own order services, where open() takes the fixture's board
    // and actions. The inherited pointer owns it, so the returned reference is good until that
    // pointer is reset, at the latest in TearDown().
    SessionOrdersScreen& openShift(long long sessionId)
    {
        DeliveryOrdersScreen::Services shift{graph.shiftOrdersBoard,  graph.shiftOrderActions, graph.currencyFormat,
                                             graph.deliveryMenEditor, graph.deliveryReceipts,  printDialogs,
                                             graph.printQueue};
        auto* board = new SessionOrdersScreen(shift, sessionId);
        screen.reset(board);
        screen->setReceiptDelay(0);
        screen->resize(900, 700);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        waitIdle();
        return *board;
    }
    // Sorted, so that the result does not hang on the order in which the labels were made.
    QStringList emptyTexts() const
    {
        QStringList texts;
        for (QLabel* line : screen->findChildren<QLabel*>(QStringLiteral("emptyText"))) texts << line->text();
        texts.sort();
        return texts;
    }
};

TEST_F(SessionOrdersScreenTest, ListsEveryOrderOfTheShiftWithTheActionsOnEveryPendingOne)
{
    // Of these four orders two are expected: the draft as pending and the paid sale as completed,
    // though neither is for delivery. The done order counts in neither tab, and the last one
    // belongs to shift 2.
    const PosOrder draft = stored(Made{.state = "draft", .forDelivery = false});
    const PosOrder sale = stored(Made{.state = "paid", .forDelivery = false});
    stored(Made{.state = "done"});
    stored(Made{.state = "draft", .forDelivery = false, .sessionId = 2});
    openShift(1);
    EXPECT_EQ(screen->tabBar()->tabText(0), QStringLiteral("Pending (1)"));
    EXPECT_EQ(screen->tabBar()->tabText(1), QStringLiteral("Completed (1)"));
    EXPECT_FALSE(screen->selectButton()->isVisibleTo(screen.get()));
    DeliveryOrderCard* card = pendingCard(*draft.id);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->editButton(), nullptr);
    ASSERT_NE(card->cancelButton(), nullptr);
    ASSERT_NE(card->assignButton(), nullptr);
    // Collecting is not offered until a delivery man is assigned.
    EXPECT_EQ(card->collectButton(), nullptr);
    ASSERT_EQ(screen->completedCards().size(), 1);
    EXPECT_EQ(screen->completedCards()[0]->order().id, sale.id);

    // Assigned through the chooser, the draft can be collected, with every active method.
    card->setExpanded(true);
    QTest::mouseClick(card->assignButton(), Qt::LeftButton);
    auto* chooser = dialogOf<DeliveryManChooserDialog>();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->entries()[0], Qt::LeftButton);
    auto* receipt = dialogOf<DeliveryReceiptDialog>();
    ASSERT_NE(receipt, nullptr);
    // Turning the receipt down does not undo the assignment: man 9, the chooser's first entry,
    // stays stored.
    receipt->reject();
    waitIdle();
    EXPECT_EQ(orders.getOrderById(*draft.id)->deliveryManId, 9);
    // The method lists config 8 while the branch is set to 5, and it is still offered: the configs
    // do not narrow the choice here.
    store.writeTable("payment_methods",
                     {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}, {"config_ids", {8}}}});
    graph.settings.setBranchPosConfigId(5);
    // Looked up again, as the earlier pointer dates from before the assignment was shown.
    card = pendingCard(*draft.id);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->collectButton(), nullptr);
    card->setExpanded(true);
    QTest::mouseClick(card->collectButton(), Qt::LeftButton);
    auto* methods = dialogOf<DeliveryPaymentMethodDialog>();
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->methodCards().size(), 1u);
    methods->reject();
}

TEST_F(SessionOrdersScreenTest, SaysPendingInEnglishInEveryLanguage)
{
    // Set before the board is built, so that its texts are made under Arabic.
    scope.setLocale(QLocale(QStringLiteral("ar")));
    openShift(1);
    EXPECT_EQ(screen->tabBar()->tabText(0), QStringLiteral("Pending (0)"));
    EXPECT_EQ(emptyTexts(), (QStringList{QStringLiteral("No completed orders"), QStringLiteral("No pending orders")}));
}

TEST_F(SessionOrdersScreenTest, AContractorOfAnotherKindOfPhoneFailsTheLoad)
{
    stored(Made{.state = "draft", .forDelivery = false});
    // The phone is a number where a text is expected. This one partner fails the whole load, so
    // the stored draft is not shown either.
    store.appendRecords("partners",
                        {Json{{"id", 20}, {"name", "Hany"}, {"is_contractor", 1}, {"is_active", 1}, {"phone", 100}}});
    openShift(1);
    EXPECT_TRUE(screen->pendingCards().empty());
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error loading data: "))) << snackText().toStdString();
    // Mended, the next read shows the shift.
    store.writeTable("partners",
                     {Json{{"id", 20}, {"name", "Hany"}, {"is_contractor", 1}, {"is_active", 1}, {"phone", ""}}});
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(screen->pendingCards().size(), 1);
    ASSERT_EQ(screen->deliveryMen().size(), 1u);
    // QString compares null and empty as equal, so either passes.
    EXPECT_EQ(screen->deliveryMen()[0].phone, QString());
}

}  // namespace
