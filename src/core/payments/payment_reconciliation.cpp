/*
 * Converts one payment settlement between its stored JSON row and the record, filling gaps on both
 * ways.
 */
#include "core/payments/payment_reconciliation.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

PaymentReconciliation PaymentReconciliation::fromMap(const Json& map)
{
    requireObject(map);
    PaymentReconciliation r;
    r.id = lenientId(map, "id");
    r.paymentId = integerOr(map, "payment_id", 0);
    // The fallback is the value the new record already holds, so the text defaults are kept in one
    // place, the struct.
    r.invoiceType = textOr(map, "invoice_type", r.invoiceType);
    r.invoiceId = integerOr(map, "invoice_id", 0);
    r.invoiceName = textOr(map, "invoice_name", r.invoiceName);
    r.allocatedAmount = realOr(map, "allocated_amount", 0.0);
    r.reconciliationDate = lenientDate(map, "reconciliation_date");
    if (!r.reconciliationDate.isValid()) r.reconciliationDate = Clock::now();
    r.state = textOr(map, "state", r.state);
    // Missing notes stay unset instead of becoming an empty text, so the two cases remain distinct
    // in the record.
    if (!isMissing(map, "notes")) r.notes = textOr(map, "notes", QString());
    // Unlike the reconciliation date, these two may stay invalid after reading; toMap then writes
    // the current time for them.
    r.createdAt = lenientDate(map, "created_at");
    r.updatedAt = lenientDate(map, "updated_at");
    return r;
}

Json PaymentReconciliation::toMap() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"payment_id", paymentId},
                {"invoice_type", invoiceType},
                {"invoice_id", invoiceId},
                {"invoice_name", invoiceName},
                {"allocated_amount", allocatedAmount},
                {"reconciliation_date", localStampOrNow(reconciliationDate)},
                {"state", state},
                {"notes", optionalTextJson(notes)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}
