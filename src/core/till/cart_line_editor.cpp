/*
 * Applies numpad input, quantity steps, removals and unit changes to one cart line. Each operation
 * edits a copy of the line, recomputes its amounts, runs its checks and only then builds a new
 * order through changed. The order passed in is never altered, so a refusal at any point needs no
 * undoing. An empty CartChange means there is nothing to do or show.
 */
#include "core/till/cart_line_editor.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/settings/currency_format.h"
#include "core/till/cart_lines.h"
#include "core/till/numpad_input.h"
#include "core/till/till_entry.h"

#include <cmath>

using namespace TillEntry;

namespace {

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

CartMessage plain(const char* text) { return CartMessage{QString::fromUtf8(text)}; }

CartMessage error(const QString& text) { return CartMessage{text, CartMessage::Tone::Error}; }

}  // namespace

// Replaces the line at the index, or removes it when no line is given. The index is used
// unchecked, so callers must have compared it with order.lines first.
CartChange CartLineEditor::changed(const PosOrder& order, std::size_t index, std::optional<PosOrderLine> line)
{
    std::vector<PosOrderLine> lines = order.lines;
    if (line)
        lines[index] = std::move(*line);
    else
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    CartChange change;
    change.order = CartLines::withLines(order, std::move(lines));
    return change;
}

// Tests the cart as it would be after the edit. Without a lookup, or when the product is not
// found, there is no figure to hold against and the edit passes.
std::optional<CartMessage> CartLineEditor::stockRefusal(const std::vector<PosOrderLine>& lines, std::size_t index,
                                                        double quantity, const ProductLookup& findProduct)
{
    const PosOrderLine& line = lines[index];
    const Json entry = findProduct ? findProduct(line) : Json::object();
    if (!entry.is_object() || entry.empty()) return std::nullopt;
    if (isTrue(entry, "allow_negative_stock")) return std::nullopt;
    const double stock = stockOnHand(entry);
    double sum = 0;
    // Lines of the same goods share one stock figure, so they are summed with the new quantity in
    // place of the edited line's old one. With a stock of 5 and another line of 3, setting this
    // line to 2 passes at exactly 5, and setting it to 3 is refused.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].sameGoods(line)) sum += i == index ? quantity : lines[i].qty;
    if (sum <= stock) return std::nullopt;
    return CartMessage{CartLines::insufficientStockText(line.productName, stock), CartMessage::Tone::Warning, 2000};
}

// Input that cannot be parsed is reported before the line index is checked. A selection past the
// end, or a mode that is none of the three, changes nothing and shows nothing.
CartChange CartLineEditor::applyInput(const PosOrder& order, std::optional<std::size_t> selected,
                                      const QString& pending, const QString& mode, const QString& discountType,
                                      const RightCheck& hasAccess, const ProductLookup& findProduct)
{
    if (!selected || pending.isEmpty()) return {};
    const auto value = NumpadInput::parse(pending);
    if (!value) return CartChange::refused(plain("Invalid input"));
    if (*selected >= order.lines.size()) return {};
    if (mode == QLatin1String(NumpadInput::kQty)) return applyQuantity(order, *selected, *value, findProduct);
    if (mode == QLatin1String(NumpadInput::kPrice)) return applyPrice(order, *selected, *value, hasAccess);
    if (mode == QLatin1String(NumpadInput::kDiscount))
        return applyDiscount(order, *selected, *value, discountType, hasAccess);
    return {};
}

CartChange CartLineEditor::applyQuantity(const PosOrder& order, std::size_t index, double value,
                                         const ProductLookup& findProduct)
{
    // Tested before the sign is turned for refunds, so zero and negative input are refused on both
    // kinds of line. Typing 3 on a refund line stores -3.
    if (value <= 0) return CartChange::refused(plain("Quantity must be greater than 0"));
    PosOrderLine line = order.lines[index];
    // The number typed on a refund line is the size of the return.
    const double quantity = CartLines::isRefundLine(line) ? -value : value;
    if (auto refusal = stockRefusal(order.lines, index, quantity, findProduct)) return CartChange::refused(*refusal);
    line.qty = quantity;
    // The amounts must be recomputed first, because the discount check reads the line with its new
    // quantity. A refusal drops only this local copy.
    CartLines::recomputeAmounts(line);
    if (auto refusal = CartLines::amountDiscountRefusal(line)) return CartChange::refused(*refusal);
    return changed(order, index, line);
}

CartChange CartLineEditor::applyPrice(const PosOrder& order, std::size_t index, double value,
                                      const RightCheck& hasAccess)
{
    // A missing check counts as a missing right.
    if (!hasAccess || !hasAccess(QString::fromLatin1(kChangePriceRight)))
        return CartChange::refused(error(QStringLiteral("You do not have permission to change prices")));
    if (value < 0) return CartChange::refused(plain("Price cannot be negative"));
    PosOrderLine line = order.lines[index];
    // A price equal to the minimum is accepted, and so is zero on a line without a minimum.
    if (line.minPrice && value < *line.minPrice)
        return CartChange::refused(error(QStringLiteral("Price cannot be lower than ") +
                                         CurrencyFormat::amountText(*line.minPrice) +
                                         QStringLiteral(" (min sale price)")));
    line.priceUnit = value;
    CartLines::recomputeAmounts(line);
    if (auto refusal = CartLines::amountDiscountRefusal(line)) return CartChange::refused(*refusal);
    return changed(order, index, line);
}

CartChange CartLineEditor::applyDiscount(const PosOrder& order, std::size_t index, double value,
                                         const QString& discountType, const RightCheck& hasAccess)
{
    if (!hasAccess || !hasAccess(QString::fromLatin1(kApplyDiscountRight))) {
        CartMessage refusal =
            error(QStringLiteral("⛔ You do not have permission to apply discounts\nContact your manager"));
        refusal.durationMs = 4000;
        return CartChange::refused(refusal);
    }
    PosOrderLine line = order.lines[index];
    // Any type other than kAmount is treated as a percentage.
    if (discountType == QLatin1String(NumpadInput::kAmount)) {
        if (auto refusal = CartLines::amountDiscountRefusal(line, value)) return CartChange::refused(*refusal);
    } else {
        if (value < 0 || value > 100) return CartChange::refused(plain("Discount must be between 0 and 100"));
        // The minimum is held against the discounted unit price. At a price of 50 and a minimum of
        // 40, 30% would give 35 and is refused, and the message names 20% as the most allowed.
        if (line.minPrice && line.priceUnit * (1 - value / 100) < *line.minPrice) {
            // A price of zero would divide by zero, so the message then names 0%.
            const double most = line.priceUnit > 0 ? (1 - *line.minPrice / line.priceUnit) * 100 : 0;
            return CartChange::refused(error(QStringLiteral("Discount too high. Max allowed is ") + twoDecimals(most) +
                                             QStringLiteral("% (min sale price ") +
                                             CurrencyFormat::amountText(*line.minPrice) + QStringLiteral(")")));
        }
    }
    line.discount = value;
    line.discountType = discountType;
    CartLines::recomputeAmounts(line);
    return changed(order, index, line);
}

// Moves the quantity by a step and removes the line once nothing is left of it.
CartChange CartLineEditor::changeQty(const PosOrder& order, std::size_t index, double step,
                                     const ProductLookup& findProduct)
{
    if (index >= order.lines.size()) return {};
    PosOrderLine line = order.lines[index];
    if (CartLines::isRefundLine(line)) {
        // On a refund line the step acts on the size of the return, not on the signed quantity:
        // from -2, a step of 1 gives -3. From -1, a step of -1 gives size 0 and the line goes.
        const double size = -line.qty + step;
        if (size <= 0) {
            CartChange change = changed(order, index, std::nullopt);
            return change;
        }
        line.qty = -size;
    } else {
        const double quantity = line.qty + step;
        // Stock is asked only when the quantity grows, so a line already above the stock can still
        // be reduced.
        if (step > 0)
            if (auto refusal = stockRefusal(order.lines, index, quantity, findProduct))
                return CartChange::refused(*refusal);
        if (quantity <= 0) return changed(order, index, std::nullopt);
        line.qty = quantity;
    }
    CartLines::recomputeAmounts(line);
    if (auto refusal = CartLines::amountDiscountRefusal(line)) return CartChange::refused(*refusal);
    return changed(order, index, line);
}

CartChange CartLineEditor::removeItem(const PosOrder& order, std::size_t index)
{
    if (index >= order.lines.size()) return {};
    return changed(order, index, std::nullopt);
}

// No result means there is no line or product to offer units for. A result with a refusal set
// means the product was found but has no other unit to pick, and the refusal says why.
std::optional<CartLineEditor::UnitChoices> CartLineEditor::unitChoices(const PosOrder& order, std::size_t index,
                                                                       const ProductLookup& findProduct,
                                                                       UomConversionService& uoms)
{
    if (index >= order.lines.size() || !findProduct) return std::nullopt;
    const Json entry = findProduct(order.lines[index]);
    if (!entry.is_object() || entry.empty()) return std::nullopt;
    UnitChoices choices;
    choices.entry = entry;
    const auto category = idOf(entry, "uom_category_id");
    if (!category) {
        choices.refusal = CartMessage{QStringLiteral("Product does not support Multi-UOM"), CartMessage::Tone::Warning};
        return choices;
    }
    choices.units = uoms.getUomsInCategory(*category);
    if (choices.units.size() <= 1)
        choices.refusal = CartMessage{QStringLiteral("No alternative UOMs available"), CartMessage::Tone::Warning};
    return choices;
}

// Moves a line to another unit, converting quantity, price and stock together so that they stay
// comparable.
CartChange CartLineEditor::changeUom(const PosOrder& order, std::size_t index, const Json& entry, long long uomId,
                                     UomConversionService& uoms)
{
    if (index >= order.lines.size()) return {};
    PosOrderLine line = order.lines[index];
    if (line.uomId == uomId) return {};
    try {
        const auto unit = uoms.getUomById(uomId);
        if (!unit) return {};
        const auto lineUom = line.uomId;
        const auto entryUom = idOf(entry, "uom_id");
        // Both units are needed: the quantity is converted from the line's current unit, the price
        // and stock from the product's own.
        if (!lineUom || !entryUom) return {};
        const QString unitName = TillEntry::textOf(*unit, "name").value_or(QStringLiteral("Unknown"));
        const double quantity = uoms.convertQty(*lineUom, uomId, line.qty);
        // Starts from the product's price, so a price typed on the line earlier is replaced. For a
        // product priced 2 a piece, changing 24 pieces to dozens gives a quantity of 2 at 24 each.
        const double price =
            uoms.calculatePriceForUom(*entryUom, uomId, TillEntry::numberOr(entry, "price", line.priceUnit));
        const double available = uoms.convertQty(*entryUom, uomId, TillEntry::numberOr(entry, "qty_available", 0));
        // Both figures are in the new unit by now, which is also the unit the message names.
        if (!isTrue(entry, "allow_negative_stock") && quantity > available)
            return CartChange::refused({QStringLiteral("⚠️ Insufficient stock in ") + unitName +
                                            QStringLiteral(" (Available: ") + twoDecimals(available) +
                                            QStringLiteral(")"),
                                        CartMessage::Tone::Warning, 3000});
        line.qty = quantity;
        line.priceUnit = price;
        line.uomId = uomId;
        line.uomName = unitName;
        CartLines::recomputeAmounts(line);
        if (auto refusal = CartLines::amountDiscountRefusal(line)) return CartChange::refused(*refusal);
        CartChange change = changed(order, index, line);
        change.message = CartMessage{QStringLiteral("✅ UOM changed to ") + unitName, CartMessage::Tone::Success, 2000};
        return change;
    } catch (const std::exception& e) {
        // A conversion that throws leaves the cart as it was; the failure goes to the log and the
        // caller gets no message to show.
        Log::warn(QStringLiteral("Unit change of %1 failed: %2").arg(line.productName, QString::fromUtf8(e.what())));
        return {};
    }
}
