/*
 * Builds a BusinessAlert from one JSON object, field by field, through the shared AnalyticsFields
 * readers.
 */
#include "core/dashboard/business_alert.h"

#include "core/dashboard/analytics_fields.h"

BusinessAlert BusinessAlert::fromJson(const Json& json)
{
    using namespace AnalyticsFields;
    BusinessAlert alert;
    alert.id = text(json, "id", QString());
    alert.alertType = text(json, "alert_type", QString());
    // The fallback differs from "critical", so an alert that takes it is not counted by
    // isCritical().
    alert.severity = text(json, "severity", QStringLiteral("warning"));
    alert.message = text(json, "message", QString());
    alert.triggeredAt = time(json, "triggered_at");
    alert.acknowledgedAt = optionalTime(json, "acknowledged_at");
    alert.relatedEntityType = optionalText(json, "related_entity_type");
    alert.relatedEntityId = optionalText(json, "related_entity_id");
    // The snapshot is checked for its shape only; nothing of it is kept.
    requireObjectOrNull(json, "condition_snapshot");
    return alert;
}
