#pragma once

#include "core/checkout/pos_order_line.h"

#include <QString>

// The texts of one cart line's tile on the selling screen.
class CartLineText {
public:
    CartLineText() = delete;

    // A whole number when it has no fraction, else with 2 decimals: 3, 2.50.
    static QString quantity(double qty);
    // The stepper's quantity: 3 decimals less trailing zeros and point: 2.5, 10, 0.05.
    static QString stepper(double qty);
    // "2.50 x 3.00 EGP": the quantity, the unit price and the currency.
    static QString priceRow(const PosOrderLine& line, const QString& currency);
    // "10% OFF" for a percentage, "-EGP5.00" for an amount; empty without a discount.
    static QString discountBadge(const PosOrderLine& line, const QString& currency);
    // The line's amount with tax: "7.50 EGP".
    static QString total(const PosOrderLine& line, const QString& currency);
};
