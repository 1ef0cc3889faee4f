#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One changed item of a stored stock count report (a line of the report's
// "lines"): the template, or the variant with its template, the quantity the
// count started from, the quantity counted and the value of the difference.
struct AdjustmentLine {
    long long productId = 0;  // the template; for a variant, its template
    QString productName;      // the counted item's name; a variant's own name
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    double onhandQty = 0.0;
    double countedQty = 0.0;
    double difference = 0.0;       // counted minus on hand: positive for a gain
    double cost = 0.0;             // the unit cost, 0 when the item had none
    double valueDifference = 0.0;  // difference times cost, unrounded

    // product_id an integer and product_name a text, both required;
    // variant_id an integer or missing, variant_name a text or missing; the
    // five numbers required, integers or reals. Throws a FormatError naming
    // the field otherwise.
    static AdjustmentLine fromMap(const Json& map);
    // Every key; a missing variant as null.
    Json toMap() const;
};
