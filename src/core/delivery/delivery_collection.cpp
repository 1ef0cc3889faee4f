#include "core/delivery/delivery_collection.h"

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

bool DeliveryCollection::showsShortfall(double shortfall) { return std::fabs(shortfall) > 0.005; }

bool DeliveryCollection::fallsShort(const PosOrder& order, double collected)
{
    return shortfall(order, collected) > 0.005;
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
    if (recordShortfall && fallsShort(order, collected))
        paid.deliveryShortfall = std::round(shortfall(order, collected) * 100) / 100;
    return paid;
}
