/*
 * Compares two lists of variants by attribute values and returns what to create, change and
 * delete, without writing anything itself. A first pass walks the wanted variants, marks the
 * stored ones they claim in taken, and fills toCreate and toKeep. A second pass turns unclaimed
 * stored variants into deletions, and has to come last because it checks ids against the finished
 * toKeep.
 */
#include "core/catalog/variant_reconciliation.h"

#include <algorithm>

bool VariantReconciliation::areAttributesEqual(const std::optional<ProductVariant::AttributeMap>& a,
                                               const std::optional<ProductVariant::AttributeMap>& b)
{
    if (!a || !b) return !a && !b;
    // With equal sizes and no repeated attribute name, finding all entries of a in b is enough; b
    // need not be searched the other way.
    if (a->size() != b->size()) return false;
    return std::all_of(a->begin(), a->end(), [&](const auto& entry) {
        const auto match =
            std::find_if(b->begin(), b->end(), [&](const auto& other) { return other.first == entry.first; });
        return match != b->end() && match->second == entry.second;
    });
}

VariantReconciliation::Plan VariantReconciliation::plan(const std::vector<ProductVariant>& wanted,
                                                        const std::vector<ProductVariant>& stored, long long templateId)
{
    Plan plan;
    std::vector<bool> taken(stored.size(), false);
    for (const ProductVariant& g : wanted) {
        std::size_t match = stored.size();
        for (std::size_t s = 0; s < stored.size(); ++s) {
            if (!taken[s] && areAttributesEqual(stored[s].attributeValues, g.attributeValues)) {
                match = s;
                break;
            }
        }
        // The size of stored serves as "no match". Two wanted Red variants against one stored Red:
        // the first claims it, the second lands here and is created.
        if (match == stored.size()) {
            ProductVariant created = g;
            // The wanted variant may carry an id already, which a new row must not reuse.
            created.id.reset();
            created.productTmplId = templateId;
            plan.toCreate.push_back(std::move(created));
            continue;
        }
        taken[match] = true;
        const std::optional<long long> id = stored[match].id ? stored[match].id : g.id;
        // The stored row is already marked taken, so without an id on either side it is neither
        // created again nor deleted.
        if (!id) continue;
        Json changes = Json::object();
        changes["name"] = g.name;
        changes["attribute_values"] =
            g.attributeValues ? Json(ProductVariant::encodeAttributes(*g.attributeValues)) : Json(nullptr);
        changes["product_tmpl_id"] = templateId;
        plan.toKeep.push_back({*id, std::move(changes)});
    }
    // A delete removes every row of its id: an id that a kept variant shares
    // (rows stored twice under one id) is not deleted.
    const auto kept = [&](long long id) {
        return std::any_of(plan.toKeep.begin(), plan.toKeep.end(), [&](const Kept& k) { return k.id == id; });
    };
    for (std::size_t s = 0; s < stored.size(); ++s) {
        if (taken[s] || !stored[s].id || kept(*stored[s].id)) continue;
        // Rows that share an id are listed for deletion once.
        if (std::find(plan.toDelete.begin(), plan.toDelete.end(), *stored[s].id) == plan.toDelete.end())
            plan.toDelete.push_back(*stored[s].id);
    }
    return plan;
}
