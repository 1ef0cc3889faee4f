/*
 * Sorts orders into tabs and decides what their cards offer, from the order's state, delivery flag
 * and delivery man. statesOf is the one table of states per tab and scope, and tabOf searches it,
 * so isPending follows any change made there. The card functions read the order directly and do
 * not ask for its tab.
 */
#include "core/delivery/delivery_order_rules.h"

#include <algorithm>

bool DeliveryOrderRules::isCancelled(const PosOrder& order) { return order.state == QLatin1String("cancelled"); }

DeliveryOrderRules::CardActions DeliveryOrderRules::cardActions(const PosOrder& order, Scope scope)
{
    CardActions actions;
    // Neither the state nor the assignment is looked at in this scope.
    if (scope == Scope::oneDeliveryMan) {
        actions.collect = true;
        return actions;
    }
    const bool cancelled = isCancelled(order);
    const bool assigned = order.deliveryManId.has_value();
    actions.editAndCancel = true;
    actions.editable = !cancelled;
    actions.assign = !cancelled;
    // assign stays true as well, so an assigned order has both set.
    actions.reassign = !cancelled && assigned;
    actions.collect = !cancelled && assigned;
    return actions;
}

bool DeliveryOrderRules::cardMarksDone(const PosOrder& order, Scope scope)
{
    if (scope == Scope::oneDeliveryMan) return order.state != QLatin1String("for_delivery");
    return order.deliveryManId.has_value();
}

std::vector<QString> DeliveryOrderRules::statesOf(Tab tab, Scope scope)
{
    const bool oneMan = scope == Scope::oneDeliveryMan;
    switch (tab) {
        case Tab::pending:
            return oneMan ? std::vector<QString>{QStringLiteral("for_delivery")}
                          : std::vector<QString>{QStringLiteral("for_delivery"), QStringLiteral("draft")};
        case Tab::completed:
            return oneMan ? std::vector<QString>{QStringLiteral("paid")}
                          : std::vector<QString>{QStringLiteral("paid"), QStringLiteral("cancelled")};
        case Tab::none:
            break;
    }
    return {};
}

DeliveryOrderRules::Tab DeliveryOrderRules::tabOf(const PosOrder& order, Scope scope)
{
    // Only the flagged scope looks at forDelivery; a paid counter sale is in no tab there but is
    // completed under wholeShift.
    if (scope == Scope::flagged && !order.forDelivery) return Tab::none;
    for (const Tab tab : {Tab::pending, Tab::completed}) {
        const std::vector<QString> states = statesOf(tab, scope);
        if (std::ranges::find(states, order.state) != states.end()) return tab;
    }
    return Tab::none;
}

bool DeliveryOrderRules::passes(const PosOrder& order, const Filter& filter)
{
    // An order without a delivery man never equals a set id, so this filter drops it.
    if (filter.deliveryManId && order.deliveryManId != filter.deliveryManId) return false;
    // The day is taken in local time: 23:30 UTC on the 4th counts as the 5th on a till two hours
    // ahead.
    if (filter.day && order.dateOrder.toLocalTime().date() != *filter.day) return false;
    return true;
}

void DeliveryOrderRules::sortNewestFirst(std::vector<PosOrder>& orders)
{
    std::stable_sort(orders.begin(), orders.end(), [](const PosOrder& a, const PosOrder& b) {
        if (a.dateOrder != b.dateOrder) return a.dateOrder > b.dateOrder;
        // An order without an id counts as 0 and so follows those with positive ids of the same
        // instant.
        return a.id.value_or(0) > b.id.value_or(0);
    });
}

QString DeliveryOrderRules::quantityText(double quantity)
{
    // Rounds to three decimals first, then cuts: 2.5 becomes "2.500" and then "2.5", while 0.0004
    // becomes "0.000" and then "0".
    QString text = QString::number(quantity, 'f', 3);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Infinity and NaN are written without a point and are returned as they are.
    if (point < 0) return text;
    qsizetype end = text.size();
    while (end > point + 1 && text[end - 1] == QLatin1Char('0')) --end;
    // With no decimals left the point goes too: "3.000" is cut to "3." and then to "3".
    if (end == point + 1) end = point;
    return text.left(end);
}
