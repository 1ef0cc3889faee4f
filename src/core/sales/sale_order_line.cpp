#include "core/sales/sale_order_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

SaleOrderLine SaleOrderLine::fromMap(const Json& map)
{
    requireObject(map);
    SaleOrderLine l;
    l.id = optionalWholeNumber(map, "id");
    l.productId = requireWholeNumber(map, "product_id");
    l.productName = requireText(map, "product_name");
    l.variantId = optionalWholeNumber(map, "variant_id");
    l.variantName = optionalText(map, "variant_name");
    l.quantity = requireReal(map, "quantity");
    l.uomId = optionalWholeNumber(map, "uom_id");
    l.uomName = optionalText(map, "uom_name");
    l.uomCategoryId = optionalWholeNumber(map, "uom_category_id");
    l.priceUnit = requireReal(map, "price_unit");
    l.taxRate = realOr(map, "tax_rate", 0.0);
    l.priceSubtotal = requireReal(map, "price_subtotal");
    l.priceTax = realOr(map, "price_tax", 0.0);
    l.priceTotal = requireReal(map, "price_total");
    return l;
}

Json SaleOrderLine::toMap() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"product_id", productId},
                {"product_name", productName},
                {"variant_id", optionalWholeNumberJson(variantId)},
                {"variant_name", optionalTextJson(variantName)},
                {"quantity", quantity},
                {"uom_id", optionalWholeNumberJson(uomId)},
                {"uom_name", optionalTextJson(uomName)},
                {"uom_category_id", optionalWholeNumberJson(uomCategoryId)},
                {"price_unit", priceUnit},
                {"tax_rate", taxRate},
                {"price_subtotal", priceSubtotal},
                {"price_tax", priceTax},
                {"price_total", priceTotal}};
}

void SaleOrderLine::recompute()
{
    priceSubtotal = quantity * priceUnit;
    priceTax = (taxRate / 100.0) * priceSubtotal;
    priceTotal = priceSubtotal + priceTax;
}
