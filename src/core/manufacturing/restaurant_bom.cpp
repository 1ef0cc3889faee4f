/*
 * Converts recipes between the struct and their JSON rows. The two directions are not mirror
 * images: reading also takes the joined product, variant and category names, while writing leaves
 * out those names and the lines, which have a table of their own.
 */
#include "core/manufacturing/restaurant_bom.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

bool RestaurantBom::isActive(const Json& row)
{
    // A row without the key reads as inactive, although a newly built RestaurantBom starts as
    // active.
    return flagIsOneOr(row, "active", false) || lenientFlagOr(row, "active", false);
}

RestaurantBom RestaurantBom::fromMap(const Json& row)
{
    requireObject(row);
    RestaurantBom bom;
    bom.id = optionalWholeNumber(row, "id");
    bom.externalId = optionalText(row, "external_id");
    bom.name = requireText(row, "name");
    bom.productId = requireWholeNumber(row, "product_id");
    bom.productName = optionalText(row, "product_name");
    bom.productVariantId = optionalWholeNumber(row, "product_variant_id");
    bom.variantName = optionalText(row, "variant_name");
    bom.categoryId = optionalWholeNumber(row, "category_id");
    bom.categoryName = optionalText(row, "category_name");
    bom.totalCost = realOr(row, "total_cost", 0.0);
    bom.active = isActive(row);
    bom.createdAt = optionalDate(row, "created_at");
    bom.updatedAt = optionalDate(row, "updated_at");
    return bom;
}

Json RestaurantBom::toMap() const
{
    // Empty optionals still get their key, so the row has the same set of keys whatever the recipe
    // holds.
    Json row = Json::object();
    row["id"] = optionalWholeNumberJson(id);
    row["external_id"] = optionalTextJson(externalId);
    row["name"] = name;
    row["product_id"] = productId;
    row["product_variant_id"] = optionalWholeNumberJson(productVariantId);
    row["category_id"] = optionalWholeNumberJson(categoryId);
    row["total_cost"] = totalCost;
    row["active"] = flagJson(active);
    row["created_at"] = optionalLocalDateJson(createdAt);
    row["updated_at"] = optionalLocalDateJson(updatedAt);
    return row;
}
