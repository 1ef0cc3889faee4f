#pragma once

#include "core/common/json.h"
#include "core/dashboard/business_alert.h"

#include <vector>

// The active business alerts. totalActive is the service's own count, shown
// by the badge and the panel's title, not a count of the list.
struct AlertListResponse {
    std::vector<BusinessAlert> alerts;
    long long totalActive = 0;
    // Built from a cached answer after the fresh one could not be had.
    bool isStale = false;

    // The alerts without an acknowledgement, in the answer's order.
    std::vector<BusinessAlert> activeAlerts() const;

    // Throws AnalyticsFields::Unreadable for an answer that is not one.
    static AlertListResponse fromJson(const Json& json, bool isStale = false);
};
