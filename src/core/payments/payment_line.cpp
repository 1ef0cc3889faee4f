/*
 * Reads and writes one line of a split payment as JSON; a missing or wrongly typed field throws
 * while reading, so a half-filled line is not returned.
 */
#include "core/payments/payment_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

PaymentLine PaymentLine::fromMap(const Json& map)
{
    requireObject(map);
    PaymentLine line;
    line.paymentMethodId = requireWholeNumber(map, "payment_method_id");
    line.paymentMethodName = requireText(map, "payment_method_name");
    line.amount = requireReal(map, "amount");
    return line;
}

Json PaymentLine::toMap() const
{
    return Json{{"payment_method_id", paymentMethodId}, {"payment_method_name", paymentMethodName}, {"amount", amount}};
}
