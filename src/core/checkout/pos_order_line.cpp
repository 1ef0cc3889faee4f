/*
 * Converts one order line between its JSON object, embedded in the order's "lines", and the
 * struct. PosOrder calls both directions for its whole list, so an exception here fails the order
 * and not just the line.
 */
#include "core/checkout/pos_order_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

PosOrderLine PosOrderLine::fromJson(const Json& json)
{
    requireObject(json);
    PosOrderLine line;
    line.id = optionalWholeNumber(json, "id");
    line.orderId = optionalWholeNumber(json, "order_id");
    line.productId = requireWholeNumber(json, "product_id");
    line.variantId = optionalWholeNumber(json, "variant_id");
    line.productName = requireText(json, "product_name");
    // A missing quantity counts as 1, while missing prices count as 0.
    line.qty = realOr(json, "qty", 1);
    line.priceUnit = realOr(json, "price_unit", 0);
    // Both subtotals are read as stored, never derived from quantity and price. A record with a
    // quantity of 2 and a unit price of 5 but no subtotals loads with 0 in both and adds nothing
    // to PosOrder::subtotal().
    line.priceSubtotal = realOr(json, "price_subtotal", 0);
    line.priceSubtotalIncl = realOr(json, "price_subtotal_incl", 0);
    line.discount = realOr(json, "discount", 0);
    line.discountType = optionalText(json, "discount_type").value_or(QStringLiteral("percent"));
    line.taxRate = realOr(json, "tax_rate", 0);
    line.taxIncluded = isBooleanTrue(json, "tax_included");
    line.note = optionalText(json, "note");
    line.categId = optionalWholeNumber(json, "categ_id");
    line.variantInfo = optionalText(json, "variant_info");
    line.minPrice = optionalReal(json, "min_price");
    line.uomId = optionalWholeNumber(json, "uom_id");
    line.uomName = optionalText(json, "uom_name");
    line.refundedOrderLineId = optionalWholeNumber(json, "refunded_order_line_id");
    // A line stored without a time gets the moment of reading, so two loads give different times
    // until the line is saved.
    line.createdAt = dateOr(json, "created_at", Clock::now());
    line.stockOverride = StockOverride::fromLineJson(json);
    return line;
}

Json PosOrderLine::toJson() const
{
    Json json{
        {"id", optionalWholeNumberJson(id)},
        {"order_id", optionalWholeNumberJson(orderId)},
        {"product_id", productId},
        {"product_name", productName},
        {"qty", qty},
        {"price_unit", priceUnit},
        {"price_subtotal", priceSubtotal},
        {"price_subtotal_incl", priceSubtotalIncl},
        {"discount", discount},
        {"discount_type", discountType},
        {"tax_rate", taxRate},
        {"tax_included", taxIncluded},
        {"note", optionalTextJson(note)},
        {"categ_id", optionalWholeNumberJson(categId)},
        {"variant_info", optionalTextJson(variantInfo)},
        {"min_price", optionalRealJson(minPrice)},
        {"uom_id", optionalWholeNumberJson(uomId)},
        {"uom_name", optionalTextJson(uomName)},
        {"refunded_order_line_id", optionalWholeNumberJson(refundedOrderLineId)},
        {"created_at", createdAt},
    };
    // Unlike the other optional fields, this key is written only when there is a value; fromJson
    // reads its absence as no variant.
    if (variantId) json["variant_id"] = *variantId;
    // The override adds its own keys to the finished object, and StockOverride::fromLineJson looks
    // for them in the line itself, so the two must stay in step.
    if (stockOverride) stockOverride->writeInto(json);
    return json;
}
