#include "core/sales/customer_invoice_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

CustomerInvoiceLine CustomerInvoiceLine::fromMap(const Json& map)
{
    requireObject(map);
    CustomerInvoiceLine l;
    l.id = optionalWholeNumber(map, "id");
    l.productId = requireWholeNumber(map, "product_id");
    l.productName = requireText(map, "product_name");
    l.variantId = optionalWholeNumber(map, "variant_id");
    l.variantName = optionalText(map, "variant_name");
    l.quantity = requireReal(map, "quantity");
    l.priceUnit = requireReal(map, "price_unit");
    l.priceSubtotal = requireReal(map, "price_subtotal");
    l.priceTax = realOr(map, "price_tax", 0.0);
    l.priceTotal = requireReal(map, "price_total");
    l.uomId = optionalWholeNumber(map, "uom_id");
    l.uomName = optionalText(map, "uom_name");
    return l;
}

Json CustomerInvoiceLine::toMap() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"product_id", productId},
                {"product_name", productName},
                {"variant_id", optionalWholeNumberJson(variantId)},
                {"variant_name", optionalTextJson(variantName)},
                {"quantity", quantity},
                {"price_unit", priceUnit},
                {"price_subtotal", priceSubtotal},
                {"price_tax", priceTax},
                {"price_total", priceTotal},
                {"uom_id", optionalWholeNumberJson(uomId)},
                {"uom_name", optionalTextJson(uomName)}};
}

CustomerInvoiceLine CustomerInvoiceLine::copyWith(std::optional<long long> newId) const
{
    CustomerInvoiceLine l = *this;
    l.id = newId;
    return l;
}
