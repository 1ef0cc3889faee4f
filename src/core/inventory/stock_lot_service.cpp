/*
 * Reads the whole lot table on each query, drops the lots the query does not want and sorts the
 * rest by expiry. The filtered queries read the clock once, so their lots are all measured against
 * the same moment.
 */
#include "core/inventory/stock_lot_service.h"

#include "core/common/json_fields.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

namespace {

void byExpiry(std::vector<StockLot>& lots)
{
    // Stable, so lots with the same expiry keep their table order.
    std::stable_sort(lots.begin(), lots.end(),
                     [](const StockLot& a, const StockLot& b) { return a.expirationDate < b.expirationDate; });
}

}  // namespace

StockLotService& StockLotService::instance() { return SharedInstance<StockLotService>::get(); }

StockLotService::StockLotService(SimpleDatabaseService& store) : store_(store) {}

std::vector<StockLot> StockLotService::getAllLots() { return JsonFields::readEach<StockLot>(store_.readTable(kTable)); }

std::vector<StockLot> StockLotService::getExpiredLots()
{
    const QDateTime now = Clock::now();
    std::vector<StockLot> lots = getAllLots();
    std::erase_if(lots, [&](const StockLot& lot) { return !lot.isExpired(now) || lot.quantity <= 0; });
    byExpiry(lots);
    return lots;
}

std::vector<StockLot> StockLotService::getExpiringLots(int days)
{
    const QDateTime now = Clock::now();
    // Widened to 64 bits before multiplying, as 30 days are 2,592,000,000 ms, beyond a 32-bit int.
    const QDateTime until = now.addMSecs(static_cast<qint64>(days) * 24 * 60 * 60 * 1000);
    std::vector<StockLot> lots = getAllLots();
    std::erase_if(lots, [&](const StockLot& lot) {
        // Both ends are excluded: a lot expiring exactly now is in neither list, and days of 0 or
        // less gives an empty one.
        return !lot.expirationDate.isValid() || lot.expirationDate <= now || lot.expirationDate >= until ||
               lot.quantity <= 0;
    });
    byExpiry(lots);
    return lots;
}
