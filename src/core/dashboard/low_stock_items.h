#pragma once

#include "core/common/json.h"

#include <cstddef>
#include <vector>

class SimpleDatabaseService;

// The stock alerts of the home dashboard: for each product that is not a
// service, in stored order, either the product itself (when it has no
// variant) or each of its variants, in stored order, whose minimum is above
// 0 and whose quantity on hand (0 when missing) is at or below it. Read in
// SQL over the indexed columns of "products" and "product_variants" (the
// minimum's index finds the rows), no record decoded; and the vendor bill
// line that Create PO starts from.
//
// Threads: any, as the store; call items() off the UI thread.
class LowStockItems {
public:
    // The rows one read gives at most: the dashboard is a glance, the whole
    // list lives in the inventory screens.
    static constexpr std::size_t kLimit = 100;

    explicit LowStockItems(SimpleDatabaseService& store);

    // Rows of id, product_tmpl_id (a product's own id), name, qty_available,
    // min_qty, max_qty, standard_price (each missing number null) and
    // is_variant.
    std::vector<Json> items(std::size_t limit = kLimit);

    // What Create PO orders: the maximum less the quantity on hand when a
    // maximum above 0 is set (1 when that is not above 0), else the minimum
    // less the quantity on hand plus 1 when a minimum above 0 is set, else
    // 10. A missing number counts as 0; nothing is rounded.
    static double quantityToOrder(const Json& row);
    // The bill line of that quantity of the row's product (and variant) at
    // its cost price, without tax: product_id, product_name, variant_id,
    // variant_name, quantity, price_unit, price_subtotal, price_tax,
    // price_total, and id, product_uom, uom_name null.
    static Json billLine(const Json& row);

private:
    SimpleDatabaseService& store_;
};
