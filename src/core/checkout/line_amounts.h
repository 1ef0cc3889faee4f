#pragma once

// The amounts of one order line, as LineTax::forLine gives them: without tax
// (stored as priceSubtotal) and with tax (priceSubtotalIncl).
struct LineAmounts {
    double excl = 0;
    double incl = 0;
};
