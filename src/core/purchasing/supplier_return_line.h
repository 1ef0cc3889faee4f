#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One line of a supplier return, as stored under the return's "lines": what
// goes back of one vendor bill line (original_invoice_line_id), in that bill
// line's unit and at its price.
struct SupplierReturnLine {
    std::optional<long long> id;
    long long productId = 0;
    QString productName;
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    double quantity = 0.0;
    double priceUnit = 0.0;      // without tax
    double priceSubtotal = 0.0;  // quantity times unit price
    double priceTax = 0.0;
    double priceTotal = 0.0;  // subtotal plus tax
    std::optional<long long> originalInvoiceLineId;

    // product_id, product_name, quantity, price_unit, price_subtotal and
    // price_total are required; price_tax reads as 0 when missing. A value of
    // the wrong kind throws a FormatError naming the field.
    static SupplierReturnLine fromMap(const Json& map);
    // The eleven keys, nulls included.
    Json toMap() const;
    // The line with another quantity and its amounts.
    SupplierReturnLine copyWith(double newQuantity, double subtotal, double tax, double total) const;
};
