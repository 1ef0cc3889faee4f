/*
 * Converts one unit barcode between its struct and its stored JSON form.
 */
#include "core/catalog/product_uom_barcode.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

ProductUOMBarcode ProductUOMBarcode::fromMap(const Json& map)
{
    requireObject(map);
    ProductUOMBarcode b;
    const auto uomId = map.find("uomId");
    if (uomId != map.end()) b.uomId = JsonText::toText(*uomId);
    b.uomName = optionalText(map, "uomName").value_or(QString());
    b.barcode = optionalText(map, "barcode").value_or(QString());
    return b;
}

Json ProductUOMBarcode::toMap() const
{
    // The id is written as text, so a unit id read as the number 3 goes back as "3".
    return Json{
        {"uomId", uomId},
        {"uomName", uomName},
        {"barcode", barcode},
    };
}
