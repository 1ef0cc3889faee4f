/*
 * Reads one day of a period report from JSON through the AnalyticsFields readers, with the date
 * left optional.
 */
#include "core/dashboard/daily_breakdown.h"

#include "core/dashboard/analytics_fields.h"

DailyBreakdown DailyBreakdown::fromJson(const Json& json)
{
    using namespace AnalyticsFields;
    DailyBreakdown day;
    day.date = optionalText(json, "date");
    day.revenue = real(json, "revenue");
    day.transactions = whole(json, "transactions");
    return day;
}
