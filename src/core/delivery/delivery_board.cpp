#include "core/delivery/delivery_board.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/check.h"
#include "core/data/simple_database_service.h"
#include "core/delivery/delivery_men_source.h"

#include <algorithm>

namespace {

using Tab = DeliveryOrderRules::Tab;

// Rows read at a time where every row of a query is wanted.
constexpr std::size_t kWholeReadPage = 500;

Json boardStatesOf(Tab tab, DeliveryOrderRules::Scope scope)
{
    Json states = Json::array();
    for (const QString& state : DeliveryOrderRules::statesOf(tab, scope)) states.push_back(state.toStdString());
    return states;
}

std::vector<PosOrder> ordersOf(const std::vector<Json>& rows)
{
    std::vector<PosOrder> orders;
    orders.reserve(rows.size());
    for (const Json& row : rows) orders.push_back(PosOrder::fromJson(row));
    return orders;
}

}  // namespace

DeliveryBoard::DeliveryBoard(SimpleDatabaseService& store, DeliveryMenSource& deliveryMen, Scope scope)
    : store_(store),
      deliveryMen_(deliveryMen),
      scope_(scope)
{}

std::vector<RecordCondition> DeliveryBoard::conditions(std::optional<long long> sessionId, const Filter& filter,
                                                       Tab tab, bool counting) const
{
    using Op = RecordCondition::Op;
    if (scope_ != Scope::flagged) {
        // One shift's orders, whatever their flag: the shift's index finds them.
        VAXEL_CHECK(sessionId.has_value());
        std::vector<RecordCondition> where{{"session_id", Op::Equal, *sessionId, true},
                                           {"state", Op::OneOf, boardStatesOf(tab, scope_), false}};
        if (filter.deliveryManId) where.push_back({"delivery_man_id", Op::Equal, *filter.deliveryManId, false});
        return where;
    }
    // Which index finds the rows: few orders are pending at a time, and a
    // shift or three days hold few orders of all. The completed orders are
    // many: their pages walk down the order date, and their count (of all or
    // of one delivery man) reads the index of the flag, the state and the
    // delivery man alone.
    const bool pending = tab == Tab::pending;
    const bool throughFlag = counting && !sessionId;
    std::vector<RecordCondition> where{{"for_delivery", Op::Equal, 1, throughFlag},
                                       {"state", Op::OneOf, boardStatesOf(tab, scope_), pending || throughFlag}};
    if (sessionId) where.push_back({"session_id", Op::Equal, *sessionId, !pending});
    if (filter.deliveryManId) where.push_back({"delivery_man_id", Op::Equal, *filter.deliveryManId, throughFlag});
    if (filter.day) {
        // The stored texts of local times begin with their date; a day on
        // each side holds the texts written with a zone of their own.
        where.push_back(
            {"date_order", Op::AtLeast, filter.day->addDays(-1).toString(Qt::ISODate).toStdString(), !pending});
        where.push_back({"date_order", Op::Less, filter.day->addDays(2).toString(Qt::ISODate).toStdString(), false});
    }
    return where;
}

std::vector<PosOrder> DeliveryBoard::everyOrder(std::optional<long long> sessionId, const Filter& filter, Tab tab)
{
    RecordPageQuery query;
    query.orderBy = "date_order";
    query.where = conditions(sessionId, filter, tab);
    query.limit = kWholeReadPage;
    std::vector<PosOrder> orders;
    while (true) {
        RecordPage page = store_.findPage(PosOrderService::kTable, query);
        for (PosOrder& order : ordersOf(page.records)) {
            if (DeliveryOrderRules::tabOf(order, scope_) == tab && DeliveryOrderRules::passes(order, filter))
                orders.push_back(std::move(order));
        }
        if (!page.next) break;
        query.after = page.next;
    }
    DeliveryOrderRules::sortNewestFirst(orders);
    return orders;
}

DeliveryBoard::Page DeliveryBoard::completedPage(std::optional<long long> sessionId, const Filter& filter,
                                                 std::optional<RecordPageCursor> after, int pageSize)
{
    Page page;
    if (filter.day) {
        // One day is read whole and shown on one page.
        if (!after) page.orders = everyOrder(sessionId, filter, Tab::completed);
        return page;
    }
    RecordPageQuery query;
    query.orderBy = "date_order";
    query.where = conditions(sessionId, filter, Tab::completed);
    query.limit = static_cast<std::size_t>(std::max(1, pageSize));
    query.after = std::move(after);
    RecordPage rows = store_.findPage(PosOrderService::kTable, query);
    for (PosOrder& order : ordersOf(rows.records)) {
        if (DeliveryOrderRules::tabOf(order, scope_) == Tab::completed) page.orders.push_back(std::move(order));
    }
    page.next = rows.next;
    return page;
}

DeliveryBoard::Contents DeliveryBoard::load(std::optional<long long> sessionId, const Filter& filter, int pageSize)
{
    Contents contents;
    contents.enrolled = deliveryMen_.enrolled();
    contents.deliveryMen = deliveryMen_.activeDeliveryMen();
    contents.orders = orders(sessionId, filter, pageSize);
    return contents;
}

DeliveryBoard::Orders DeliveryBoard::orders(std::optional<long long> sessionId, const Filter& filter, int pageSize)
{
    Orders orders;
    orders.pending = everyOrder(sessionId, filter, Tab::pending);
    orders.pendingCount = orders.pending.size();
    Page completed = completedPage(sessionId, filter, std::nullopt, pageSize);
    if (filter.day) {
        orders.completedCount = completed.orders.size();
    } else {
        orders.completedCount =
            store_.countMatching(PosOrderService::kTable, conditions(sessionId, filter, Tab::completed, true));
    }
    orders.completed = std::move(completed.orders);
    orders.nextCompleted = std::move(completed.next);
    return orders;
}

DeliveryBoard::Page DeliveryBoard::completedAfter(std::optional<long long> sessionId, const Filter& filter,
                                                  const RecordPageCursor& after, int pageSize)
{
    return completedPage(sessionId, filter, after, pageSize);
}
