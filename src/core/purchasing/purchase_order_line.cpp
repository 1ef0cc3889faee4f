#include "core/purchasing/purchase_order_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

PurchaseOrderLine PurchaseOrderLine::fromMap(const Json& map)
{
    requireObject(map);
    PurchaseOrderLine l;
    l.id = optionalWholeNumber(map, "id");
    l.productId = requireWholeNumber(map, "product_id");
    l.productName = requireText(map, "product_name");
    l.variantId = optionalWholeNumber(map, "variant_id");
    l.variantName = optionalText(map, "variant_name");
    l.productUom = optionalWholeNumber(map, "product_uom");
    l.uomName = optionalText(map, "uom_name");
    l.quantity = requireReal(map, "quantity");
    l.priceUnit = requireReal(map, "price_unit");
    l.priceSubtotal = requireReal(map, "price_subtotal");
    l.priceTax = realOr(map, "price_tax", 0.0);
    l.priceTotal = requireReal(map, "price_total");
    return l;
}

Json PurchaseOrderLine::toMap() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"product_id", productId},
                {"product_name", productName},
                {"variant_id", optionalWholeNumberJson(variantId)},
                {"variant_name", optionalTextJson(variantName)},
                {"product_uom", optionalWholeNumberJson(productUom)},
                {"uom_name", optionalTextJson(uomName)},
                {"quantity", quantity},
                {"price_unit", priceUnit},
                {"price_subtotal", priceSubtotal},
                {"price_tax", priceTax},
                {"price_total", priceTotal}};
}

PurchaseOrderLine PurchaseOrderLine::copyWith(std::optional<long long> newId) const
{
    PurchaseOrderLine l = *this;
    l.id = newId;
    return l;
}
