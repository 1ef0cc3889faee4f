/*
 * Turns a customer invoice into its stored JSON record and back, and works out what is still due
 * on it. Reading and writing both hand the fields shared with other documents to DocumentFields
 * and deal here with those of the invoice alone. The two directions must use the same keys: an
 * amount written under a key the reader does not know would come back as 0 without an error.
 */
#include "core/sales/customer_invoice.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

namespace {

// A real stored as a number, 0 when missing; another kind is an error.
double amountOf(const Json& map, const char* key) { return realOr(map, key, 0.0); }

}  // namespace

CustomerInvoice CustomerInvoice::fromMap(const Json& map)
{
    requireObject(map);
    CustomerInvoice i;
    DocumentFields::readHead(map, i);
    i.invoiceDate = dateOr(map, "invoice_date", Clock::now());
    i.dueDate = lenientDateOrNone(map, "due_date");
    // The fallback is the value the struct starts with, so a record without a state reads as
    // "draft".
    i.state = textOr(map, "state", i.state);
    i.amountTotal = amountOf(map, "amount_total");
    i.amountTax = amountOf(map, "amount_tax");
    i.amountPaid = amountOf(map, "amount_paid");
    i.paymentState = textOr(map, "payment_state", i.paymentState);
    i.notes = optionalText(map, "notes");
    i.emailSentTo = optionalText(map, "email_sent_to");
    i.sourceSaleOrderId = optionalWholeNumber(map, "source_sale_order_id");
    i.sourceSaleOrderName = optionalText(map, "source_sale_order_name");
    DocumentFields::readTail(map, i);
    i.pulledAmountPaid = optionalReal(map, "pulled_amount_paid");
    i.pulledAt = lenientDate(map, "pulled_at");
    return i;
}

Json CustomerInvoice::toMap() const
{
    Json map = DocumentFields::toMap(*this, Json{{"invoice_date", localStampOrNow(invoiceDate)},
                                                 {"due_date", optionalLocalDateJson(dueDate)},
                                                 {"state", state},
                                                 {"amount_total", amountTotal},
                                                 {"amount_tax", amountTax},
                                                 {"amount_paid", amountPaid},
                                                 {"payment_state", paymentState},
                                                 {"notes", optionalTextJson(notes)},
                                                 {"email_sent_to", optionalTextJson(emailSentTo)},
                                                 {"source_sale_order_id", optionalWholeNumberJson(sourceSaleOrderId)},
                                                 {"source_sale_order_name", optionalTextJson(sourceSaleOrderName)}});
    // Tests for presence, not for a figure above 0: a pulled amount of 0 is written and stays
    // distinct from none. A pulledAt without an amount is dropped.
    if (pulledAmountPaid) {
        map["pulled_amount_paid"] = *pulledAmountPaid;
        map["pulled_at"] = localStampOrNow(pulledAt);
    }
    return map;
}

// The prefix is matched case-sensitively; no external id gives false.
bool CustomerInvoice::isCloud() const { return externalId && externalId->startsWith(QLatin1String("odoo:")); }

Money CustomerInvoice::residualAt(MoneyScale scale) const
{
    // Each amount goes to whole units before the subtraction, which keeps binary fractions out of
    // the result: at two decimals 100.10 less 100.00 is 10010 - 10000 = 10 units. Paying more than
    // the total gives a negative residual, which owesAt counts as nothing due.
    return Money::fromReal(amountTotal, scale) - Money::fromReal(amountPaid, scale);
}
