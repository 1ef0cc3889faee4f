/*
 * Turns a cloud analytics answer into a PeriodReport, field by field, with the nested days and
 * products built by their own fromJson.
 */
#include "core/dashboard/period_report.h"

#include "core/dashboard/analytics_fields.h"

PeriodReport PeriodReport::fromJson(const Json& json, bool isStale)
{
    using namespace AnalyticsFields;
    // Checked before any field is read, so an answer of the wrong shape is refused as a whole.
    requireObject(json);
    PeriodReport report;
    report.period = optionalText(json, "period");
    report.periodStart = text(json, "period_start", QString());
    report.periodEnd = text(json, "period_end", QString());
    report.totalRevenue = real(json, "total_revenue");
    // Kept optional so that an unknown earlier period stays distinct from one that earned 0.
    report.priorPeriodRevenue = optionalReal(json, "prior_period_revenue");
    report.revenueChangePct = optionalReal(json, "revenue_change_pct");
    report.transactionCount = whole(json, "transaction_count");
    report.paymentBreakdown = breakdown(json, "payment_breakdown");
    report.dailyBreakdown = listOf<DailyBreakdown>(json, "daily_breakdown", &DailyBreakdown::fromJson);
    report.topProducts = listOf<ReportProduct>(json, "top_products", &ReportProduct::fromJson);
    report.computedAt = time(json, "computed_at");
    report.isPartialPeriod = flag(json, "is_partial_period");
    // Set by the caller, not read from the answer.
    report.isStale = isStale;
    return report;
}
