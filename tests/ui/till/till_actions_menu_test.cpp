/*
 * Checks the till's actions menu through the widgets it drives: the entries it builds for the
 * rights held, the refusal of an entry whose right is gone, and the way back from the refund
 * picker and the delivery board. The tests get a TillActionsMenu from the shared fixture, change
 * rights or sessions, and run an entry by handle or by its QAction. The outcome is read from the
 * navigator, the snack bar, the store and the fixture's draftId and reloads.
 */
#include "till_cash_fixture.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <QAction>
#include <QMenu>

namespace {

class TillActionsMenuTest : public TillCashTest {
protected:
    // Builds a new menu on each call, so the texts follow the rights of that moment. A separator
    // becomes "|", which lets a test compare the grouping too; the menu is deleted on return.
    QStringList menuTexts(TillActionsMenu& actions)
    {
        std::unique_ptr<QMenu> menu(actions.buildMenu(till));
        QStringList texts;
        for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }
};

}  // namespace

TEST_F(TillActionsMenuTest, TheMenuFollowsTheRightsWhenItOpens)
{
    TillActionsMenu* actions = actionsFor(1);
    EXPECT_EQ(menuTexts(*actions), (QStringList{"Refund", "|", "Record Expense", "Cash Out", "Cash In"}));
    // One cash right is enough to keep the separator; with no cash entry left, it goes as well.
    User cashInOnly = signedIn(4, "Sara");
    cashInOnly.accessRights.set("pos.operations.cash_in", true);
    rights.set(cashInOnly);
    EXPECT_EQ(menuTexts(*actions), (QStringList{"Refund", "|", "Cash In"}));
    rights.set(signedIn(4, "Sara"));
    EXPECT_EQ(menuTexts(*actions), (QStringList{"Refund"}));
}

TEST_F(TillActionsMenuTest, ACashActionTestsItsRightWhenItRuns)
{
    sessions->createSession(newShift(100));
    TillActionsMenu* actions = actionsFor(1);
    std::unique_ptr<QMenu> menu(actions->buildMenu(till));
    // The right goes after the menu was built: choosing the entry is refused.
    rights.set(signedIn(4, "Sara"));
    for (QAction* action : menu->actions()) {
        if (action->text() == QLatin1String("Cash Out")) action->trigger();
    }
    EXPECT_EQ(actions->cashDialog(), nullptr);
    EXPECT_EQ(SnackBar::current(till)->text(), "You do not have permission for this action.");
    EXPECT_EQ(store.countRecords("cash_movements"), 0u);
}

TEST_F(TillActionsMenuTest, ARefundNeedsAnOpenShift)
{
    // This test creates no session, so the id 1 has no open shift behind it.
    TillActionsMenu* actions = actionsFor(1);
    actions->handle(TillActions::Entry::Refund);
    EXPECT_EQ(actions->refundScreen(), nullptr);
    EXPECT_EQ(SnackBar::current(till)->text(), "Please open a session first");
    EXPECT_EQ(navigator.top(), till);
}

TEST_F(TillActionsMenuTest, LeavingThePickerChangesNothing)
{
    const long long shift = sessions->createSession(newShift(100));
    TillActionsMenu* actions = actionsFor(shift);
    actions->handle(TillActions::Entry::Refund);
    ASSERT_NE(actions->refundScreen(), nullptr);
    QTest::mouseClick(actions->refundScreen()->cancelButton(), Qt::LeftButton);
    // The return to the till is waited for, as it may not be finished when the click returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() == till; }, 5000));
    EXPECT_FALSE(draftId);
    EXPECT_EQ(reloads, 0);
}

TEST_F(TillActionsMenuTest, TheDeliveryBoardOfTheOpenShiftOpensOnceItIsRegistered)
{
    const long long shift = sessions->createSession(newShift(100));
    TillActionsMenu* actions = actionsFor(shift);
    std::vector<std::optional<long long>> opened;
    ShiftScreenHooks::setDeliveryOrdersBoard([&opened](std::optional<long long> shiftId) -> QWidget* {
        opened.push_back(shiftId);
        return new QLabel(QStringLiteral("board"));
    });
    EXPECT_EQ(menuTexts(*actions).front(), QStringLiteral("Delivery Orders"));
    actions->handle(TillActions::Entry::DeliveryOrders);
    ASSERT_EQ(opened, (std::vector<std::optional<long long>>{shift}));
    ASSERT_NE(navigator.top(), till);
    // Leaving the board reads the till's drafts again: the board may have changed them.
    navigator.pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads == 1; }, 5000));
    // An empty function takes the registration back, so nothing later reaches the lambda, which
    // refers to the local opened.
    ShiftScreenHooks::setDeliveryOrdersBoard({});
    EXPECT_NE(menuTexts(*actions).front(), QStringLiteral("Delivery Orders"));
}
