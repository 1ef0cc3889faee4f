#include "core/delivery/delivery_board.h"

#include "core/checkout/pos_order_service.h"
#include "core/data/simple_database_service.h"
#include "core/delivery/delivery_men_source.h"

#include <algorithm>

namespace {

using Tab = DeliveryOrderRules::Tab;

// Whether a comes after b on the board: older, or as old with a lower id.
bool olderThan(const PosOrder& a, const PosOrder& b)
{
    if (a.dateOrder != b.dateOrder) return a.dateOrder < b.dateOrder;
    return a.id.value_or(0) < b.id.value_or(0);
}

DeliveryBoard::Page firstOf(std::vector<PosOrder> orders, int pageSize)
{
    DeliveryBoard::Page page;
    const auto limit = static_cast<std::size_t>(std::max(1, pageSize));
    page.more = orders.size() > limit;
    if (page.more) orders.resize(limit);
    page.orders = std::move(orders);
    return page;
}

}  // namespace

DeliveryBoard::DeliveryBoard(SimpleDatabaseService& store, PosOrderService& orders, DeliveryMenSource& deliveryMen)
    : store_(store),
      orders_(orders),
      deliveryMen_(deliveryMen)
{}

DeliveryBoard::Contents DeliveryBoard::load(std::optional<long long> sessionId, const Filter& filter, int pageSize)
{
    Contents contents;
    contents.deliveryMen = deliveryMen_.activeDeliveryMen();
    contents.orders = orders(sessionId, filter, pageSize);
    return contents;
}

std::vector<PosOrder> DeliveryBoard::sessionOrders(long long sessionId, Tab tab, const Filter& filter)
{
    std::vector<PosOrder> out;
    for (PosOrder& order : orders_.getOrdersBySession(sessionId)) {
        if (DeliveryOrderRules::tabOf(order) == tab && DeliveryOrderRules::passes(order, filter))
            out.push_back(std::move(order));
    }
    DeliveryOrderRules::sortNewestFirst(out);
    return out;
}

DeliveryBoard::Orders DeliveryBoard::orders(std::optional<long long> sessionId, const Filter& filter, int pageSize)
{
    Orders orders;
    if (sessionId) {
        orders.pending = sessionOrders(*sessionId, Tab::pending, filter);
        std::vector<PosOrder> completed = sessionOrders(*sessionId, Tab::completed, filter);
        orders.completedCount = completed.size();
        Page page = firstOf(std::move(completed), pageSize);
        orders.completed = std::move(page.orders);
        orders.moreCompleted = page.more;
    } else {
        for (const char* state : {"for_delivery", "draft"}) {
            for (const Json& row : store_.findRecords(PosOrderService::kTable, "state", state)) {
                PosOrder order = PosOrder::fromJson(row);
                if (DeliveryOrderRules::isPending(order) && DeliveryOrderRules::passes(order, filter))
                    orders.pending.push_back(std::move(order));
            }
        }
        DeliveryOrderRules::sortNewestFirst(orders.pending);
        std::vector<PosOrder> completed;
        for (const Json& row : store_.findRecords(PosOrderService::kTable, "for_delivery", 1)) {
            PosOrder order = PosOrder::fromJson(row);
            if (DeliveryOrderRules::tabOf(order) == Tab::completed && DeliveryOrderRules::passes(order, filter))
                completed.push_back(std::move(order));
        }
        DeliveryOrderRules::sortNewestFirst(completed);
        orders.completedCount = completed.size();
        Page page = firstOf(std::move(completed), pageSize);
        orders.completed = std::move(page.orders);
        orders.moreCompleted = page.more;
    }
    orders.pendingCount = orders.pending.size();
    return orders;
}

DeliveryBoard::Page DeliveryBoard::completedAfter(std::optional<long long> sessionId, const Filter& filter,
                                                  const PosOrder& last, int pageSize)
{
    std::vector<PosOrder> completed;
    if (sessionId) {
        completed = sessionOrders(*sessionId, Tab::completed, filter);
    } else {
        for (const Json& row : store_.findRecords(PosOrderService::kTable, "for_delivery", 1)) {
            PosOrder order = PosOrder::fromJson(row);
            if (DeliveryOrderRules::tabOf(order) == Tab::completed && DeliveryOrderRules::passes(order, filter))
                completed.push_back(std::move(order));
        }
        DeliveryOrderRules::sortNewestFirst(completed);
    }
    std::erase_if(completed, [&](const PosOrder& order) { return !olderThan(order, last); });
    return firstOf(std::move(completed), pageSize);
}
