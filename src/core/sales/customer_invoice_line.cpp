/*
 * Converts an invoice line to and from its JSON map, leaving the product and amount fields to
 * shared helpers and handling the unit of measure itself.
 */
#include "core/sales/customer_invoice_line.h"

#include "core/common/json_fields.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

CustomerInvoiceLine CustomerInvoiceLine::fromMap(const Json& map)
{
    requireObject(map);
    CustomerInvoiceLine l;
    DocumentFields::readLineProduct(map, l);
    DocumentFields::readLineAmounts(map, l);
    l.uomId = optionalWholeNumber(map, "uom_id");
    l.uomName = optionalText(map, "uom_name");
    return l;
}

Json CustomerInvoiceLine::toMap() const
{
    Json map = DocumentFields::lineProductJson(*this);
    DocumentFields::appendLineAmounts(map, *this);
    map["uom_id"] = optionalWholeNumberJson(uomId);
    map["uom_name"] = optionalTextJson(uomName);
    return map;
}

CustomerInvoiceLine CustomerInvoiceLine::copyWith(std::optional<long long> newId) const
{
    CustomerInvoiceLine l = *this;
    // Always replaces the id: passing none clears it, so giveLineIds would number the copy anew.
    l.id = newId;
    return l;
}
