/*
 * Converts ingredient lines between the struct and their JSON rows. Reading accepts the joined
 * name, code and price when the row carries them; writing drops them, so later reads take them
 * afresh from the product or variant.
 */
#include "core/manufacturing/restaurant_bom_line.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

RestaurantBomLine RestaurantBomLine::fromMap(const Json& row)
{
    requireObject(row);
    RestaurantBomLine line;
    line.id = optionalWholeNumber(row, "id");
    line.bomId = requireWholeNumber(row, "bom_id");
    line.ingredientId = requireWholeNumber(row, "ingredient_id");
    line.ingredientVariantId = optionalWholeNumber(row, "ingredient_variant_id");
    line.ingredientName = optionalText(row, "ingredient_name");
    line.ingredientCode = optionalText(row, "ingredient_code");
    line.quantity = realOr(row, "quantity", 0.0);
    line.uomId = optionalWholeNumber(row, "uom_id");
    line.uomName = optionalText(row, "uom_name");
    line.cost = realOr(row, "cost", 0.0);
    // Stays 0.0 on a row that has not been joined, and lineCost() then gives 0.0. The stored cost
    // above is a separate value that lineCost() does not use.
    line.ingredientPrice = realOr(row, "ingredient_price", 0.0);
    line.note = optionalText(row, "note");
    return line;
}

Json RestaurantBomLine::toMap() const
{
    Json row = Json::object();
    row["id"] = optionalWholeNumberJson(id);
    row["bom_id"] = bomId;
    row["ingredient_id"] = ingredientId;
    row["quantity"] = quantity;
    row["uom_id"] = optionalWholeNumberJson(uomId);
    row["cost"] = cost;
    row["note"] = optionalTextJson(note);
    row["ingredient_variant_id"] = optionalWholeNumberJson(ingredientVariantId);
    row["uom_name"] = optionalTextJson(uomName);
    return row;
}
