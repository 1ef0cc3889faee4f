/*
 * Converts a supplier return between its stored JSON and the struct, and does its money sums. The
 * keys shared with other documents go through DocumentFields, while the return's own keys are
 * handled here, so a new field has to be added to both fromMap and toMap.
 */
#include "core/purchasing/supplier_return.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

SupplierReturn SupplierReturn::fromMap(const Json& map)
{
    requireObject(map);
    SupplierReturn r;
    DocumentFields::readHead(map, r);
    r.originalInvoiceId = optionalWholeNumber(map, "original_invoice_id");
    r.originalInvoiceName = textOrNone(map, "original_invoice_name");
    r.returnDate = dateOr(map, "return_date", Clock::now());
    // The fallback is the struct's own default, so a row without a state reads as a draft, and one
    // without a payment_state as not paid.
    r.state = textOr(map, "state", r.state);
    r.amountTotal = realOr(map, "amount_total", 0.0);
    r.amountTax = realOr(map, "amount_tax", 0.0);
    r.amountRefunded = realOr(map, "amount_refunded", 0.0);
    r.paymentState = textOr(map, "payment_state", r.paymentState);
    r.notes = textOrNone(map, "notes");
    DocumentFields::readTail(map, r);
    return r;
}

Json SupplierReturn::toMap() const
{
    return DocumentFields::toMap(*this, Json{{"original_invoice_id", optionalWholeNumberJson(originalInvoiceId)},
                                             {"original_invoice_name", optionalTextJson(originalInvoiceName)},
                                             {"return_date", localStampOrNow(returnDate)},
                                             {"state", state},
                                             {"amount_total", amountTotal},
                                             {"amount_tax", amountTax},
                                             {"amount_refunded", amountRefunded},
                                             {"payment_state", paymentState},
                                             {"notes", optionalTextJson(notes)}});
}

void SupplierReturn::recalculateTotals()
{
    // Overwrites both totals from the lines, so it has to be called after every change to them;
    // without lines both become 0.
    const TaxedAmounts sum = TaxedAmounts::sumOf(lines, MoneyScale::branch());
    amountTotal = sum.total.toReal();
    amountTax = sum.tax.toReal();
}

Money SupplierReturn::residualAt(MoneyScale scale) const
{
    // Both amounts become Money before the subtraction, so no binary fraction is left over: with
    // two decimals, 100.00 less 99.99 is exactly one unit. The result is negative when more was
    // refunded than the total.
    return Money::fromReal(amountTotal, scale) - Money::fromReal(amountRefunded, scale);
}
