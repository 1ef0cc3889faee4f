#pragma once

#include <QDateTime>
#include <cstddef>

class SimpleDatabaseService;

// The two figures the partner details show of the point-of-sale orders that
// carry one partner, read through the orders' partner index without
// decoding them: their count in every state, the sum of amount_total of the
// completed ones ("paid" and "done") and the newest order's date.
//
// Threads: any thread, as the store.
class PartnerOrderFigures {
public:
    static constexpr const char* kOrdersTable = "pos_orders";

    std::size_t count = 0;
    double totalSales = 0;
    QDateTime lastOrder;  // invalid: no order

    static PartnerOrderFigures of(SimpleDatabaseService& store, long long partnerId);
};
