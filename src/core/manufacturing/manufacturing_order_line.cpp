/*
 * Reads one JSON row into a typed component line, field by field.
 */
#include "core/manufacturing/manufacturing_order_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

ManufacturingOrderLine ManufacturingOrderLine::fromMap(const Json& row)
{
    requireObject(row);
    // mo_id and unit_cost are read only so that a row with a malformed one fails here; neither
    // value is kept on the line.
    requireWholeNumber(row, "mo_id");
    optionalReal(row, "unit_cost");
    ManufacturingOrderLine line;
    line.id = optionalWholeNumber(row, "id");
    line.productId = requireWholeNumber(row, "product_id");
    line.productVariantId = optionalWholeNumber(row, "product_variant_id");
    line.productName = optionalText(row, "product_name");
    line.productCode = optionalText(row, "product_code");
    line.quantityRequired = realOr(row, "quantity_required", 0.0);
    line.quantityConsumed = realOr(row, "quantity_consumed", 0.0);
    line.uomId = optionalWholeNumber(row, "uom_id");
    line.uomName = optionalText(row, "uom_name");
    return line;
}
