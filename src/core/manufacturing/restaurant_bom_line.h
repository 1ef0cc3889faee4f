#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One ingredient line of a recipe: a quantity of a product, or of one
// variant of it, in the line's unit. A variant ingredient keeps its product
// in ingredientId and itself in ingredientVariantId; its name, code and
// price are then the variant's. The name, code and price are joined on read,
// never stored.
struct RestaurantBomLine {
    std::optional<long long> id;
    long long bomId = 0;
    long long ingredientId = 0;
    std::optional<long long> ingredientVariantId;
    std::optional<QString> ingredientName;
    std::optional<QString> ingredientCode;
    double quantity = 0.0;
    std::optional<long long> uomId;
    std::optional<QString> uomName;
    double cost = 0.0;
    double ingredientPrice = 0.0;
    std::optional<QString> note;

    // A missing or non-integer bom_id or ingredient_id fails the read, as
    // does a value of the wrong kind; missing numbers read as 0.0.
    static RestaurantBomLine fromMap(const Json& row);
    // id, bom_id, ingredient_id, quantity, uom_id, cost, note, then
    // ingredient_variant_id and uom_name (the unit's name as it was picked).
    Json toMap() const;

    // price of one unit × quantity.
    double lineCost() const { return ingredientPrice * quantity; }
};
