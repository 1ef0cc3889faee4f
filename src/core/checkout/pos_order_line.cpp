#include "core/checkout/pos_order_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

PosOrderLine PosOrderLine::fromJson(const Json& json)
{
    requireObject(json);
    PosOrderLine line;
    line.id = optionalId(json, "id");
    line.orderId = optionalId(json, "order_id");
    line.productId = requireId(json, "product_id");
    line.productName = requireText(json, "product_name");
    line.qty = numberOr(json, "qty", 1);
    line.priceUnit = numberOr(json, "price_unit", 0);
    line.priceSubtotal = numberOr(json, "price_subtotal", 0);
    line.priceSubtotalIncl = numberOr(json, "price_subtotal_incl", 0);
    line.discount = numberOr(json, "discount", 0);
    line.discountType = optionalText(json, "discount_type").value_or(QStringLiteral("percent"));
    line.taxRate = numberOr(json, "tax_rate", 0);
    line.taxIncluded = isBooleanTrue(json, "tax_included");
    line.note = optionalText(json, "note");
    line.categId = optionalId(json, "categ_id");
    line.variantInfo = optionalText(json, "variant_info");
    line.minPrice = optionalNumber(json, "min_price");
    line.uomId = optionalId(json, "uom_id");
    line.uomName = optionalText(json, "uom_name");
    line.refundedOrderLineId = optionalId(json, "refunded_order_line_id");
    line.createdAt = dateOr(json, "created_at", Clock::now());
    return line;
}

Json PosOrderLine::toJson() const
{
    return Json{
        {"id", optionalIdJson(id)},
        {"order_id", optionalIdJson(orderId)},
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
        {"categ_id", optionalIdJson(categId)},
        {"variant_info", optionalTextJson(variantInfo)},
        {"min_price", minPrice ? Json(*minPrice) : Json(nullptr)},
        {"uom_id", optionalIdJson(uomId)},
        {"uom_name", optionalTextJson(uomName)},
        {"refunded_order_line_id", optionalIdJson(refundedOrderLineId)},
        {"created_at", createdAt},
    };
}
