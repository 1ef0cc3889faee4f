/*
 * Reads one product entry of a period report; the optional fields keep "not sent" apart from an
 * empty text or a revenue of 0.
 */
#include "core/dashboard/report_product.h"

#include "core/dashboard/analytics_fields.h"

ReportProduct ReportProduct::fromJson(const Json& json)
{
    using namespace AnalyticsFields;
    ReportProduct product;
    product.productId = optionalText(json, "product_id");
    product.productName = text(json, "product_name", QString());
    product.unitsSold = real(json, "units_sold");
    product.revenue = real(json, "revenue");
    product.priorPeriodRevenue = optionalReal(json, "prior_period_revenue");
    product.trendDirection = optionalText(json, "trend_direction");
    return product;
}
