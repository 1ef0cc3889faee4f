/*
 * Takes over the results of order reads by moving them into the lists. Both show overloads replace
 * everything and end the loading state; addCompleted extends the completed orders and leaves
 * loading_ and the counts alone, so its caller ends the loading itself.
 */
#include "core/delivery/delivery_order_lists.h"

#include <utility>

void DeliveryOrderLists::show(DeliveryBoard::Orders orders)
{
    pending_ = std::move(orders.pending);
    completed_ = std::move(orders.completed);
    pendingCount_ = orders.pendingCount;
    completedCount_ = orders.completedCount;
    nextCompleted_ = std::move(orders.nextCompleted);
    loading_ = false;
}

void DeliveryOrderLists::show(DeliveryManOrders::Orders orders)
{
    pending_ = std::move(orders.pending);
    completed_ = std::move(orders.completed);
    // Counts pending_, because orders.pending has been moved from by now.
    pendingCount_ = pending_.size();
    completedCount_ = orders.completedCount;
    nextCompleted_ = std::move(orders.nextCompleted);
    loading_ = false;
}

void DeliveryOrderLists::addCompleted(DeliveryBoard::Page page)
{
    completed_.insert(completed_.end(), std::make_move_iterator(page.orders.begin()),
                      std::make_move_iterator(page.orders.end()));
    nextCompleted_ = std::move(page.next);
}
