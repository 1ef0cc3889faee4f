/*
 * Converts a vendor bill between its stored JSON form and the struct, and works out what is still
 * owed. The fields particular to a bill are handled here, while DocumentFields reads and writes
 * the remaining ones. A field added to fromMap() therefore needs its key in toMap() too, or it is
 * lost on the next save.
 */
#include "core/purchasing/purchase_order.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

PurchaseOrder PurchaseOrder::fromMap(const Json& map)
{
    // Runs before any field is read, so the calls below can count on an object.
    requireObject(map);
    PurchaseOrder o;
    DocumentFields::readHead(map, o);
    o.orderDate = dateOr(map, "order_date", Clock::now());
    o.expectedDate = lenientDateOrNone(map, "expected_date");
    // The struct's own initial value serves as the fallback, so a record without a state reads as
    // "draft".
    o.state = textOr(map, "state", o.state);
    o.amountTotal = realOr(map, "amount_total", 0.0);
    o.amountTax = realOr(map, "amount_tax", 0.0);
    o.amountPaid = realOr(map, "amount_paid", 0.0);
    o.paymentState = textOr(map, "payment_state", o.paymentState);
    o.notes = textOrNone(map, "notes");
    o.sentDate = lenientDateOrNone(map, "sent_date");
    o.confirmedDate = lenientDateOrNone(map, "confirmed_date");
    o.billReceivedDate = lenientDateOrNone(map, "bill_received_date");
    o.emailSentTo = textOrNone(map, "email_sent_to");
    DocumentFields::readTail(map, o);
    return o;
}

Json PurchaseOrder::toMap() const
{
    return DocumentFields::toMap(*this, Json{{"order_date", localStampOrNow(orderDate)},
                                             {"expected_date", optionalLocalDateJson(expectedDate)},
                                             {"state", state},
                                             {"amount_total", amountTotal},
                                             {"amount_tax", amountTax},
                                             {"amount_paid", amountPaid},
                                             {"payment_state", paymentState},
                                             {"notes", optionalTextJson(notes)},
                                             {"sent_date", optionalLocalDateJson(sentDate)},
                                             {"confirmed_date", optionalLocalDateJson(confirmedDate)},
                                             {"bill_received_date", optionalLocalDateJson(billReceivedDate)},
                                             {"email_sent_to", optionalTextJson(emailSentTo)}});
}

Money PurchaseOrder::residualAt(MoneyScale scale) const
{
    // Each amount is brought to the scale before subtracting, because doubles leave residue: 0.3 -
    // 0.1 gives 0.19999999999999998, but 0.20 at two decimals. Nothing is clamped, so 120 paid on
    // 100 gives -20.
    return Money::fromReal(amountTotal, scale) - Money::fromReal(amountPaid, scale);
}
