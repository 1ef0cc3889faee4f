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
    const double base = baseOf(discountType, discount, unitPrice, quantity);
    // A base that is not a finite number (a price that is not a number)
    // comes back as it is, in both amounts.
    if (!std::isfinite(base)) return {base, base};
    if (taxIncluded && taxRate != 0)
        return {Money::round(base / (taxRate / 100 + 1), scale), Money::round(base, scale)};
    const TaxedAmounts onTop = TaxedAmounts::ofBase(base, taxRate, scale);
    return {onTop.subtotal.toReal(), onTop.total.toReal()};
}
