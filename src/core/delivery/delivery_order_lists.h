#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_man_orders.h"

#include <cstddef>
#include <optional>
#include <vector>

// The two tabs of a delivery list as they stand: every pending order, the
// completed ones read so far (a page at a time) with the number of each,
// and whether a read is running. The delivery board and a delivery man's
// list keep theirs so; the screens read the orders and hand them in. Not
// thread-safe: one owner.
class DeliveryOrderLists {
public:
    // A read of the orders starts; while it runs the lists show the loading page.
    void startLoading() { loading_ = true; }
    // A read failed: the lists keep what they held.
    void stopLoading() { loading_ = false; }
    bool isLoading() const { return loading_; }

    // What a read found, in place of what the lists held; the read is over.
    void show(DeliveryBoard::Orders orders);
    // A delivery man's orders: his pending count is the number of his pending orders.
    void show(DeliveryManOrders::Orders orders);
    // The next page of completed orders after those read so far.
    void addCompleted(DeliveryBoard::Page page);

    // Whether another page of completed orders can be read now.
    bool canLoadMore() const { return nextCompleted_.has_value() && !loading_; }
    bool hasMoreCompleted() const { return nextCompleted_.has_value(); }
    const std::optional<RecordPageCursor>& nextCompleted() const { return nextCompleted_; }

    const std::vector<PosOrder>& pending() const { return pending_; }
    const std::vector<PosOrder>& completed() const { return completed_; }
    std::size_t pendingCount() const { return pendingCount_; }
    std::size_t completedCount() const { return completedCount_; }

private:
    std::vector<PosOrder> pending_;
    std::vector<PosOrder> completed_;
    std::size_t pendingCount_ = 0;
    std::size_t completedCount_ = 0;
    std::optional<RecordPageCursor> nextCompleted_;
    bool loading_ = false;
};
