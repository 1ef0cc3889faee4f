#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"
#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_order_rules.h"

#include <cstddef>
#include <optional>
#include <vector>

class DeliveryMenSource;
class SimpleDatabaseService;

// What the delivery board shows: its delivery men, and the orders flagged
// for delivery of one shift (or of the whole store without one) that pass
// its filters: every pending one, and the completed ones newest first, a
// page at a time, with the number of each.
//
// Everything is found through the orders' indexed columns (for_delivery,
// state, session_id, delivery_man_id, date_order), so that a till with years
// of orders reads only the rows it shows: the pending orders through the
// state, the completed ones a page at a time down the order date, and the
// counts in SQL. A day's orders (three days' worth of rows, for dates written
// with a zone of their own) are read whole and told apart by their local day.
//
// The board of one shift's orders is this board in the scope wholeShift
// (DeliveryOrderRules::Scope): every order of the shift, flagged or not,
// found through the shift's own index; it always names a shift.
//
// Threads: any thread, as the store (the board reads off the UI thread).
class DeliveryBoard {
public:
    static constexpr int kPageSize = 50;

    using Filter = DeliveryOrderRules::Filter;
    using Scope = DeliveryOrderRules::Scope;

    struct Orders {
        // Newest first.
        std::vector<PosOrder> pending;
        // The first page, newest first.
        std::vector<PosOrder> completed;
        std::size_t pendingCount = 0;
        std::size_t completedCount = 0;
        // Where the next completed page starts; none when there is no more.
        std::optional<RecordPageCursor> nextCompleted;
    };
    struct Contents {
        std::vector<DeliveryMan> deliveryMen;
        Orders orders;
        // Whether the till is enrolled: its delivery men are the cloud's.
        bool enrolled = false;
    };
    struct Page {
        std::vector<PosOrder> orders;
        std::optional<RecordPageCursor> next;
    };

    DeliveryBoard(SimpleDatabaseService& store, DeliveryMenSource& deliveryMen, Scope scope = Scope::flagged);

    Scope scope() const { return scope_; }

    // The active delivery men and the orders. A delivery man or an order that
    // cannot be read, and a failure of the store, fail the whole load.
    Contents load(std::optional<long long> sessionId, const Filter& filter, int pageSize = kPageSize);
    Orders orders(std::optional<long long> sessionId, const Filter& filter, int pageSize = kPageSize);
    // The completed orders from where the page before ended, newest first.
    Page completedAfter(std::optional<long long> sessionId, const Filter& filter, const RecordPageCursor& after,
                        int pageSize = kPageSize);

private:
    // The conditions of the orders of one tab, for its pages or its count.
    std::vector<RecordCondition> conditions(std::optional<long long> sessionId, const Filter& filter,
                                            DeliveryOrderRules::Tab tab, bool counting = false) const;
    // Every order of the tab, newest first, that passes the filter.
    std::vector<PosOrder> everyOrder(std::optional<long long> sessionId, const Filter& filter,
                                     DeliveryOrderRules::Tab tab);
    Page completedPage(std::optional<long long> sessionId, const Filter& filter, std::optional<RecordPageCursor> after,
                       int pageSize);

    SimpleDatabaseService& store_;
    DeliveryMenSource& deliveryMen_;
    Scope scope_;
};
