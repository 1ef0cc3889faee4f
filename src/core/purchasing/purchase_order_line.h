#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One line of a vendor bill, as stored under the bill's "lines". A line of a
// variant names its template in product_id and the variant in variant_id.
struct PurchaseOrderLine {
    std::optional<long long> id;
    long long productId = 0;
    QString productName;
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    double quantity = 0.0;
    std::optional<long long> productUom;  // the unit the quantity and price are in
    std::optional<QString> uomName;
    double priceUnit = 0.0;      // without tax
    double priceSubtotal = 0.0;  // quantity times unit price
    double priceTax = 0.0;
    double priceTotal = 0.0;  // subtotal plus tax

    // product_id, product_name, quantity, price_unit, price_subtotal and
    // price_total are required; price_tax reads as 0 when missing. A value
    // of the wrong kind (a product_id stored as text, a quantity that is not
    // a number) throws a FormatError naming the field.
    static PurchaseOrderLine fromMap(const Json& map);
    // The twelve keys, nulls included.
    Json toMap() const;
    // The line with another id.
    PurchaseOrderLine copyWith(std::optional<long long> newId) const;
};
