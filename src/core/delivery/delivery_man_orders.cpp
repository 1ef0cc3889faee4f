#include "core/delivery/delivery_man_orders.h"

#include "core/checkout/order_chips_index.h"
#include "core/checkout/pos_order_service.h"
#include "core/data/simple_database_service.h"

#include <algorithm>
#include <iterator>

namespace {

using Tab = DeliveryOrderRules::Tab;
using ManScope = DeliveryOrderRules::Scope;

// Orders read at a time where every pending order is wanted.
constexpr int kManWholeReadPage = 500;

std::vector<RecordCondition> manConditions(long long deliveryManId, Tab tab)
{
    // Both narrow: the index of the man, the state and the date together
    // gives the page in date order without sorting.
    const std::vector<QString> states = DeliveryOrderRules::statesOf(tab, ManScope::oneDeliveryMan);
    return {{"delivery_man_id", RecordCondition::Op::Equal, deliveryManId, true},
            {"state", RecordCondition::Op::Equal, states.front().toStdString(), true}};
}

}  // namespace

DeliveryManOrders::DeliveryManOrders(SimpleDatabaseService& store) : store_(store) {}

DeliveryBoard::Page DeliveryManOrders::page(long long deliveryManId, Tab tab, std::optional<RecordPageCursor> after,
                                            int pageSize)
{
    RecordPageQuery query;
    query.orderBy = "date_order";
    query.where = manConditions(deliveryManId, tab);
    query.limit = static_cast<std::size_t>(std::max(1, pageSize));
    query.after = std::move(after);
    RecordPage rows = store_.findPage(PosOrderService::kTable, query);
    DeliveryBoard::Page page;
    page.orders.reserve(rows.records.size());
    for (const Json& row : rows.records) {
        PosOrder order = PosOrder::fromJson(row);
        // The columns follow the records; the record is what counts.
        if (order.deliveryManId == deliveryManId && DeliveryOrderRules::tabOf(order, ManScope::oneDeliveryMan) == tab)
            page.orders.push_back(std::move(order));
    }
    page.next = std::move(rows.next);
    return page;
}

DeliveryManOrders::Orders DeliveryManOrders::load(long long deliveryManId, int pageSize)
{
    Orders orders;
    std::optional<RecordPageCursor> after;
    do {
        DeliveryBoard::Page pending = page(deliveryManId, Tab::pending, after, kManWholeReadPage);
        std::move(pending.orders.begin(), pending.orders.end(), std::back_inserter(orders.pending));
        after = std::move(pending.next);
    } while (after);
    DeliveryOrderRules::sortNewestFirst(orders.pending);
    DeliveryBoard::Page completed = page(deliveryManId, Tab::completed, std::nullopt, pageSize);
    orders.completed = std::move(completed.orders);
    orders.nextCompleted = std::move(completed.next);
    // The count of the same rows, kept beside the orders: a busy man's paid
    // orders run to tens of thousands.
    const std::string paid =
        DeliveryOrderRules::statesOf(Tab::completed, ManScope::oneDeliveryMan).front().toStdString();
    store_.withDatabase(
        [&](AppDatabase& db) { orders.completedCount = OrderChipsIndex::manOrders(db, deliveryManId, paid); });
    return orders;
}

DeliveryBoard::Page DeliveryManOrders::completedAfter(long long deliveryManId, const RecordPageCursor& after,
                                                      int pageSize)
{
    return page(deliveryManId, Tab::completed, after, pageSize);
}
