/*
 * Builds outbox events from database rows given as JSON and tells by the kind's prefix which ones
 * are protected. The payload stays unparsed text.
 */
#include "core/cloud_seams/outbox_event.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"

OutboxEvent OutboxEvent::fromRow(const Json& row)
{
    OutboxEvent event;
    event.id = JsonFields::textOr(row, "id", QString());
    event.eventType = JsonFields::textOr(row, "event_type", QString());
    event.payload = JsonFields::textOr(row, "payload", QString());
    event.idempotencyKey = JsonFields::textOr(row, "idempotency_key", QString());
    event.status = JsonFields::textOr(row, "status", QStringLiteral("pending"));
    event.attemptCount = JsonFields::optionalWholeNumber(row, "attempt_count").value_or(0);
    event.nextRetryAt = JsonFields::optionalWholeNumber(row, "next_retry_at").value_or(0);
    // The other fields have a fallback or may be absent, but a missing creation time throws
    // instead of passing for 0, which would date the event to 1970.
    const std::optional<long long> created = JsonFields::optionalWholeNumber(row, "created_at");
    if (!created) throw PosError(QStringLiteral("An outbox event has no created_at"));
    event.createdAt = *created;
    event.lastError = JsonFields::optionalText(row, "last_error");
    return event;
}

// The prefixes end in a dot and match case: "pos.order.paid" is protected, "pos.orders" is not.
bool OutboxEvent::isProtected(const QString& eventType)
{
    return eventType.startsWith(QLatin1String("pos.order.")) || eventType.startsWith(QLatin1String("pos.session.")) ||
           eventType.startsWith(QLatin1String(kFinancialPrefix));
}
