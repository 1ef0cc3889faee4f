/*
 * Reads a stock override from a line's JSON and writes it back under the same three keys.
 */
#include "core/checkout/stock_override.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"

std::optional<StockOverride> StockOverride::fromLineJson(const Json& json)
{
    if (!json.is_object()) return std::nullopt;
    const auto by = json.find("stock_override_by");
    // The approver alone decides: a quantity or time without it counts as no override.
    if (by == json.end() || !by->is_string()) return std::nullopt;
    StockOverride out;
    out.approver = by->get<QString>();
    const auto qty = json.find("stock_override_qty");
    if (qty != json.end() && qty->is_number()) out.quantity = qty->get<double>();
    out.at = JsonFields::lenientDate(json, "stock_override_at");
    return out;
}

void StockOverride::writeInto(Json& json) const
{
    json["stock_override_by"] = approver;
    json["stock_override_qty"] = quantity;
    // An invalid time is stored as null, which reads back as invalid.
    json["stock_override_at"] = at.isValid() ? Json(Time::toUtcIso(at)) : Json(nullptr);
}
