#include "core/delivery/delivery_order_rules.h"

#include <algorithm>

bool DeliveryOrderRules::isCancelled(const PosOrder& order) { return order.state == QLatin1String("cancelled"); }

DeliveryOrderRules::Tab DeliveryOrderRules::tabOf(const PosOrder& order)
{
    if (!order.forDelivery) return Tab::none;
    if (order.state == QLatin1String("for_delivery") || order.state == QLatin1String("draft")) return Tab::pending;
    if (order.state == QLatin1String("paid") || isCancelled(order)) return Tab::completed;
    return Tab::none;
}

bool DeliveryOrderRules::passes(const PosOrder& order, const Filter& filter)
{
    if (filter.deliveryManId && order.deliveryManId != filter.deliveryManId) return false;
    if (filter.day && order.dateOrder.toLocalTime().date() != *filter.day) return false;
    return true;
}

void DeliveryOrderRules::sortNewestFirst(std::vector<PosOrder>& orders)
{
    std::stable_sort(orders.begin(), orders.end(), [](const PosOrder& a, const PosOrder& b) {
        if (a.dateOrder != b.dateOrder) return a.dateOrder > b.dateOrder;
        return a.id.value_or(0) > b.id.value_or(0);
    });
}

QString DeliveryOrderRules::quantityText(double quantity)
{
    QString text = QString::number(quantity, 'f', 3);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) return text;
    qsizetype end = text.size();
    while (end > point + 1 && text[end - 1] == QLatin1Char('0')) --end;
    if (end == point + 1) end = point;
    return text.left(end);
}
