#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"
#include "core/common/json.h"
#include "core/till/cart_change.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

// The lines of a draft order at the till: the line a product entry makes,
// the rule that merges an added product into a line already in the cart, the
// stock limit of an add, and the totals of the changed order. Plain
// functions over records; any thread.
//
// Merging: an added product joins a line only when the product (id, variant
// and name), the unit, the variant text and the refund link all match, and
// never a refund line, so that a line never mixes goods of two units or two
// variants, and a return is never swallowed by a sale.
class CartLines {
public:
    // The line an entry makes with that quantity: product id (for a variant's
    // map, which names its template, the template and the variant) and name, unit
    // price, tax, category, variant text, minimum price, unit (the chosen unit
    // of "_selected_uom_id"/"_selected_uom_name" over "uom_id"/"uom_name"), the
    // amounts of LineTax::forLine without discount, and the stock override the
    // entry carries. No ids, no note, no refund link; created now.
    static PosOrderLine lineFromEntry(const Json& entry, double quantity);
    // The entry's "attributes" map written pair by pair as key ": " value,
    // joined by ", "; none when it is absent or not a map.
    static std::optional<QString> variantText(const Json& entry);

    // A line that returns goods: it names a sold line, or its quantity is
    // below 0.
    static bool isRefundLine(const PosOrderLine& line);
    // The first line that an incoming line merges into (see above).
    static std::optional<std::size_t> mergeTarget(const std::vector<PosOrderLine>& lines, const PosOrderLine& incoming);

    // The sum of the quantities of the lines that sell the goods of goods
    // (the same product and variant).
    static double quantityOf(const std::vector<PosOrderLine>& lines, const PosOrderLine& goods);
    // "⚠️ Insufficient stock for <name> (Max: <stock, 3 decimals>)".
    static QString insufficientStockText(const QString& name, double stockOnHand);

    // The line's amounts from its price, quantity, tax and discount.
    static void recomputeAmounts(PosOrderLine& line);
    // A line with an amount discount whose quantity or price changed: the
    // refusal when the discount no longer fits (more than the line's
    // subtotal, or taking the unit price below the minimum); none when it
    // fits or the line has no amount discount.
    static std::optional<CartMessage> amountDiscountRefusal(const PosOrderLine& line);
    // The refusals of an amount discount of value on the line, as the numpad
    // applies them (the subtotal is quantity × unit price, in size).
    static std::optional<CartMessage> amountDiscountRefusal(const PosOrderLine& line, double value);

    // A copy of the order with these lines and their totals (amountTotal and
    // amountTax from PosOrderService::calculateOrderTotals).
    static PosOrder withLines(const PosOrder& order, std::vector<PosOrderLine> lines);

    // Adds an entry to the order: quantity as given, else the entry's
    // "quantity", else 1; refused over the stock on hand unless the entry
    // allows negative stock or is a service; merged into its line or
    // appended. The selected line is the merged or the appended one.
    static CartChange addItem(const PosOrder& order, const Json& entry, std::optional<double> quantity);
};
