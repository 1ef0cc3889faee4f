#pragma once

// The combined sale tax of one product: the sum of the percentages of its
// usable sale taxes, included in the price only when every one of them is.
struct ProductTax {
    double rate = 0;
    bool taxIncluded = false;
};
