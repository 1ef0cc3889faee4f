/*
 * Drives the delivery orders board through giving an order to a delivery man and checks both what
 * the screen shows and what the order store then holds. The usual path is a click on a card's
 * assign button, a chooser dialog, then a receipt; the batch path goes from ticked orders to one
 * chooser and ends in a message alone. Dialogs open and reads finish asynchronously, so the tests
 * wait for each before touching it. Writes made straight to the order store after the board has
 * opened play the part of another till, leaving the board with outdated cards.
 */
#include "delivery_screen_fixture.h"
#include "ui/delivery/delivery_man_chooser_dialog.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_receipt_dialog.h"
#include "ui/delivery/delivery_screen_hooks.h"
#include "ui/delivery/delivery_select_row.h"
#include "ui/partners/form_field.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using Made = DeliveryScreenTest::Made;

// Adds a signed-in user, a board inside a navigator and dialog lookup for a board other than the
// fixture's own `screen`. Tests that need no page pushed on top use open() and `screen`; the one
// that reaches the form page uses openInNavigator().
class DeliveryAssignmentScreenTest : public DeliveryScreenTest {
public:
    void SetUp() override
    {
        DeliveryScreenTest::SetUp();
        // The second permission matters for the test that adds a delivery man through the form,
        // since a user without it gets that form read-only.
        signIn({QStringLiteral("pos.access"), QStringLiteral("partners.suppliers")});
    }
    void TearDown() override
    {
        // The hook is set on DeliveryScreenHooks and not on a screen, so it would outlive the
        // test. The one installed below captures a local counter by reference, which would dangle
        // if a later test called it.
        DeliveryScreenHooks::setAddServiceManDialog({});
        DeliveryScreenTest::TearDown();
    }

    // The board as the top page of a navigator, as the program shows it.
    Navigator* openInNavigator()
    {
        navigator = std::make_unique<Navigator>();
        navigator->resize(900, 700);
        navigator->show();
        auto* board = new DeliveryOrdersScreen(services(), std::nullopt);
        board->setReceiptDelay(0);
        navigator->push(board);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
        // A QPointer becomes null if the board is destroyed, so the fixture keeps no dangling
        // pointer to a page the navigator shows.
        boardInNavigator = board;
        // Both flags must clear before cards are looked up. EXPECT is used because gtest's ASSERT
        // macros return without a value and so don't compile in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !board->isBusy() && !board->isLoading(); }, 10000));
        return navigator.get();
    }

    // Finds the pending card by order id and expands it before asking for its button, which must
    // exist by then. A failed ASSERT or FAIL leaves just this helper and the calling test runs on,
    // so callers check the dialog they expect next.
    void clickAssign(DeliveryOrdersScreen& board, long long id)
    {
        for (DeliveryOrderCard* card : board.pendingCards()) {
            if (card->order().id != id) continue;
            card->setExpanded(true);
            ASSERT_NE(card->assignButton(), nullptr);
            QTest::mouseClick(card->assignButton(), Qt::LeftButton);
            return;
        }
        FAIL() << "no card of order " << id;
    }

    template <typename Dialog>
    Dialog* dialogOn(DeliveryOrdersScreen& board)
    {
        Dialog* found = nullptr;
        // Each poll casts the board's current dialog again, so a dialog of another type, such as
        // one still closing, gives null and the wait goes on. After five seconds a failure is
        // recorded and `found` is returned as it stands, hence the null checks in the callers.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (found = qobject_cast<Dialog*>(board.openDialog())) && found->isVisible(); }, 5000));
        return found;
    }

    // As members of the derived class, these are destroyed before the base fixture's members,
    // which supply the services the board was built with.
    std::unique_ptr<Navigator> navigator;
    QPointer<DeliveryOrdersScreen> boardInNavigator;
};

TEST_F(DeliveryAssignmentScreenTest, ChoosingADeliveryManAssignsTheOrderAndOpensItsReceipt)
{
    const PosOrder order = stored(Made{.fee = 15});
    open();
    // The order id is an optional filled in by storing, so it can be dereferenced here.
    clickAssign(*screen, *order.id);
    auto* chooser = dialogOf<DeliveryManChooserDialog>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Assign Service Provider"));
    ASSERT_EQ(chooser->entries().size(), 2u);  // Sami and the second Sami; Omar is inactive
    EXPECT_TRUE(chooser->entries()[0]->text().contains(QStringLiteral("ABC 123")));
    QTest::mouseClick(chooser->entries()[0], Qt::LeftButton);

    auto* receipt = dialogOf<DeliveryReceiptDialog>();
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->assignment().deliveryManName, QStringLiteral("Sami"));
    EXPECT_EQ(receipt->assignment().motorcycleNumber, QStringLiteral("ABC 123"));
    EXPECT_EQ(receipt->assignment().deliveryManPhone, QStringLiteral("0100"));
    EXPECT_DOUBLE_EQ(receipt->assignment().deliveryFee, 15);
    // The receipt carries the order as it is after the assignment, so man 9 must already be in its
    // copy.
    EXPECT_EQ(receipt->assignment().order.deliveryManId, 9);
    // Read afresh from the store, because `order` is the copy taken before the assignment and
    // still has no man.
    const PosOrder now = *orders.getOrderById(*order.id);
    EXPECT_EQ(now.deliveryManId, 9);
    EXPECT_EQ(now.deliveryManName, QStringLiteral("Sami"));
    EXPECT_EQ(now.state, QStringLiteral("for_delivery"));
    EXPECT_EQ(snackText(), QStringLiteral("✓ Sami assigned to order ") + order.name);
    // The board must be idle before the card is looked up, so that the card reflects the assigned
    // order and not the earlier read.
    waitIdle();
    DeliveryOrderCard* card = pendingCard(*order.id);
    ASSERT_NE(card, nullptr);
    // An assigned order stays pending: its button now offers a reassignment, and a collect button
    // has appeared.
    EXPECT_EQ(card->assignButton()->text(), QStringLiteral("Reassign Service Provider"));
    EXPECT_NE(card->collectButton(), nullptr);
}

TEST_F(DeliveryAssignmentScreenTest, AnAssignmentTheStoreRefusesSaysWhyAndOpensNoReceipt)
{
    const PosOrder order = stored(Made{});
    open();
    // Cancelled at another till meanwhile.
    PosOrder cancelled = *orders.getOrderById(*order.id);
    cancelled.state = QStringLiteral("cancelled");
    // Written after open(), so the board still shows the order as pending and lets the user choose
    // a man. The refusal therefore has to come from the assignment itself, not from a missing
    // card.
    orders.updateOrder(*order.id, cancelled);
    clickAssign(*screen, *order.id);
    auto* chooser = dialogOf<DeliveryManChooserDialog>();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->entries()[0], Qt::LeftButton);
    waitIdle();
    // Gives a receipt opened by mistake a few turns of the event loop to appear; without the pause
    // the check for its absence could pass too early.
    QTest::qWait(20);
    // Just the prefix is compared, since the reason that follows comes from the refusal.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error assigning delivery man: ")));
    EXPECT_EQ(qobject_cast<DeliveryReceiptDialog*>(screen->openDialog()), nullptr);
    EXPECT_FALSE(orders.getOrderById(*order.id)->deliveryManId.has_value());
}

TEST_F(DeliveryAssignmentScreenTest, WithoutDeliveryMenTheFormAddsOneAndTheChooserOffersHim)
{
    // Replaces the whole partners table with one customer, which leaves nobody to deliver. It has
    // to happen before the board opens and reads its delivery men.
    store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}, {"is_customer", 1}}});
    const PosOrder order = stored(Made{});
    openInNavigator();
    DeliveryOrdersScreen& board = *boardInNavigator;
    clickAssign(board, *order.id);
    auto* ask = dialogOn<ConfirmationDialog>(board);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->objectName(), QStringLiteral("noDeliveryMenDialog"));
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);

    DeliveryManFormScreen* form = nullptr;
    // The form arrives as a page on the navigator, not as a dialog of the board, so the top page
    // is polled until it casts to the form.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (form = qobject_cast<DeliveryManFormScreen*>(navigator->top())); }, 5000));
    // Typed in lower case on purpose: the chooser must later show the name as "Hany Adel" and the
    // motorcycle number as "XYZ 9", as the save rewrites them.
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("hany adel"));
    QTest::keyClicks(form->identityNumberField()->lineEdit(), QStringLiteral("29907"));
    QTest::keyClicks(form->motorcycleNumberField()->lineEdit(), QStringLiteral("xyz 9"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);

    // Saving leads back to the board, which opens the chooser for the order that was being
    // assigned, without a second click on its card.
    auto* chooser = dialogOn<DeliveryManChooserDialog>(board);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(navigator->top(), &board);
    ASSERT_EQ(chooser->entries().size(), 1u);
    EXPECT_TRUE(chooser->entries()[0]->text().contains(QStringLiteral("Hany Adel")));
    EXPECT_TRUE(chooser->entries()[0]->text().contains(QStringLiteral("XYZ 9")));
    QTest::mouseClick(chooser->entries()[0], Qt::LeftButton);
    // Waiting for the receipt first gives the assignment time to finish before the store is read.
    ASSERT_NE(dialogOn<DeliveryReceiptDialog>(board), nullptr);
    EXPECT_EQ(orders.getOrderById(*order.id)->deliveryManName, QStringLiteral("Hany Adel"));
}

TEST_F(DeliveryAssignmentScreenTest, OnAnEnrolledTillTheCloudsNewServiceManIsAssignedAtOnce)
{
    // Set before open(), because the screen is checked for enrolment as soon as it has opened.
    enrolled = true;
    const PosOrder order = stored(Made{});
    int asked = 0;
    // Stands in for the add dialog and answers at once through `done`, within the same call. Man
    // 777 is in neither the local table nor the chooser, so an assignment to him can only have
    // come from this callback.
    DeliveryScreenHooks::setAddServiceManDialog([&](QWidget*, DeliveryScreenHooks::ServiceManDone done) {
        ++asked;
        DeliveryMan man;
        man.id = 777;
        man.name = QStringLiteral("Tarek");
        man.phone = QStringLiteral("0177");
        man.isActive = true;
        done(man);
    });
    open();
    ASSERT_TRUE(screen->isEnrolled());
    clickAssign(*screen, *order.id);
    auto* chooser = dialogOf<DeliveryManChooserDialog>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->entries().size(), 2u);  // the cloud's Karim and the nameless one
    QTest::mouseClick(chooser->addButton(), Qt::LeftButton);

    // No second chooser is expected here, unlike on a till that isn't enrolled: the man handed to
    // `done` goes straight to the order.
    auto* receipt = dialogOf<DeliveryReceiptDialog>();
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(receipt->assignment().deliveryManName, QStringLiteral("Tarek"));
    EXPECT_EQ(orders.getOrderById(*order.id)->deliveryManId, 777);
    // Not read again for him: the board's list is as it was.
    EXPECT_EQ(screen->deliveryMen().size(), 2u);
}

// Four orders are selected, the day filter hides one and another is cancelled in the store, so 4 -
// 1 - 1 = 2 are assigned. Hidden orders keep their place in the selection but are left out of the
// batch.
TEST_F(DeliveryAssignmentScreenTest, ABatchOverAFilteredBoardAssignsOnlyTheShownSelectedOrders)
{
    const PosOrder today1 = stored(Made{});
    const PosOrder today2 = stored(Made{});
    const PosOrder stale = stored(Made{});
    const PosOrder yesterday = stored(Made{.date = kNow.addDays(-1)});
    open();
    QTest::mouseClick(screen->selectButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->isSelecting());
    EXPECT_FALSE(screen->refreshButton()->isVisibleTo(screen.get()));
    ASSERT_EQ(screen->selectRows().size(), 4);
    // Select every order, then filter yesterday's away.
    QTest::mouseClick(screen->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(screen->selection().size(), 4u);
    // U+200E is the invisible left-to-right mark; it is removed so that the visible text alone is
    // compared.
    EXPECT_EQ(screen->selectAllCount()->text().remove(QChar(0x200E)), QStringLiteral("4 / 4"));
    screen->setDayFilter(kNow.date());
    waitIdle();
    EXPECT_EQ(screen->selectRows().size(), 3);
    EXPECT_EQ(screen->selection().size(), 4u);  // a read keeps the selection
    EXPECT_TRUE(screen->batchButton()->isVisibleTo(screen.get()));
    // One of them is cancelled elsewhere before the batch runs.
    PosOrder cancelled = *orders.getOrderById(*stale.id);
    cancelled.state = QStringLiteral("cancelled");
    // The board isn't read again after this, so the cancelled order is still shown and selected
    // when the batch starts.
    orders.updateOrder(*stale.id, cancelled);

    QTest::mouseClick(screen->batchButton(), Qt::LeftButton);
    auto* chooser = dialogOf<DeliveryManChooserDialog>();
    ASSERT_NE(chooser, nullptr);
    // The title counts the whole selection, including the order hidden by the filter, so it says 4
    // although two will be assigned.
    EXPECT_EQ(BidiText::withoutMarks(chooser->windowTitle()), QStringLiteral("Assign Service Provider (4 orders)"));
    // The second entry has the same name as the first, so the message can't tell them apart; the
    // stored id 10 can.
    QTest::mouseClick(chooser->entries()[1], Qt::LeftButton);
    // The plural "orders" marks the message of a finished batch. Waiting for idle afterwards lets
    // the board's own refresh end before the store and the selection are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText().contains(QStringLiteral("orders")); }, 10000));
    waitIdle();

    EXPECT_EQ(snackText(), QStringLiteral("✓ Sami assigned to 2 orders"));
    EXPECT_EQ(orders.getOrderById(*today1.id)->deliveryManId, 10);
    EXPECT_EQ(orders.getOrderById(*today2.id)->deliveryManId, 10);
    // The refused order is passed over and the rest of the batch still goes through.
    EXPECT_FALSE(orders.getOrderById(*stale.id)->deliveryManId.has_value());
    EXPECT_FALSE(orders.getOrderById(*yesterday.id)->deliveryManId.has_value());
    EXPECT_FALSE(screen->isSelecting());
    EXPECT_TRUE(screen->selection().empty());
    // A batch ends with its message and opens no receipt, unlike a single assignment.
    EXPECT_EQ(qobject_cast<DeliveryReceiptDialog*>(screen->openDialog()), nullptr);
}

TEST_F(DeliveryAssignmentScreenTest, WithoutDeliveryMenTheBatchOnlyWarns)
{
    store.writeTable("partners", {});
    const PosOrder order = stored(Made{});
    open();
    screen->setSelecting(true);
    screen->toggleSelected(*order.id);
    QTest::mouseClick(screen->batchButton(), Qt::LeftButton);
    // Checked right after the click with no wait, so the warning has to come from the click
    // itself. With nobody to choose, the batch doesn't offer the form as a single assignment does.
    EXPECT_EQ(snackText(), QStringLiteral("⚠️ No active delivery men available"));
    EXPECT_EQ(screen->openDialog(), nullptr);
    // The back arrow leaves selection mode and empties the selection.
    screen->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    EXPECT_FALSE(screen->isSelecting());
    EXPECT_TRUE(screen->selection().empty());
}

}  // namespace
