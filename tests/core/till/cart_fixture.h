#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/json.h"
#include "core/till/cart_lines.h"

#include <QString>

// Product entries and draft orders as the till catalogue and the order store
// make them, for the cart tests.
namespace CartFixture {

inline Json product(long long id, const char* name, double price, double stock = 100)
{
    return Json{{"id", id},       {"name", name},           {"type", "consu"},
                {"price", price}, {"qty_available", stock}, {"allow_negative_stock", false},
                {"categ_id", 3},  {"tax_rate", 0.0},        {"tax_included", false},
                {"uom_id", 1},    {"uom_name", "Piece"}};
}

inline PosOrder draft()
{
    PosOrder order;
    order.id = 7;
    order.name = QStringLiteral("0001-20261215-0001");
    order.sessionId = 1;
    return order;
}

// The draft with the entries added one after another.
inline PosOrder withItems(std::initializer_list<std::pair<Json, double>> items)
{
    PosOrder order = draft();
    for (const auto& [entry, qty] : items) order = *CartLines::addItem(order, entry, qty).order;
    return order;
}

}  // namespace CartFixture
