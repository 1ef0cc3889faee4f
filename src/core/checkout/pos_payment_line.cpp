#include "core/checkout/pos_payment_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

PosPaymentLine PosPaymentLine::fromJson(const Json& json)
{
    requireObject(json);
    PosPaymentLine payment;
    payment.id = optionalId(json, "id");
    payment.orderId = optionalId(json, "order_id");
    payment.paymentMethod = requireText(json, "payment_method");
    payment.amount = numberOr(json, "amount", 0);
    payment.paymentReference = optionalText(json, "payment_reference");
    payment.createdAt = dateOr(json, "created_at", Clock::now());
    return payment;
}

Json PosPaymentLine::toJson() const
{
    return Json{
        {"id", optionalIdJson(id)},
        {"order_id", optionalIdJson(orderId)},
        {"payment_method", paymentMethod},
        {"amount", amount},
        {"payment_reference", optionalTextJson(paymentReference)},
        {"created_at", createdAt},
    };
}
