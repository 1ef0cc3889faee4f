#pragma once

#include "core/checkout/line_amounts.h"
#include "core/common/money.h"

#include <QString>

// The one arithmetic of point-of-sale line amounts: the base of a line after
// its discount and its split into the amounts without and with tax, rounded
// to the smallest unit of the branch's currency (Money::round), so that the
// cart, the totals, the receipts and the cloud payloads agree to the unit.
// Stateless; any thread.
class LineTax {
public:
    // unitPrice × quantity less the discount, not rounded: a percentage unless
    // discountType is exactly "amount"; an amount moves the line's magnitude
    // towards zero (a refund line's as well as a sale line's).
    static double baseOf(const QString& discountType, double discount, double unitPrice, double quantity);

    // The line's amounts without and with tax, each rounded to the scale.
    // taxRate is a percentage; taxIncluded says whether the unit price
    // includes the tax. With tax on top, the tax is rounded from the
    // unrounded base and added to the rounded base.
    static LineAmounts forLine(bool taxIncluded, double unitPrice, double quantity, double taxRate, double discount = 0,
                               const QString& discountType = QStringLiteral("percent"),
                               MoneyScale scale = MoneyScale::branch());
};
