/*
 * Checks the state behind a delivery board without a database or an event loop: the lists of
 * orders with their counts and loading flag, and the selection and filters that decide which
 * controls are shown. Orders are built in memory and handed over with show, then the tests change
 * the state and ask what the board shows. The selection is a set of ids kept apart from the
 * orders, so it can hold an id that no shown order has.
 */
#include "core/delivery/delivery_board_state.h"

#include <gtest/gtest.h>

namespace {

PosOrder pendingOrder(std::optional<long long> id)
{
    PosOrder order;
    order.id = id;
    order.state = QStringLiteral("for_delivery");
    order.forDelivery = true;
    return order;
}

// Takes pendingCount from the ids but sets completedCount to 7 beside a single completed order, so
// a test can tell a count taken from the read from the size of the list. An empty cursor is enough
// to say that another page exists.
DeliveryBoard::Orders boardOrders(std::vector<std::optional<long long>> pendingIds, bool more)
{
    DeliveryBoard::Orders orders;
    for (const auto& id : pendingIds) orders.pending.push_back(pendingOrder(id));
    orders.completed = {pendingOrder(90)};
    orders.pendingCount = pendingIds.size();
    orders.completedCount = 7;
    if (more) orders.nextCompleted = RecordPageCursor{};
    return orders;
}

// An order without an id comes out as 0.
std::vector<long long> ids(const std::vector<PosOrder>& orders)
{
    std::vector<long long> out;
    for (const PosOrder& o : orders) out.push_back(o.id.value_or(0));
    return out;
}

}  // namespace

TEST(DeliveryOrderLists, ShowsWhatAReadFoundAndAddsPagesOfCompletedOrders)
{
    DeliveryOrderLists lists;
    lists.startLoading();
    EXPECT_TRUE(lists.isLoading());
    lists.show(boardOrders({1, 2}, true));
    EXPECT_FALSE(lists.isLoading());
    EXPECT_EQ(lists.pendingCount(), 2u);
    EXPECT_EQ(lists.completedCount(), 7u);
    EXPECT_TRUE(lists.canLoadMore());
    lists.startLoading();
    // Another page exists, but it cannot be asked for while a read is running.
    EXPECT_FALSE(lists.canLoadMore());
    // A failed read keeps what the lists held.
    lists.stopLoading();
    EXPECT_EQ(ids(lists.pending()), (std::vector<long long>{1, 2}));
    EXPECT_TRUE(lists.canLoadMore());

    // This page carries no next cursor, so nothing is left to load once it is appended.
    lists.addCompleted({{pendingOrder(91), pendingOrder(92)}, std::nullopt});
    EXPECT_EQ(ids(lists.completed()), (std::vector<long long>{90, 91, 92}));
    EXPECT_FALSE(lists.hasMoreCompleted());
    EXPECT_FALSE(lists.canLoadMore());

    DeliveryManOrders::Orders his;
    his.pending = {pendingOrder(5), pendingOrder(6), pendingOrder(7)};
    his.completedCount = 1;
    // Showing one man's orders replaces everything: completed orders 90 to 92 go, and the pending
    // count is the size of his list.
    lists.show(std::move(his));
    EXPECT_EQ(lists.pendingCount(), 3u);
    EXPECT_EQ(lists.completedCount(), 1u);
    EXPECT_TRUE(lists.completed().empty());
}

TEST(DeliveryBoardState, SelectsPendingOrdersShownAndSaysWhatTheBoardShows)
{
    DeliveryBoardState board(true);
    board.orders().show(boardOrders({1, 2, 3, std::nullopt}, false));
    EXPECT_TRUE(board.showsRefresh());
    // Outside selection mode a toggle is refused and returns false.
    EXPECT_FALSE(board.toggleSelected(1));
    EXPECT_FALSE(board.toggleSelectAll());
    EXPECT_FALSE(board.showsSelectAll(true));

    board.setSelecting(true);
    EXPECT_FALSE(board.showsRefresh());
    EXPECT_TRUE(board.showsSelectAll(true));
    EXPECT_FALSE(board.showsSelectAll(false));
    EXPECT_FALSE(board.showsBatchAssign(true));
    ASSERT_TRUE(board.toggleSelected(3));
    ASSERT_TRUE(board.toggleSelected(1));
    ASSERT_TRUE(board.toggleSelected(42));  // not shown: selected, yet no order of the board
    // The selection is {1, 3, 42}, but only 1 and 3 are shown.
    EXPECT_EQ(board.shownSelected(), 2u);
    EXPECT_EQ(board.selectedShownIds(), (std::vector<long long>{1, 3}));
    EXPECT_TRUE(board.showsBatchAssign(true));
    EXPECT_FALSE(board.showsBatchAssign(false));
    EXPECT_FALSE(board.allShownSelected());
    // A second toggle takes 42 out again; Select All then has to add 2 to {1, 3}.
    ASSERT_TRUE(board.toggleSelected(42));

    // Select All takes every shown order with an id, then none.
    ASSERT_TRUE(board.toggleSelectAll());
    EXPECT_EQ(board.selection(), (std::set<long long>{1, 2, 3}));
    ASSERT_TRUE(board.toggleSelectAll());
    EXPECT_TRUE(board.selection().empty());

    board.toggleSelected(2);
    // Turning selection on while it is already on starts again from an empty selection.
    board.setSelecting(true);
    EXPECT_TRUE(board.selection().empty());
    board.toggleSelected(2);
    board.leaveSelection();
    EXPECT_FALSE(board.isSelecting());
    EXPECT_TRUE(board.selection().empty());

    // Nothing to select leaves no "Select All" row; an empty list is all of it selected.
    board.orders().show(boardOrders({}, false));
    board.setSelecting(true);
    EXPECT_FALSE(board.showsSelectAll(true));
    EXPECT_TRUE(board.allShownSelected());
}

TEST(DeliveryBoardState, TheShiftsBoardNeverSelectsAndFiltersShowTheirButton)
{
    DeliveryBoardState shift(false);
    // Built with false, the board ignores the request to select.
    shift.setSelecting(true);
    EXPECT_FALSE(shift.isSelecting());

    DeliveryBoardState board(true);
    EXPECT_FALSE(board.showsClearFilters());
    EXPECT_FALSE(board.showsSummary());
    board.setDayFilter(QDate(2026, 3, 2));
    EXPECT_TRUE(board.showsClearFilters());
    EXPECT_TRUE(board.showsSummary());
    board.setSelecting(true);
    // Selecting hides the clear button but not the summary, as the day filter is still set.
    EXPECT_FALSE(board.showsClearFilters());
    EXPECT_TRUE(board.showsSummary());
    board.setSelecting(false);
    board.setDeliveryManFilter(9);
    board.clearFilters();
    EXPECT_FALSE(board.filter().any());

    board.setDeliveryMen({DeliveryMan{}}, true);
    EXPECT_EQ(board.deliveryMen().size(), 1u);
    EXPECT_TRUE(board.isEnrolled());
}
