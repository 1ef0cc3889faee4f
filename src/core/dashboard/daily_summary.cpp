/*
 * Turns the dashboard call's answer into a DailySummary. The shape of the whole answer is checked
 * first, then the fields are read one by one, the product list through TopProduct::fromJson.
 */
#include "core/dashboard/daily_summary.h"

#include "core/dashboard/analytics_fields.h"

DailySummary DailySummary::fromJson(const Json& json, bool isStale)
{
    using namespace AnalyticsFields;
    requireObject(json);
    DailySummary summary;
    summary.date = optionalText(json, "date");
    summary.totalRevenue = real(json, "total_revenue");
    summary.transactionCount = whole(json, "transaction_count");
    summary.avgOrderValue = real(json, "avg_order_value");
    summary.grossProfitAmount = optionalReal(json, "gross_profit_amount");
    summary.grossMarginPct = optionalReal(json, "gross_margin_pct");
    summary.paymentBreakdown = breakdown(json, "payment_breakdown");
    summary.topProducts = listOf<TopProduct>(json, "top_products", &TopProduct::fromJson);
    summary.computedAt = time(json, "computed_at");
    summary.isPartialDay = flag(json, "is_partial_day");
    // Staleness is not read from the answer: the caller alone knows where it came from.
    summary.isStale = isStale;
    return summary;
}
