/*
 * Converts a bill line between its stored JSON map and the struct. The product and amount fields
 * go through DocumentFields in both directions, and only the unit's id and name are handled here.
 */
#include "core/purchasing/purchase_order_line.h"

#include "core/common/json_fields.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

PurchaseOrderLine PurchaseOrderLine::fromMap(const Json& map)
{
    requireObject(map);
    PurchaseOrderLine l;
    DocumentFields::readLineProduct(map, l);
    l.productUom = optionalWholeNumber(map, "product_uom");
    l.uomName = optionalText(map, "uom_name");
    DocumentFields::readLineAmounts(map, l);
    return l;
}

Json PurchaseOrderLine::toMap() const
{
    Json map = DocumentFields::lineProductJson(*this);
    map["product_uom"] = optionalWholeNumberJson(productUom);
    map["uom_name"] = optionalTextJson(uomName);
    DocumentFields::appendLineAmounts(map, *this);
    return map;
}

// Passing nullopt clears the id, and PurchaseOrderService::giveLineIds then gives the line a new
// one.
PurchaseOrderLine PurchaseOrderLine::copyWith(std::optional<long long> newId) const
{
    PurchaseOrderLine l = *this;
    l.id = newId;
    return l;
}
