#pragma once

#include "core/catalog/product_variant.h"
#include "core/common/json.h"

#include <optional>
#include <utility>
#include <vector>

// Matches the variants a template form is about to save with the variants
// stored for the template, by their attribute values. A stored variant whose
// combination is still wanted is kept: it keeps its id, barcode, codes, cloud
// ids, units, cost, prices and stock, and takes only what follows from the
// pick (its name and attribute values). A wanted combination without a
// stored variant is created; a stored variant no longer wanted is deleted.
class VariantReconciliation {
public:
    struct Kept {
        long long id;
        Json changes;  // merged into the stored row
    };
    struct Plan {
        std::vector<ProductVariant> toCreate;  // without id, of the template
        std::vector<Kept> toKeep;
        std::vector<long long> toDelete;
    };

    // Both absent, or both present with the same entries (order aside).
    static bool areAttributesEqual(const std::optional<ProductVariant::AttributeMap>& a,
                                   const std::optional<ProductVariant::AttributeMap>& b);

    // Each wanted variant, in order, takes the first stored variant with equal
    // attribute values that no earlier one took. A stored variant without an
    // id can be neither changed nor deleted and is left as it is.
    static Plan plan(const std::vector<ProductVariant>& wanted, const std::vector<ProductVariant>& stored,
                     long long templateId);
};
