/*
 * Builds cart lines from catalogue entries and puts them into a copy of the order, so the order
 * passed in never changes. An add makes a complete line from the entry, holds it against the stock
 * with the quantities already in the cart, then merges it into a matching line or appends it. Any
 * change of price, quantity, tax or discount must be followed by recomputeAmounts, because a line
 * stores its amounts. The order's totals are made last, from the finished lines.
 */
#include "core/till/cart_lines.h"

#include "core/checkout/line_tax.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/time.h"
#include "core/settings/currency_format.h"
#include "core/till/till_entry.h"

#include <QStringList>
#include <cmath>

using namespace TillEntry;

namespace {

QString amountText(double value) { return CurrencyFormat::amountText(value); }

}  // namespace

std::optional<QString> CartLines::variantText(const Json& entry)
{
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find("attributes");
    if (it == entry.end() || !it->is_object()) return std::nullopt;
    QStringList pairs;
    for (const auto& [key, value] : it->items())
        pairs << QString::fromStdString(key) + QStringLiteral(": ") + JsonText::toText(value);
    // An empty map gives an empty text, not none, and mergeTarget treats the two as different.
    return pairs.join(QStringLiteral(", "));
}

PosOrderLine CartLines::lineFromEntry(const Json& entry, double quantity)
{
    PosOrderLine line;
    line.productId = idOf(entry, "id").value_or(0);
    // A variant's map names its template: the line names both.
    if (const auto templateId = idOf(entry, "product_tmpl_id")) {
        // The variant must take the entry's own id before productId is overwritten: id 57 with
        // template 12 becomes product 12, variant 57.
        line.variantId = line.productId;
        line.productId = *templateId;
    }
    line.productName = textOf(entry, "name").value_or(QString());
    line.qty = quantity;
    line.priceUnit = numberOr(entry, "price", 0);
    line.taxRate = numberOr(entry, "tax_rate", 0);
    line.taxIncluded = isTrue(entry, "tax_included");
    line.categId = idOf(entry, "categ_id");
    line.variantInfo = variantText(entry);
    line.minPrice = optionalNumber(entry, "min_sale_price");
    line.uomId = has(entry, "_selected_uom_id") ? idOf(entry, "_selected_uom_id") : idOf(entry, "uom_id");
    line.uomName = has(entry, "_selected_uom_name") ? textOf(entry, "_selected_uom_name") : textOf(entry, "uom_name");
    line.discount = 0;
    line.discountType = QStringLiteral("percent");
    line.createdAt = Clock::now();
    line.stockOverride = StockOverride::fromLineJson(entry);
    // Comes after the fields above, since the amounts are worked out from the price, quantity, tax
    // and discount set there.
    recomputeAmounts(line);
    return line;
}

// The refund link alone is enough, so a linked line counts as a refund even with a positive
// quantity.
bool CartLines::isRefundLine(const PosOrderLine& line) { return line.refundedOrderLineId.has_value() || line.qty < 0; }

std::optional<std::size_t> CartLines::mergeTarget(const std::vector<PosOrderLine>& lines, const PosOrderLine& incoming)
{
    // An incoming refund finds no target, so addItem gives it a line of its own.
    if (isRefundLine(incoming)) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PosOrderLine& line = lines[i];
        if (isRefundLine(line)) continue;
        // The unit price is not compared: goods whose price differs from the line's still join it,
        // and addItem then settles the price.
        if (line.sameGoods(incoming) && line.productName == incoming.productName && line.uomId == incoming.uomId &&
            line.variantInfo == incoming.variantInfo && line.refundedOrderLineId == incoming.refundedOrderLineId)
            return i;
    }
    return std::nullopt;
}

double CartLines::quantityOf(const std::vector<PosOrderLine>& lines, const PosOrderLine& goods)
{
    // Refund lines count with their negative quantity: lines of 3 and -1 give 2, so a return in
    // the cart leaves room for more sales.
    double sum = 0;
    for (const auto& line : lines)
        if (line.sameGoods(goods)) sum += line.qty;
    return sum;
}

QString CartLines::insufficientStockText(const QString& name, double stockOnHand)
{
    return QStringLiteral("⚠️ Insufficient stock for ") + name + QStringLiteral(" (Max: ") +
           QString::number(stockOnHand, 'f', 3) + QStringLiteral(")");
}

void CartLines::recomputeAmounts(PosOrderLine& line)
{
    const LineAmounts amounts =
        LineTax::forLine(line.taxIncluded, line.priceUnit, line.qty, line.taxRate, line.discount, line.discountType);
    line.priceSubtotal = amounts.excl;
    line.priceSubtotalIncl = amounts.incl;
}

std::optional<CartMessage> CartLines::amountDiscountRefusal(const PosOrderLine& line, double value)
{
    // Taken by size so that a refund line is judged like a sale: -2 at 5.00 gives 10.00.
    const double subtotal = std::fabs(line.qty * line.priceUnit);
    if (value < 0 || value > subtotal)
        return CartMessage{QStringLiteral("Discount amount cannot exceed subtotal ") + amountText(subtotal)};
    // The discount is spread over the units: 2 at 10.00 less 5.00 leaves 7.50 each, below a
    // minimum of 8.00, and the largest discount named is 20.00 - 16.00 = 4.00. A zero quantity is
    // left out because it would divide by zero.
    if (line.minPrice && line.qty != 0 && (subtotal - value) / std::fabs(line.qty) < *line.minPrice)
        return CartMessage{QStringLiteral("Discount too high. Max allowed is ") +
                               amountText(subtotal - *line.minPrice * std::fabs(line.qty)) +
                               QStringLiteral(" (min sale price ") + amountText(*line.minPrice) + QStringLiteral(")"),
                           CartMessage::Tone::Error};
    return std::nullopt;
}

std::optional<CartMessage> CartLines::amountDiscountRefusal(const PosOrderLine& line)
{
    // A percentage scales with the line, so only a fixed amount can stop fitting after a change.
    if (line.discountType != QLatin1String("amount") || line.discount == 0) return std::nullopt;
    return amountDiscountRefusal(line, line.discount);
}

PosOrder CartLines::withLines(const PosOrder& order, std::vector<PosOrderLine> lines)
{
    PosOrder out = order;
    out.lines = std::move(lines);
    // Reads the lines from the copy, so they must be in place first.
    const OrderTotals totals = PosOrderService::calculateOrderTotals(out.lines);
    out.amountTotal = totals.total;
    out.amountTax = totals.tax;
    return out;
}

CartChange CartLines::addItem(const PosOrder& order, const Json& entry, std::optional<double> quantity)
{
    const double qty = quantity ? *quantity : numberOr(entry, "quantity", 1);
    const double stock = stockOnHand(entry);
    // Either exemption is enough to lift the stock limit.
    const bool limited = !isTrueOrOne(entry, "allow_negative_stock") && !isService(entry);

    std::vector<PosOrderLine> lines = order.lines;
    PosOrderLine incoming = lineFromEntry(entry, qty);

    // Counts all lines of the same goods, not just the merge target: with 4 in the cart and a
    // stock of 5, adding 2 makes 6 and is refused, while adding 1 reaches 5 and passes.
    if (limited && quantityOf(lines, incoming) + qty > stock)
        return CartChange::refused(
            {insufficientStockText(incoming.productName, stock), CartMessage::Tone::Warning, 3000});

    CartChange change;
    if (const auto target = mergeTarget(lines, incoming)) {
        const PosOrderLine& old = lines[*target];
        PosOrderLine merged = old;
        merged.qty = old.qty + qty;
        // The latest price applies to the whole quantity: 2 at 10.00 plus 1 at 12.00 becomes 3 at
        // 12.00.
        merged.priceUnit = incoming.priceUnit;
        if (!merged.categId) merged.categId = incoming.categId;
        if (!merged.uomId) merged.uomId = incoming.uomId;
        if (!merged.uomName) merged.uomName = incoming.uomName;
        if (!merged.variantInfo) merged.variantInfo = incoming.variantInfo;
        if (!merged.minPrice) merged.minPrice = incoming.minPrice;
        merged.note.reset();
        merged.refundedOrderLineId.reset();
        merged.createdAt = Clock::now();
        // An entry without an override leaves the line's earlier one in force.
        if (incoming.stockOverride) merged.stockOverride = incoming.stockOverride;
        recomputeAmounts(merged);
        // The merged line keeps its discount, which a lower new price can outgrow: 1 at 10.00 less
        // 8.00, joined by 1 at 3.00, is worth only 6.00, so the add is refused and the order stays
        // as it was.
        if (auto refusal = amountDiscountRefusal(merged)) return CartChange::refused(*refusal);
        lines[*target] = merged;
        change.selectedLine = *target;
    } else {
        lines.push_back(incoming);
        change.selectedLine = lines.size() - 1;
    }
    // Moves the lines away, so the selected index has to be set before this.
    change.order = withLines(order, std::move(lines));
    return change;
}
