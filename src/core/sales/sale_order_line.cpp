/*
 * Carries an order line to and from its stored JSON and works out its amounts. fromMap() takes the
 * stored amounts as they are, without calling recompute(), so a saved line keeps its figures until
 * it is edited. Both directions use the same keys, which must be changed together.
 */
#include "core/sales/sale_order_line.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

SaleOrderLine SaleOrderLine::fromMap(const Json& map)
{
    requireObject(map);
    SaleOrderLine l;
    DocumentFields::readLineProduct(map, l);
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
    Json map = DocumentFields::lineProductJson(*this);
    map["quantity"] = quantity;
    map["uom_id"] = optionalWholeNumberJson(uomId);
    map["uom_name"] = optionalTextJson(uomName);
    map["uom_category_id"] = optionalWholeNumberJson(uomCategoryId);
    map["price_unit"] = priceUnit;
    map["tax_rate"] = taxRate;
    map["price_subtotal"] = priceSubtotal;
    map["price_tax"] = priceTax;
    map["price_total"] = priceTotal;
    return map;
}

void SaleOrderLine::recompute()
{
    // At 2 × 10.00 with a rate of 15, the subtotal is 20.00, the tax 3.00 and the total 23.00;
    // what these fields held before is overwritten.
    const TaxedAmounts amounts = TaxedAmounts::ofLine(quantity, priceUnit, taxRate, MoneyScale::branch());
    priceSubtotal = amounts.subtotal.toReal();
    priceTax = amounts.tax.toReal();
    priceTotal = amounts.total.toReal();
}
