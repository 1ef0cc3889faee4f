/*
 * Runs the closing of a shift from the till, answering the flow's dialogs by clicks and keys. The
 * shift and its orders are stored before the flow starts, because they decide what it opens first:
 * a refusal for pending deliveries, a question for parked orders with goods, otherwise the cash
 * count. The flow then ends in one of two signals: closed, with the shift stored as closed, or
 * stayed, with the shift still open. The tests wait for that signal and then read the shift again
 * from the store.
 */
#include "ui/till/close_shift_flow.h"
#include "core/shell/shell_services.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/users_services.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/till/close_session_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class CloseShiftFlowTest : public ShiftsTestOf<UsersServices, ShellServices> {
protected:
    Navigator navigator;
    QWidget* till = new QWidget;

    void SetUp() override
    {
        ShiftsTestOf::SetUp();
        storePaymentMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}});
        // A label registered under the screen's name; its object name lets the closing test
        // recognise the body of the frame that the flow opens.
        MenuScreens::registerScreen("SessionSelectionScreen", [] {
            auto* screen = new QLabel("shift selection");
            screen->setObjectName("sessionSelection");
            return screen;
        });
        // Lies under the till, so the navigator still has a screen beneath when the till is left.
        navigator.push(new QLabel("launcher"));
        navigator.push(till);
        navigator.resize(1000, 700);
        navigator.show();
    }
    void TearDown() override
    {
        // The registry is not part of the fixture and would keep the label's factory for later
        // tests; an empty one overwrites it.
        MenuScreens::registerScreen("SessionSelectionScreen", {});
        ShiftsTestOf::TearDown();
    }

    // The tests connect to closed and stayed only after this returns. That works because the flow
    // first waits for an answer to a dialog; a signal sent from within start() would be missed.
    CloseShiftFlow* startFlow()
    {
        auto* flow =
            new CloseShiftFlow(till, *sessions, orders, FrameServices{graph.users, graph.notifications, graph.versions},
                               graph.currencyFormat);
        flow->start();
        return flow;
    }
};

}  // namespace

TEST_F(CloseShiftFlowTest, AMatchingCountClosesTheShiftAndLeavesTheTill)
{
    const long long id = sessions->createSession(newShift(100));
    storeOrder(id, "paid", 150, {{"Cash", 150}});
    CloseShiftFlow* flow = startFlow();
    bool closed = false;
    QObject::connect(flow, &CloseShiftFlow::closed, [&] { closed = true; });
    CloseSessionDialog* dialog = flow->closeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
    // Equals the opening 100 plus the 150 taken in cash, hence the difference of 0 below.
    dialog->closingCashField()->setText("250");
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));

    // Fetched anew by its id, so the checks see what was stored and not what the dialog shows.
    const PosSession shift = *sessions->getSessionById(id);
    EXPECT_EQ(shift.state, "closed");
    EXPECT_EQ(shift.cashRegisterBalanceEnd, 250.0);
    EXPECT_EQ(shift.cashRegisterDifference, 0.0);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Sessions");
    EXPECT_EQ(frame->applicationId(), "pos_app");
    EXPECT_EQ(frame->body()->objectName(), "sessionSelection");
    // Looked up on the navigator, which stays when the till's screen gives way to the session
    // list.
    ASSERT_NE(SnackBar::current(&navigator), nullptr);
    EXPECT_EQ(SnackBar::current(&navigator)->text(), "Session closed successfully");
}

TEST_F(CloseShiftFlowTest, PendingDeliveriesRefuseTheClose)
{
    const long long id = sessions->createSession(newShift(100));
    // Built by hand, since it has to carry both the delivery state and the delivery flag.
    PosOrder delivery;
    delivery.name = "D-1";
    delivery.sessionId = id;
    delivery.dateOrder = kNow;
    delivery.state = "for_delivery";
    delivery.forDelivery = true;
    orders.createOrder(delivery);

    CloseShiftFlow* flow = startFlow();
    bool stayed = false;
    QObject::connect(flow, &CloseShiftFlow::stayed, [&] { stayed = true; });
    // The refusal takes the place of the count dialog, and it is there as soon as start() returns.
    EXPECT_EQ(flow->closeDialog(), nullptr);
    QDialog* refusal = flow->refusalDialog();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->findChild<QLabel*>("pendingMessage")->text(), "There are 1 delivery orders still in progress.");
    QTest::mouseClick(refusal->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayed; }, 5000));
    EXPECT_TRUE(sessions->getSessionById(id)->isOpen());
    EXPECT_EQ(navigator.top(), till);
}

TEST_F(CloseShiftFlowTest, CancellingTheDialogKeepsTheShiftOpen)
{
    const long long id = sessions->createSession(newShift(100));
    CloseShiftFlow* flow = startFlow();
    bool stayed = false;
    QObject::connect(flow, &CloseShiftFlow::stayed, [&] { stayed = true; });
    ASSERT_NE(flow->closeDialog(), nullptr);
    // Clicked without waiting for the dialog to load, so leaving has to work while it may still be
    // reading.
    QTest::mouseClick(flow->closeDialog()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayed; }, 5000));
    EXPECT_TRUE(sessions->getSessionById(id)->isOpen());
    EXPECT_EQ(navigator.top(), till);
}

// The close names the parked orders that hold goods; Enter carries them into
// the next session, whose drafts they become; Escape leaves the shift open.
TEST_F(CloseShiftFlowTest, ParkedOrdersWithGoodsAreNamedAndCarriedIntoTheNextSession)
{
    const long long id = sessions->createSession(newShift(100));
    const long long tea = storeOrder(id, "draft", 8, {}, {line(1, "Tea", 2, 8)});
    // A draft without lines holds no goods. It is left out of the question, which is why the list
    // below counts 1 and not 2.
    storeOrder(id, "draft", 0, {});

    // Escape: nothing is closed, nothing carried.
    CloseShiftFlow* flow = startFlow();
    bool stayed = false;
    QObject::connect(flow, &CloseShiftFlow::stayed, [&] { stayed = true; });
    ASSERT_NE(flow->parkedDialog(), nullptr);
    EXPECT_EQ(flow->closeDialog(), nullptr);
    EXPECT_EQ(flow->parkedDialog()->orderList()->count(), 1);
    EXPECT_TRUE(flow->parkedDialog()->orderList()->item(0)->text().startsWith(orders.getOrderById(tea)->name));
    QTest::keyClick(flow->parkedDialog(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayed; }, 5000));
    EXPECT_TRUE(sessions->getSessionById(id)->isOpen());

    // Enter takes the offered carry; the count closes the shift.
    flow = startFlow();
    bool closed = false;
    QObject::connect(flow, &CloseShiftFlow::closed, [&] { closed = true; });
    ASSERT_NE(flow->parkedDialog(), nullptr);
    // Enter can reach the button by focus or by its being the default. A widget has focus only in
    // an active window, which a test run may not have, so either will do.
    EXPECT_TRUE(flow->parkedDialog()->carryButton()->hasFocus() || flow->parkedDialog()->carryButton()->isDefault());
    QTest::keyClick(flow->parkedDialog(), Qt::Key_Return);
    // The count dialog opens only after the question is answered, so it has to be waited for here,
    // unlike in the tests without parked orders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->closeDialog() != nullptr; }, 5000));
    CloseSessionDialog* dialog = flow->closeDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
    // No order was paid, so the drawer still holds its opening 100.
    dialog->closingCashField()->setText("100");
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    EXPECT_FALSE(sessions->getSessionById(id)->isOpen());

    // The next shift is created after the carry was chosen, so the order cannot have been given
    // this shift's id at that moment.
    const long long next = sessions->createSession(newShift(0));
    const std::vector<PosOrder> drafts = orders.getDraftOrders(next);
    // Only the order with goods comes along. It keeps its id and its line: it was moved, not
    // copied.
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].id, tea);
    EXPECT_EQ(drafts[0].lines.size(), 1u);
}
