/*
 * Converts one line of a stock count report between its struct and its JSON object. Both
 * directions use the same nine keys, so a key added or renamed in one has to change in the other,
 * or stored lines no longer read back.
 */
#include "core/inventory/adjustment_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

AdjustmentLine AdjustmentLine::fromMap(const Json& map)
{
    requireObject(map);
    AdjustmentLine line;
    line.productId = requireWholeNumber(map, "product_id");
    line.productName = requireText(map, "product_name");
    line.variantId = optionalWholeNumber(map, "variant_id");
    line.variantName = optionalText(map, "variant_name");
    line.onhandQty = requireReal(map, "onhand_qty");
    line.countedQty = requireReal(map, "counted_qty");
    // The difference and its value are taken as stored, not worked out again from the quantities
    // and the cost.
    line.difference = requireReal(map, "difference");
    line.cost = requireReal(map, "cost");
    line.valueDifference = requireReal(map, "value_difference");
    return line;
}

Json AdjustmentLine::toMap() const
{
    return Json{{"product_id", productId},
                {"product_name", productName},
                {"variant_id", optionalWholeNumberJson(variantId)},
                {"variant_name", optionalTextJson(variantName)},
                {"onhand_qty", onhandQty},
                {"counted_qty", countedQty},
                {"difference", difference},
                {"cost", cost},
                {"value_difference", valueDifference}};
}
