#pragma once

#include "core/common/json.h"
#include "core/manufacturing/restaurant_bom_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A recipe (bill of materials): the ingredient lines that make one product,
// or one variant of a product. The product, variant and category names are
// joined on read, never stored.
struct RestaurantBom {
    std::optional<long long> id;
    std::optional<QString> externalId;
    QString name;
    long long productId = 0;
    std::optional<QString> productName;
    std::optional<long long> productVariantId;
    std::optional<QString> variantName;
    std::optional<long long> categoryId;
    std::optional<QString> categoryName;
    double totalCost = 0.0;
    bool active = true;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::vector<RestaurantBomLine> lines;

    // Reads the stored keys and the joined names where the row has them.
    // name must be text and product_id an integer; a value of the wrong kind
    // or a date that does not parse fails the read. active is true when
    // stored as 1 or as true (older writers wrote either). The lines are
    // left empty.
    static RestaurantBom fromMap(const Json& row);
    // id, external_id, name, product_id, product_variant_id, category_id,
    // total_cost, active (1 or 0), created_at, updated_at.
    Json toMap() const;

    // Whether a row's active flag reads as active.
    static bool isActive(const Json& row);
};
