/*
 * Builds the alert list from a JSON answer and picks out the active alerts as copies, leaving the
 * list itself whole.
 */
#include "core/dashboard/alert_list_response.h"

#include "core/dashboard/analytics_fields.h"

std::vector<BusinessAlert> AlertListResponse::activeAlerts() const
{
    std::vector<BusinessAlert> out;
    for (const BusinessAlert& alert : alerts)
        if (alert.isActive()) out.push_back(alert);
    return out;
}

AlertListResponse AlertListResponse::fromJson(const Json& json, bool isStale)
{
    using namespace AnalyticsFields;
    requireObject(json);
    AlertListResponse list;
    list.alerts = listOf<BusinessAlert>(json, "alerts", &BusinessAlert::fromJson);
    list.totalActive = count(json, "total_active", 0);
    // Staleness comes from the caller, who knows where the answer was obtained, not from the JSON.
    list.isStale = isStale;
    return list;
}
