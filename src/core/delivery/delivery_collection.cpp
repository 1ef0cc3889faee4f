/*
 * Turns the typed amount into a number, compares it with what the order is due, and builds the
 * paid copy of the order. The comparisons go through Money, so that differences below one unit of
 * the scale do not count.
 */
#include "core/delivery/delivery_collection.h"

#include "core/common/money.h"

#include <cmath>

std::optional<double> DeliveryCollection::parseCollected(const QString& text)
{
    const QString number = text.trimmed();
    if (number.contains(QLatin1Char(','))) return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

Money DeliveryCollection::expectedAt(const PosOrder& order, MoneyScale scale)
{
    return Money::fromReal(order.amountTotal, scale) + Money::fromReal(order.deliveryFee, scale);
}

Money DeliveryCollection::shortfallAt(const PosOrder& order, double collected, MoneyScale scale)
{
    // With 12.50 due at two decimals and 12.004 collected, the difference 0.496 becomes 0.50; the
    // collected amount is not rounded beforehand.
    return Money::fromReal(expectedAt(order, scale).toReal() - collected, scale);
}

bool DeliveryCollection::showsShortfall(double shortfall)
{
    return !Money::fromReal(shortfall, MoneyScale::branch()).isZero();
}

// The sign matters here, unlike in showsShortfall: 13.00 collected for 12.50 due gives -0.50,
// which is shown but does not fall short.
bool DeliveryCollection::fallsShort(const PosOrder& order, double collected)
{
    return shortfallAt(order, collected, MoneyScale::branch()).units() > 0;
}

PosOrder DeliveryCollection::paidOrder(const PosOrder& order, const QString& method, double collected,
                                       const QDateTime& now, bool recordShortfall)
{
    PosOrder paid = order;
    paid.state = QStringLiteral("paid");
    PosPaymentLine tender;
    tender.orderId = order.id;
    tender.paymentMethod = method;
    tender.amount = collected;
    tender.createdAt = now;
    paid.payments.push_back(tender);
    paid.amountPaid = collected;
    // With 12.50 due and 10.00 collected, 2.50 is recorded if asked for. Otherwise the copy keeps
    // the deliveryShortfall the order came with.
    if (recordShortfall && fallsShort(order, collected)) paid.deliveryShortfall = shortfall(order, collected);
    return paid;
}
