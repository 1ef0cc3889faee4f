/*
 * Reads a best seller's figures from one JSON object by fixed keys; the id may stay unset, while
 * the name falls back to empty.
 */
#include "core/dashboard/top_product.h"

#include "core/dashboard/analytics_fields.h"

TopProduct TopProduct::fromJson(const Json& json)
{
    using namespace AnalyticsFields;
    TopProduct product;
    product.productId = optionalText(json, "product_id");
    product.productName = text(json, "product_name", QString());
    product.unitsSold = real(json, "units_sold");
    product.revenue = real(json, "revenue");
    product.revenuePct = real(json, "revenue_pct");
    return product;
}
