#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/money.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Collecting the money of a delivery order: what is expected (the order's
// total and its delivery fee), the amount the user confirms, the shortfall,
// and the paid order with the one tender of what was collected. Amounts are
// whole units of the branch scale: the total and the fee are read once and
// added exactly; the shortfall is the due less the collected as typed, rounded
// once. Stateless; any thread.
class DeliveryCollection {
public:
    DeliveryCollection() = delete;

    static Money expectedAt(const PosOrder& order, MoneyScale scale);
    static double expectedAmount(const PosOrder& order) { return expectedAt(order, MoneyScale::branch()).toReal(); }
    // The amount field: trimmed, a decimal number with a point (a comma is
    // refused), finite and not below zero; none otherwise.
    static std::optional<double> parseCollected(const QString& text);
    // Expected less collected: negative when more was collected.
    static Money shortfallAt(const PosOrder& order, double collected, MoneyScale scale);
    static double shortfall(const PosOrder& order, double collected)
    {
        return shortfallAt(order, collected, MoneyScale::branch()).toReal();
    }
    // Whether the shortfall is worth a line: at least one unit either way
    // (more than half a cent at two decimals).
    static bool showsShortfall(double shortfall);
    // Whether less than the amount due was collected: a shortfall of at
    // least one unit.
    static bool fallsShort(const PosOrder& order, double collected);

    // The order "paid", its tenders followed by one of the method for the
    // amount collected (naming the order, made now), and the amount paid
    // what was collected. A shortfall recorded stays with the order
    // (deliveryShortfall), the delivery man's to owe.
    static PosOrder paidOrder(const PosOrder& order, const QString& method, double collected, const QDateTime& now,
                              bool recordShortfall = false);
};
