#include "core/purchasing/supplier_return_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

SupplierReturnLine SupplierReturnLine::fromMap(const Json& map)
{
    requireObject(map);
    SupplierReturnLine l;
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
    l.originalInvoiceLineId = optionalWholeNumber(map, "original_invoice_line_id");
    return l;
}

Json SupplierReturnLine::toMap() const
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
                {"original_invoice_line_id", optionalWholeNumberJson(originalInvoiceLineId)}};
}

SupplierReturnLine SupplierReturnLine::copyWith(double newQuantity, double subtotal, double tax, double total) const
{
    SupplierReturnLine l = *this;
    l.quantity = newQuantity;
    l.priceSubtotal = subtotal;
    l.priceTax = tax;
    l.priceTotal = total;
    return l;
}
