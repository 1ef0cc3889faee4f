#include "core/checkout/line_tax.h"

#include <cmath>

double LineTax::round2(double x)
{
    if (x == 0 || !std::isfinite(x)) return x;
    const double y = x * 100;
    double e = std::fabs(y) * std::ldexp(1.0, -52);
    if (y < 0) e = -e;
    return std::round(y + e) / 100;
}

double LineTax::baseOf(const QString& discountType, double discount, double unitPrice, double quantity)
{
    const double gross = unitPrice * quantity;
    if (discount == 0) return gross;
    if (discountType != QLatin1String("amount")) return gross * (1 - discount / 100);
    const double sign = std::signbit(gross) ? -1.0 : 1.0;
    return gross - std::fabs(discount) * sign;
}

LineAmounts LineTax::forLine(bool taxIncluded, double unitPrice, double quantity, double taxRate, double discount,
                             const QString& discountType)
{
    const double base = baseOf(discountType, discount, unitPrice, quantity);
    if (taxRate == 0) {
        const double rounded = round2(base);
        return {rounded, rounded};
    }
    if (taxIncluded) return {round2(base / (taxRate / 100 + 1)), round2(base)};
    const double excl = round2(base);
    return {excl, round2(round2(base * taxRate / 100) + excl)};
}
