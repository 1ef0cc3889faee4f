#pragma once

#include "core/common/json.h"
#include "core/dashboard/session_summary.h"

#include <vector>

// A page of cashier sessions; only the sessions are shown.
struct SessionListResponse {
    std::vector<SessionSummary> sessions;
    long long total = 0;
    long long limit = 20;
    long long offset = 0;
    // Built from a cached answer after the fresh one could not be had.
    bool isStale = false;

    // Throws AnalyticsFields::Unreadable for an answer that is not one.
    static SessionListResponse fromJson(const Json& json, bool isStale = false);
};
