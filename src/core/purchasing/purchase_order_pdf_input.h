#pragma once

#include "core/common/json.h"
#include "core/partners/partner.h"
#include "core/purchasing/purchase_order.h"

#include <optional>

// What the vendor bill's PDF is made from: one map per line (product_name,
// product_qty, price_unit, price_subtotal carrying the line's price_total)
// and the bill's map (id, name, partner_name, partner_phone and
// partner_address from the supplier's partner record, empty without one,
// order_date as ISO-8601 text, amount_total, amount_tax, state).
struct PurchaseOrderPdfInput {
    Json lines = Json::array();
    Json bill = Json::object();

    static PurchaseOrderPdfInput of(const PurchaseOrder& order, const std::optional<Partner>& supplier);
};
