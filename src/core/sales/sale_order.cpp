/*
 * Converts an order between its stored JSON map and the struct, and sums its amounts from its
 * lines. DocumentFields handles the parts around the order's own fields in both directions, so a
 * field added here has to be put in both fromMap and toMap to survive a round trip.
 */
#include "core/sales/sale_order.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"

using namespace JsonFields;

SaleOrder SaleOrder::fromMap(const Json& map)
{
    requireObject(map);
    SaleOrder o;
    DocumentFields::readHead(map, o);
    o.orderDate = dateOr(map, "order_date", Clock::now());
    o.deliveryDate = lenientDateOrNone(map, "delivery_date");
    // The struct's own default is the fallback, so a map without a stage reads as a quotation.
    o.stage = textOr(map, "stage", o.stage);
    o.amountTotal = realOr(map, "amount_total", 0.0);
    o.amountTax = realOr(map, "amount_tax", 0.0);
    o.notes = textOrNone(map, "notes");
    o.invoiceId = optionalWholeNumber(map, "invoice_id");
    o.paymentMethodId = optionalWholeNumber(map, "payment_method_id");
    o.paymentMethodName = textOrNone(map, "payment_method_name");
    DocumentFields::readTail(map, o);
    return o;
}

Json SaleOrder::toMap() const
{
    return DocumentFields::toMap(*this, Json{{"order_date", localStampOrNow(orderDate)},
                                             {"delivery_date", optionalLocalDateJson(deliveryDate)},
                                             {"stage", stage},
                                             {"amount_total", amountTotal},
                                             {"amount_tax", amountTax},
                                             {"notes", optionalTextJson(notes)},
                                             {"invoice_id", optionalWholeNumberJson(invoiceId)},
                                             {"payment_method_id", optionalWholeNumberJson(paymentMethodId)},
                                             {"payment_method_name", optionalTextJson(paymentMethodName)}});
}

void SaleOrder::sumLines()
{
    // The sum is made in the branch's money scale and turned into doubles only at the end, so
    // rounding errors of doubles do not add up line by line. The stored amounts stay as they were
    // until this is called.
    const TaxedAmounts sum = TaxedAmounts::sumOf(lines, MoneyScale::branch());
    amountTotal = sum.total.toReal();
    amountTax = sum.tax.toReal();
}
