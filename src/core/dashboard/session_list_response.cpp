/*
 * Reads one page of sessions, each through SessionSummary::fromJson.
 */
#include "core/dashboard/session_list_response.h"

#include "core/dashboard/analytics_fields.h"

SessionListResponse SessionListResponse::fromJson(const Json& json, bool isStale)
{
    using namespace AnalyticsFields;
    requireObject(json);
    SessionListResponse page;
    page.sessions = listOf<SessionSummary>(json, "sessions", &SessionSummary::fromJson);
    page.total = count(json, "total", 0);
    // Without paging fields the page counts as the first, with a limit of 20.
    page.limit = count(json, "limit", 20);
    page.offset = count(json, "offset", 0);
    page.isStale = isStale;
    return page;
}
