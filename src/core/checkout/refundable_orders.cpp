/*
 * Collects completed orders in two ways: page() walks down the ids window by window through the
 * store, and ofDay() filters what the order service gives for one date. Both keep only what
 * isCompleted() accepts and end in sortNewestFirst(). A caller reaches older orders by passing a
 * page's nextBeforeId back as beforeId while more is true.
 */
#include "core/checkout/refundable_orders.h"

#include "core/checkout/pos_order_service.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

RefundableOrders::RefundableOrders(SimpleDatabaseService& store, PosOrderService& orders)
    : store_(store),
      orders_(orders)
{}

bool RefundableOrders::isCompleted(const PosOrder& order)
{
    return order.state == QLatin1String("paid") || order.state == QLatin1String("done");
}

void RefundableOrders::sortNewestFirst(std::vector<PosOrder>& orders)
{
    std::stable_sort(orders.begin(), orders.end(), [](const PosOrder& a, const PosOrder& b) {
        if (a.dateOrder != b.dateOrder) return a.dateOrder > b.dateOrder;
        return a.id.value_or(0) > b.id.value_or(0);
    });
}

RefundableOrders::Page RefundableOrders::page(long long beforeId, int pageSize)
{
    Page page;
    const auto limit = static_cast<std::size_t>(std::max(1, pageSize));
    long long top = beforeId > 0 ? beforeId - 1 : store_.largestId(PosOrderService::kTable);
    std::vector<PosOrder> found;
    while (top >= 1 && found.size() < limit) {
        // From top 450 the windows are 251 to 450, 51 to 250 and 1 to 50, so no id is skipped or
        // read twice.
        const long long bottom = std::max<long long>(1, top - kIdWindow + 1);
        for (const Json& row : store_.findRecordsBetween(PosOrderService::kTable, "id", bottom, top)) {
            PosOrder order = PosOrder::fromJson(row);
            if (isCompleted(order)) found.push_back(std::move(order));
        }
        top = bottom - 1;
    }
    // The newest ids first; the page ends at its limit, and the next one
    // starts below the oldest id it holds.
    std::stable_sort(found.begin(), found.end(),
                     [](const PosOrder& a, const PosOrder& b) { return a.id.value_or(0) > b.id.value_or(0); });
    // A window is read whole and can overshoot the limit; the orders cut off here have ids below
    // nextBeforeId and come back with the next page.
    if (found.size() > limit) {
        found.resize(limit);
        page.more = true;
        page.nextBeforeId = found.back().id.value_or(1);
    } else {
        page.more = top >= 1;
        page.nextBeforeId = top + 1;
    }
    page.orders = std::move(found);
    // Sorted by date only after the cut: the cursor is an id, and a cut by date could pass over
    // orders for good.
    sortNewestFirst(page.orders);
    return page;
}

std::vector<PosOrder> RefundableOrders::ofDay(const QDate& day)
{
    std::vector<PosOrder> out;
    for (PosOrder& order : orders_.getOrdersByDate(QDateTime(day, QTime(12, 0)))) {
        if (isCompleted(order)) out.push_back(std::move(order));
    }
    sortNewestFirst(out);
    return out;
}
