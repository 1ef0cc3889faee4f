#include "core/checkout/line_tax.h"

#include <cmath>

double LineTax::baseOf(const QString& discountType, double discount, double unitPrice, double quantity)
{
    const double gross = unitPrice * quantity;
    if (discount == 0) return gross;
    if (discountType != QLatin1String("amount")) return gross * (1 - discount / 100);
    const double sign = std::signbit(gross) ? -1.0 : 1.0;
    return gross - std::fabs(discount) * sign;
}

LineAmounts LineTax::forLine(bool taxIncluded, double unitPrice, double quantity, double taxRate, double discount,
                             const QString& discountType, MoneyScale scale)
{
    const auto round = [scale](double x) { return Money::round(x, scale); };
    const double base = baseOf(discountType, discount, unitPrice, quantity);
    if (taxRate == 0) {
        const double rounded = round(base);
        return {rounded, rounded};
    }
    if (taxIncluded) return {round(base / (taxRate / 100 + 1)), round(base)};
    const double excl = round(base);
    return {excl, round(round(base * taxRate / 100) + excl)};
}
