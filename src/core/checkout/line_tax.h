#pragma once

#include "core/checkout/line_amounts.h"

#include <QString>

// The one arithmetic of point-of-sale line amounts: the base of a line after
// its discount, its split into the amounts without and with tax, and the one
// rounding of every line and order amount, so that the cart, the totals, the
// receipts and the cloud payloads agree to the cent. Stateless; any thread.
class LineTax {
public:
    // Two decimals, halves away from zero, after a nudge of 2^-52 of the
    // value's own size, so that 1.005 and 2.675 round up as written. Zero,
    // not-a-number and infinities come back unchanged.
    static double round2(double x);

    // unitPrice × quantity less the discount, not rounded: a percentage unless
    // discountType is exactly "amount"; an amount moves the line's magnitude
    // towards zero (a refund line's as well as a sale line's).
    static double baseOf(const QString& discountType, double discount, double unitPrice, double quantity);

    // The line's amounts without and with tax, each rounded. taxRate is a
    // percentage; taxIncluded says whether the unit price includes the tax.
    static LineAmounts forLine(bool taxIncluded, double unitPrice, double quantity, double taxRate, double discount = 0,
                               const QString& discountType = QStringLiteral("percent"));
};
