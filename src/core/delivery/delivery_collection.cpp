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

bool DeliveryCollection::showsShortfall(double shortfall)
{
    return std::fabs(shortfall) > MoneyScale::branch().halfUnit();
}

bool DeliveryCollection::fallsShort(const PosOrder& order, double collected)
{
    return shortfall(order, collected) > MoneyScale::branch().halfUnit();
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
        paid.deliveryShortfall = Money::round(shortfall(order, collected), MoneyScale::branch());
    return paid;
}
