/*
 * Maps a payment line to and from JSON under the same six keys. Only the payment method is
 * demanded on reading; the other fields have a fallback or stay empty.
 */
#include "core/checkout/pos_payment_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

PosPaymentLine PosPaymentLine::fromJson(const Json& json)
{
    requireObject(json);
    PosPaymentLine payment;
    payment.id = optionalWholeNumber(json, "id");
    payment.orderId = optionalWholeNumber(json, "order_id");
    payment.paymentMethod = requireText(json, "payment_method");
    payment.amount = realOr(json, "amount", 0);
    payment.paymentReference = optionalText(json, "payment_reference");
    // A row without a date takes the moment of reading, so two reads of it can differ.
    payment.createdAt = dateOr(json, "created_at", Clock::now());
    return payment;
}

Json PosPaymentLine::toJson() const
{
    return Json{
        {"id", optionalWholeNumberJson(id)},
        {"order_id", optionalWholeNumberJson(orderId)},
        {"payment_method", paymentMethod},
        {"amount", amount},
        {"payment_reference", optionalTextJson(paymentReference)},
        {"created_at", createdAt},
    };
}
