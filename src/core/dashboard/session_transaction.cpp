/*
 * Reads one sale of a session; SessionSummary::fromJson applies it to each entry of its
 * "transactions" list.
 */
#include "core/dashboard/session_transaction.h"

#include "core/dashboard/analytics_fields.h"

SessionTransaction SessionTransaction::fromJson(const Json& json)
{
    using namespace AnalyticsFields;
    SessionTransaction sale;
    sale.orderId = text(json, "order_id", QString());
    sale.amount = real(json, "amount");
    sale.paymentMethod = text(json, "payment_method", QString());
    sale.createdAt = time(json, "created_at");
    return sale;
}
