#pragma once

// The totals of a list of order lines (PosOrderService::calculateOrderTotals),
// each rounded to the currency's smallest unit (Money::round); "total" is
// rounded from the unrounded sums, not added from the two rounded figures.
struct OrderTotals {
    double subtotal = 0;
    double tax = 0;
    double total = 0;
};
