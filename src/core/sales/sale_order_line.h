#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One line of a quotation or sale order, stored inside the order's "lines".
// product_id is the chosen catalogue item's id: a product's, or for a
// variant the variant's own (variant_id holds it too). The screens edit a
// line in place and call recompute() after each change of its quantity,
// unit price, tax rate or unit.
struct SaleOrderLine {
    std::optional<long long> id;  // never given by this program
    long long productId = 0;
    QString productName;
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    double quantity = 0.0;
    std::optional<long long> uomId;
    std::optional<QString> uomName;
    // The category of the unit chosen when the product was picked; the line
    // offers the units of that category.
    std::optional<long long> uomCategoryId;
    double priceUnit = 0.0;
    double taxRate = 0.0;  // percent
    double priceSubtotal = 0.0;
    double priceTax = 0.0;
    double priceTotal = 0.0;

    // product_id, product_name, quantity, price_unit, price_subtotal and
    // price_total are required; a missing one, or a value of another kind
    // anywhere, throws a FormatError naming the field.
    static SaleOrderLine fromMap(const Json& map);
    // Every key, nulls included.
    Json toMap() const;
    // subtotal = quantity × price and tax = rate ÷ 100 × that product, each
    // rounded once to the branch scale, total = both (TaxedAmounts::ofLine).
    void recompute();
};
