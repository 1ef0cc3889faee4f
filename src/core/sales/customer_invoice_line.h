#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One line of a customer invoice, stored inside the invoice's "lines". A
// variant's line names the variant's template as its product. Its id is
// unique over every invoice line of the table (given when the invoice is
// stored). price_subtotal is before tax, price_total with it.
struct CustomerInvoiceLine {
    std::optional<long long> id;
    long long productId = 0;
    QString productName;
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    double quantity = 0.0;
    double priceUnit = 0.0;
    double priceSubtotal = 0.0;
    double priceTax = 0.0;
    double priceTotal = 0.0;
    std::optional<long long> uomId;
    std::optional<QString> uomName;

    // product_id, product_name, quantity, price_unit, price_subtotal and
    // price_total are required; a missing one, or a value of another kind
    // anywhere, throws a FormatError naming the field.
    static CustomerInvoiceLine fromMap(const Json& map);
    Json toMap() const;
    CustomerInvoiceLine copyWith(std::optional<long long> newId) const;
};
