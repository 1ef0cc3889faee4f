#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_board.h"

#include <cstddef>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The orders of one delivery man, whatever their delivery flag: those out
// for delivery ("for_delivery") whole, and the paid ones newest first, a
// page at a time, with their number. Found through the index of the
// delivery man, the state and the order date together, so that a man with
// years of orders costs what one page costs.
//
// Threads: any thread, as the store (the screen reads off the UI thread).
class DeliveryManOrders {
public:
    static constexpr int kPageSize = 50;

    struct Orders {
        // Newest first.
        std::vector<PosOrder> pending;
        // The first page, newest first.
        std::vector<PosOrder> completed;
        std::size_t completedCount = 0;
        std::optional<RecordPageCursor> nextCompleted;
    };

    explicit DeliveryManOrders(SimpleDatabaseService& store);

    // An order that cannot be read, and a failure of the store, fail the load.
    Orders load(long long deliveryManId, int pageSize = kPageSize);
    // The paid orders from where the page before ended, newest first.
    DeliveryBoard::Page completedAfter(long long deliveryManId, const RecordPageCursor& after,
                                       int pageSize = kPageSize);

private:
    DeliveryBoard::Page page(long long deliveryManId, DeliveryOrderRules::Tab tab,
                             std::optional<RecordPageCursor> after, int pageSize);

    SimpleDatabaseService& store_;
};
