#pragma once

#include "core/inventory/stock_lot.h"

#include <vector>

class SimpleDatabaseService;

// The lots of "stock_lots" that have expired and those that expire soon, as
// of the program's clock (Clock::now). Nothing writes that table, so each
// call reads it whole; a missing table reads as empty, and a row that cannot
// be read fails the call.
//
// Threads: any thread, as the store.
class StockLotService {
public:
    static constexpr const char* kTable = "stock_lots";

    // The graph's (see SharedInstance), for the registrations of the areas.
    static StockLotService& instance();

    explicit StockLotService(SimpleDatabaseService& store);

    // Every lot, in table order.
    std::vector<StockLot> getAllLots();
    // The lots with a quantity above 0 whose expiry lies before now, the
    // oldest expiry first.
    std::vector<StockLot> getExpiredLots();
    // The lots with a quantity above 0 whose expiry lies after now and before
    // now plus the given number of whole days (24 hours each), the soonest
    // first.
    std::vector<StockLot> getExpiringLots(int days);

private:
    SimpleDatabaseService& store_;
};
