#pragma once

#include "core/checkout/product_tax.h"
#include "core/checkout/sale_tax.h"
#include "core/common/json.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

// Turns the tax rows pulled from the ERP (table taxes: "id", "name", "amount",
// "amount_type", "type_tax_use", "price_include") and the products' tax ids
// ("tax_odoo_ids") into the usable sale taxes and each product's combined sale
// tax. Stateless; any thread.
class ProductTaxRates {
public:
    // Rows with an id and a non-zero amount whose amount type, when given, is
    // "percent" and whose use, when given and not empty, is "sale"; highest
    // rate first. Throws FormatError when an "id" or "amount" is present but
    // not a number.
    static std::vector<SaleTax> saleTaxesFrom(const std::vector<Json>& taxes);

    // Product id -> combined sale tax, for the products whose usable sale
    // taxes sum to a rate other than 0. Throws FormatError when a product's
    // "id" or an element of its "tax_odoo_ids" is present but not a number,
    // and as saleTaxesFrom.
    static std::map<long long, ProductTax> ratesFrom(const std::vector<Json>& products, const std::vector<Json>& taxes);

    // The usable sale taxes (saleTaxesFrom) by id, the last of an id kept.
    static std::map<long long, SaleTax> saleTaxesById(const std::vector<Json>& taxes);
    // One product's combined sale tax from the values of its "id" and
    // "tax_odoo_ids" (null: the row has none), as ratesFrom takes it: its id
    // and tax, none when the product has no id or its taxes sum to 0. Throws
    // as ratesFrom does for that product.
    static std::optional<std::pair<long long, ProductTax>> rateOf(const Json* id, const Json* taxIds,
                                                                  const std::map<long long, SaleTax>& byId);
};
