#pragma once

#include "core/checkout/pos_order.h"

#include <QDate>
#include <vector>

class SimpleDatabaseService;
class PosOrderService;

// The completed sales ("paid" or "done") a refund can be taken from, newest
// first, a page at a time: the pages walk back through the order ids (which
// grow with every order), each read through the indexed id column, so that a
// till with years of sales reads only the orders it shows. One calendar day
// is read whole through the indexed order date.
//
// Threads: any thread, as the store.
class RefundableOrders {
public:
    static constexpr int kPageSize = 50;
    // How many ids one read spans while it looks for completed orders.
    static constexpr long long kIdWindow = 200;

    struct Page {
        // Newest first (by date_order, then id).
        std::vector<PosOrder> orders;
        // Where the next, older page starts: the ids below this one.
        long long nextBeforeId = 0;
        // Whether there are older ids left to read.
        bool more = false;
    };

    RefundableOrders(SimpleDatabaseService& store, PosOrderService& orders);

    // The completed orders with ids below beforeId (0: from the newest), at
    // most pageSize of them (fewer only when no older ones are left). A stored order that
    // cannot be read makes the read throw.
    Page page(long long beforeId = 0, int pageSize = kPageSize);
    // Every completed order whose date_order falls on the day, newest first.
    std::vector<PosOrder> ofDay(const QDate& day);

    static bool isCompleted(const PosOrder& order);
    // Newest first by date_order, the higher id first within one instant.
    static void sortNewestFirst(std::vector<PosOrder>& orders);

private:
    SimpleDatabaseService& store_;
    PosOrderService& orders_;
};
