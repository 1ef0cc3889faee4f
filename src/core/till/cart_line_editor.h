#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/json.h"
#include "core/till/cart_change.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class UomConversionService;

// The edits of the lines of a draft order at the till: the numpad's number
// written into the selected line as its quantity, unit price or discount,
// the plus and minus keys of a line, its removal and the change of its unit.
// Each gives the changed order with new line amounts and totals, or a
// refusal with the message to show; the caller shows and saves the order.
//
// The rights to change prices (pos.operations.change_price) and to give
// discounts (pos.operations.apply_discount) are asked of the right check at
// the moment of applying; an administrator holds every right.
//
// A line whose quantity or price changes keeps its amount discount only
// while it still fits the line. A refund line (negative quantity) is edited
// by its size: a typed quantity and the plus key make it larger, the minus
// key smaller, and it goes when its size reaches 0; it never turns into a
// sale line.
//
// Plain functions; any thread (the right check and the lookups decide).
class CartLineEditor {
public:
    // The right check of the signed-in user (UserService::hasAccess).
    using RightCheck = std::function<bool(const QString& key)>;
    // The till catalogue entry of the goods a line sells (its product, or
    // the variant it names); an empty object when the catalogue has none.
    using ProductLookup = std::function<Json(const PosOrderLine& line)>;

    static constexpr const char* kChangePriceRight = "pos.operations.change_price";
    static constexpr const char* kApplyDiscountRight = "pos.operations.apply_discount";

    // The numpad's pending input applied to the line at selected in mode
    // "qty", "price" or "discount" (with discountType "percent" or
    // "amount"). Nothing happens (no order, no message) without a selected
    // line inside the order, or with an empty input.
    static CartChange applyInput(const PosOrder& order, std::optional<std::size_t> selected, const QString& pending,
                                 const QString& mode, const QString& discountType, const RightCheck& hasAccess,
                                 const ProductLookup& findProduct);

    // The plus (+1) or minus (-1) key of the line at index.
    static CartChange changeQty(const PosOrder& order, std::size_t index, double step,
                                const ProductLookup& findProduct);

    // The line at index removed.
    static CartChange removeItem(const PosOrder& order, std::size_t index);

    // The first step of a unit change: the units the line's product may be
    // sold in (the units of its entry's unit category), or the refusal
    // ("Product does not support Multi-UOM", "No alternative UOMs
    // available"). None and no message when the catalogue has no entry.
    struct UnitChoices {
        Json entry;
        std::vector<Json> units;
        std::optional<CartMessage> refusal;
    };
    static std::optional<UnitChoices> unitChoices(const PosOrder& order, std::size_t index,
                                                  const ProductLookup& findProduct, UomConversionService& uoms);
    // The line at index moved to the chosen unit: its quantity converted, its
    // unit price the entry's price converted from the entry's unit, refused
    // above the stock on hand in that unit unless the entry allows negative
    // stock. No change and no message when a conversion fails or the unit
    // is the line's own.
    static CartChange changeUom(const PosOrder& order, std::size_t index, const Json& entry, long long uomId,
                                UomConversionService& uoms);

private:
    static CartChange applyQuantity(const PosOrder& order, std::size_t index, double value,
                                    const ProductLookup& findProduct);
    static CartChange applyPrice(const PosOrder& order, std::size_t index, double value, const RightCheck& hasAccess);
    static CartChange applyDiscount(const PosOrder& order, std::size_t index, double value, const QString& discountType,
                                    const RightCheck& hasAccess);
    // The stock check of a new quantity of the line at index: the refusal, or none.
    static std::optional<CartMessage> stockRefusal(const std::vector<PosOrderLine>& lines, std::size_t index,
                                                   double quantity, const ProductLookup& findProduct);
    // The line replaced (or removed, for none) and the totals made again.
    static CartChange changed(const PosOrder& order, std::size_t index, std::optional<PosOrderLine> line);
};
