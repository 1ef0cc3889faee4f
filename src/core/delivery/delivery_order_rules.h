#pragma once

#include "core/checkout/pos_order.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Which delivery orders the board lists where, and which pass its filters.
// Stateless; any thread.
class DeliveryOrderRules {
public:
    DeliveryOrderRules() = delete;

    enum class Tab { none, pending, completed };

    // The board's two filters: a delivery man's id and a calendar day (local
    // time); none is all.
    struct Filter {
        std::optional<long long> deliveryManId;
        std::optional<QDate> day;
        bool any() const { return deliveryManId || day; }
    };

    static bool isCancelled(const PosOrder& order);
    // Only orders flagged for delivery take part: pending while "for_delivery"
    // or "draft", completed once "paid" or "cancelled"; any other state
    // ("done") lists a flagged order nowhere.
    static Tab tabOf(const PosOrder& order);
    // Whether a pending order can still be acted on: flagged and pending.
    static bool isPending(const PosOrder& order) { return tabOf(order) == Tab::pending; }
    // Both filters together: the delivery man's id, and the day of date_order.
    static bool passes(const PosOrder& order, const Filter& filter);
    // Newest date_order first; the higher id first within one instant.
    static void sortNewestFirst(std::vector<PosOrder>& orders);

    // A quantity with at most three decimals and no trailing zeros: 2.5, 3, 10.05.
    static QString quantityText(double quantity);
};
