#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One component of a manufacturing order: the quantity of a product, or of
// one variant of it, that the whole order needs, in the recipe line's unit
// (uomId; the product's own unit when none). The product's name and code
// are joined on read; the unit's name too when the line stored none.
struct ManufacturingOrderLine {
    std::optional<long long> id;
    long long productId = 0;
    std::optional<long long> productVariantId;
    std::optional<QString> productName;
    std::optional<QString> productCode;
    double quantityRequired = 0.0;
    double quantityConsumed = 0.0;
    std::optional<long long> uomId;
    std::optional<QString> uomName;

    // mo_id and product_id must be integers, unit_cost a number when present;
    // missing quantities read as 0.0. A value of the wrong kind fails the read.
    static ManufacturingOrderLine fromMap(const Json& row);

    bool isConsumed() const { return quantityConsumed > 0; }
};
