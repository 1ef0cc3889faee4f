/*
 * Reads and writes one return line through the shared DocumentFields helpers, adding the link to
 * the bill line that a return line has beyond them.
 */
#include "core/purchasing/supplier_return_line.h"

#include "core/common/json_fields.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

SupplierReturnLine SupplierReturnLine::fromMap(const Json& map)
{
    requireObject(map);
    SupplierReturnLine l;
    DocumentFields::readLineProduct(map, l);
    DocumentFields::readLineAmounts(map, l);
    l.originalInvoiceLineId = optionalWholeNumber(map, "original_invoice_line_id");
    return l;
}

Json SupplierReturnLine::toMap() const
{
    Json map = DocumentFields::lineProductJson(*this);
    DocumentFields::appendLineAmounts(map, *this);
    map["original_invoice_line_id"] = optionalWholeNumberJson(originalInvoiceLineId);
    return map;
}

SupplierReturnLine SupplierReturnLine::copyWith(double newQuantity, double subtotal, double tax, double total) const
{
    // Copies the whole line first, so id, product, unit price and bill line link survive. The
    // amounts are stored as given: the caller must have worked them out for the new quantity.
    SupplierReturnLine l = *this;
    l.quantity = newQuantity;
    l.priceSubtotal = subtotal;
    l.priceTax = tax;
    l.priceTotal = total;
    return l;
}
