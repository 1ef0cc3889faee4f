/*
 * Drives the board's asynchronous work through a running event loop: loads, further pages, edits,
 * cancels and assignments. A test stores orders, starts a read or an action, waits until the work
 * is free, and then looks at the state and the signals counted by spies. An action ends in one of
 * two callbacks, for success or for failure with a message. After a successful save the lists
 * already hold the new orders, with no further load by the caller.
 */
#include "core/delivery/delivery_board_work.h"
#include "delivery_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <string>

namespace {

// An upper limit, not a delay: each wait returns as soon as its condition holds.
constexpr int kBoardWaitMs = 10000;

// A store-wide board's work over the delivery fixture's till.
class DeliveryBoardWorkTest : public DeliveryFixtureOf<> {
public:
    // As a member of the derived class it is built after the fixture's members and destroyed
    // before them, so the board and actions it is given outlive it.
    DeliveryBoardWork work{board, actions, std::nullopt, true};

    // Handles events until the work is free and the lists have stopped loading. It returns false
    // when time runs out, so callers assert it before they read the state.
    bool idle()
    {
        return QTest::qWaitFor([&] { return !work.isBusy() && !work.state().orders().isLoading(); }, kBoardWaitMs);
    }

    // What an action ends with: "done", or the failure's message.
    struct Outcome {
        std::string text;
        bool ended = false;
        // Both callbacks capture this, so an Outcome must stay alive and in place until its action
        // has ended.
        std::function<void()> done()
        {
            return [this] { end("done"); };
        }
        DeliveryBoardWork::Failed failed()
        {
            return [this](const QString& message) { end(message.toStdString()); };
        }
        void end(std::string value)
        {
            text = std::move(value);
            ended = true;
        }
    };
    // The callback alone is not enough: the work must be free as well, so that the next action of
    // a test does not start on a busy board.
    bool waitFor(const Outcome& outcome)
    {
        return QTest::qWaitFor([&] { return outcome.ended && !work.isBusy(); }, kBoardWaitMs);
    }

    static std::vector<long long> idsOf(const std::vector<PosOrder>& orders)
    {
        std::vector<long long> ids;
        for (const PosOrder& order : orders) ids.push_back(order.id.value_or(0));
        return ids;
    }
};

}  // namespace

TEST_F(DeliveryBoardWorkTest, ALoadShowsLoadingThenPutsTheMenAndOrdersInTheState)
{
    const PosOrder pending = stored(Made{});
    stored(Made{.state = "cancelled"});
    QSignalSpy loading(&work, &DeliveryBoardWork::loadingChanged);
    QSignalSpy men(&work, &DeliveryBoardWork::deliveryMenRead);
    QSignalSpy read(&work, &DeliveryBoardWork::ordersRead);
    work.load();
    // Holds at once, before any event is handled, as load marks the state before it returns.
    EXPECT_TRUE(work.state().orders().isLoading());
    EXPECT_TRUE(work.isBusy());
    ASSERT_TRUE(idle());
    // One signal for the whole load, although loading both began and ended; a further page gives
    // two of its own kind.
    EXPECT_EQ(loading.count(), 1);
    EXPECT_EQ(men.count(), 1);
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(work.state().deliveryMen().size(), 2u);
    EXPECT_FALSE(work.state().isEnrolled());
    EXPECT_EQ(idsOf(work.state().orders().pending()), std::vector<long long>{*pending.id});
    EXPECT_EQ(work.state().orders().completedCount(), 1u);
}

TEST_F(DeliveryBoardWorkTest, AReadStartedLaterDropsWhatAnEarlierOneBrings)
{
    stored(Made{});
    const PosOrder sami = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    QSignalSpy men(&work, &DeliveryBoardWork::deliveryMenRead);
    QSignalSpy read(&work, &DeliveryBoardWork::ordersRead);
    work.load();
    // Set with no event handled since load, so the first read cannot have delivered yet when the
    // second starts.
    work.state().setDeliveryManFilter(9);
    work.reloadOrders();
    ASSERT_TRUE(idle());
    // The earlier load is dropped whole: its delivery men are not reported either, though the
    // later read brings only orders.
    EXPECT_EQ(men.count(), 0);
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(idsOf(work.state().orders().pending()), std::vector<long long>{*sami.id});
}

TEST_F(DeliveryBoardWorkTest, ThePageAfterTheFirstJoinsTheCompletedOrders)
{
    // The bound is inclusive, which stores kPageSize + 1 orders, each a second older than the one
    // before. Exactly one is left for the second page.
    for (int i = 0; i <= DeliveryBoard::kPageSize; ++i) stored(Made{.state = "cancelled", .date = kNow.addSecs(-i)});
    work.load();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(work.state().orders().canLoadMore());
    QSignalSpy more(&work, &DeliveryBoardWork::loadingMoreChanged);
    QSignalSpy added(&work, &DeliveryBoardWork::pageAdded);
    work.loadMoreCompleted();
    EXPECT_TRUE(work.isLoadingMore());
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.count() == 1; }, kBoardWaitMs));
    EXPECT_FALSE(work.isLoadingMore());
    // One signal when the page starts loading and one when it has ended.
    EXPECT_EQ(more.count(), 2);
    EXPECT_EQ(work.state().orders().completed().size(), static_cast<std::size_t>(DeliveryBoard::kPageSize + 1));
    EXPECT_FALSE(work.state().orders().canLoadMore());
}

TEST_F(DeliveryBoardWorkTest, EachSaveReadsTheOrdersAgainBeforeItIsDone)
{
    const PosOrder first = stored(Made{});
    const PosOrder second = stored(Made{});
    work.load();
    ASSERT_TRUE(idle());
    Outcome edited;
    work.edit(*first.id, QStringLiteral("3 Corniche Road"), {QStringLiteral("1")}, edited.done(), edited.failed());
    EXPECT_TRUE(work.isBusy());
    ASSERT_TRUE(waitFor(edited));
    EXPECT_EQ(edited.text, "done");
    const auto shown = work.state().orders().pending();
    ASSERT_EQ(shown.size(), 2u);
    // Looked up by id, since this test does not fix which of the two orders comes first.
    const auto editedOrder = std::ranges::find_if(shown, [&](const PosOrder& o) { return o.id == first.id; });
    ASSERT_NE(editedOrder, shown.end());
    EXPECT_EQ(editedOrder->deliveryAddress, QStringLiteral("3 Corniche Road"));

    Outcome cancelled;
    work.cancel(*second.id, QString(), cancelled.done(), cancelled.failed());
    ASSERT_TRUE(waitFor(cancelled));
    EXPECT_EQ(cancelled.text, "done");
    // The cancelled order has moved from one list to the other by the time done is called and the
    // work is free.
    EXPECT_EQ(idsOf(work.state().orders().pending()), std::vector<long long>{*first.id});
    EXPECT_EQ(idsOf(work.state().orders().completed()), std::vector<long long>{*second.id});
}

TEST_F(DeliveryBoardWorkTest, AnAssignmentIsDoneWithTheSavedOrderAndTheSelectionEndsEitherWay)
{
    const PosOrder first = stored(Made{});
    const PosOrder second = stored(Made{});
    work.load();
    ASSERT_TRUE(idle());
    const DeliveryMan sami = work.state().deliveryMen().front();
    std::optional<PosOrder> saved;
    work.assign(*first.id, sami, [&](const PosOrder& order) { saved = order; }, {});
    // The saved order arrives through the callback; waiting for the work as well lets the next
    // assignment start on a free board.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved && !work.isBusy(); }, kBoardWaitMs));
    EXPECT_EQ(saved->deliveryManId, sami.id);

    // Selection has to be on first, or the toggle would be refused and nothing would be assigned.
    work.state().setSelecting(true);
    work.state().toggleSelected(*second.id);
    std::optional<std::size_t> count;
    work.assignSelected(sami, [&](std::size_t n) { count = n; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return count && !work.isBusy(); }, kBoardWaitMs));
    // Counts the selected orders only: the first order is not among them.
    EXPECT_EQ(*count, 1u);
    EXPECT_FALSE(work.state().isSelecting());
    EXPECT_TRUE(work.state().selection().empty());

    // A refused assignment ends the selection too and says why.
    signIn({});
    // Turned on again because the assignment before ended the selection.
    work.state().setSelecting(true);
    work.state().toggleSelected(*second.id);
    Outcome refused;
    work.assignSelected(
        sami, [&](std::size_t) { refused.end("done"); }, refused.failed());
    ASSERT_TRUE(waitFor(refused));
    // The wording of the refusal is left open; it only has to differ from the text that done would
    // give.
    EXPECT_NE(refused.text, "done");
    EXPECT_FALSE(work.state().isSelecting());
}

TEST_F(DeliveryBoardWorkTest, AFailedSaveSaysWhyAndLeavesTheBoardFree)
{
    const PosOrder order = stored(Made{});
    work.load();
    ASSERT_TRUE(idle());
    // Comes after the load, so the order is already listed when the cancel is refused.
    signIn({});
    Outcome refused;
    work.cancel(*order.id, QString(), refused.done(), refused.failed());
    ASSERT_TRUE(waitFor(refused));
    EXPECT_NE(refused.text, "done");
    // Needed beside the check above, which an empty message would also pass.
    EXPECT_FALSE(refused.text.empty());
    // The refused cancel has left the order pending.
    EXPECT_EQ(idsOf(work.state().orders().pending()), std::vector<long long>{*order.id});
}
