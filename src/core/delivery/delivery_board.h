#pragma once

#include "core/checkout/pos_order.h"
#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_order_rules.h"

#include <cstddef>
#include <optional>
#include <vector>

class DeliveryMenSource;
class PosOrderService;
class SimpleDatabaseService;

// What the delivery board shows: its delivery men, and the orders flagged
// for delivery of one shift (or of the whole store without one) that pass
// its filters: every pending one, and the completed ones newest first, a
// page at a time, with the number of each.
//
// Without a shift everything is found through the orders' indexed columns
// (state, for_delivery, delivery_man_id, date_order), so that a till with
// years of orders reads only the rows it shows; a shift's orders are read
// through its indexed session_id.
//
// Threads: any thread, as the store (the board reads off the UI thread).
class DeliveryBoard {
public:
    static constexpr int kPageSize = 50;

    using Filter = DeliveryOrderRules::Filter;

    struct Orders {
        // Newest first.
        std::vector<PosOrder> pending;
        // The first page, newest first.
        std::vector<PosOrder> completed;
        std::size_t pendingCount = 0;
        std::size_t completedCount = 0;
        bool moreCompleted = false;
    };
    struct Contents {
        std::vector<DeliveryMan> deliveryMen;
        Orders orders;
    };
    struct Page {
        std::vector<PosOrder> orders;
        bool more = false;
    };

    DeliveryBoard(SimpleDatabaseService& store, PosOrderService& orders, DeliveryMenSource& deliveryMen);

    // The active delivery men and the orders. A delivery man or an order that
    // cannot be read, and a failure of the store, fail the whole load.
    Contents load(std::optional<long long> sessionId, const Filter& filter, int pageSize = kPageSize);
    Orders orders(std::optional<long long> sessionId, const Filter& filter, int pageSize = kPageSize);
    // The completed orders after `last` (the oldest one shown), newest first.
    Page completedAfter(std::optional<long long> sessionId, const Filter& filter, const PosOrder& last,
                        int pageSize = kPageSize);

private:
    std::vector<PosOrder> sessionOrders(long long sessionId, DeliveryOrderRules::Tab tab, const Filter& filter);

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
    DeliveryMenSource& deliveryMen_;
};
