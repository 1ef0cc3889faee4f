#pragma once

#include "core/catalog/catalog_accessors.h"
#include "core/common/json.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class SimpleDatabaseService;

// The one entry point through which screens and services reach the stored
// product templates (table "products") and variants ("product_variants").
// Works on the local tables only and hands out the stored rows as they are,
// without turning them into records. Holds the store and nothing else: no
// cache, no queue. It stands on the catalogue accessors of the store.
// Failures of the store, and rows whose quantities are not
// numbers, reach the caller.
//
// Threads: any, as the table store.
class ProductSyncService {
public:
    // The graph's (see SharedInstance), for the registrations of the areas.
    static ProductSyncService& instance();

    explicit ProductSyncService(SimpleDatabaseService& store);

    // Every template row, in stored order.
    std::vector<Json> getLocalProducts();
    // The stored text of every template row, in stored order, each handed on
    // as it is read (for readers that make their own values of many rows).
    void forEachLocalProductText(const std::function<void(std::string_view text)>& fn);
    // Every variant row, or those whose product_tmpl_id, as text, is
    // templateId's (a product_tmpl_id stored as the text "7" belongs to 7).
    std::vector<Json> getProductVariants(std::optional<long long> templateId = std::nullopt);

    // Stores the row and returns its id: a missing or zero id becomes one
    // more than the largest stored id (1 in an empty table), any other is
    // kept as given; created_at and updated_at become now.
    long long insertProduct(Json product);
    // The given keys overwrite the stored ones, the others stay, updated_at
    // becomes now: 1 when the template was found, else 0.
    int updateProduct(long long id, const Json& changes);
    // 1 when a row was removed, else 0. The template's variants stay.
    int deleteProduct(long long id);
    long long insertProductVariant(Json variant);
    // As updateProduct; returns the id, throws PosError "Variant with id
    // <id> not found" when there is none.
    long long updateProductVariant(long long id, const Json& changes);
    // Removes every variant with that id, if any; always 1.
    int deleteProductVariant(long long id);

    // What the stock alert panel lists: for each template that is not a
    // service, in stored order, either the template itself (when it has no
    // variants) or each of its variants, in stored order, whose min_qty is
    // above 0 and whose qty_available is at or below it. A template is copied
    // with product_tmpl_id = its own id and is_variant false, a variant with
    // is_variant true. Archived rows count like active ones.
    std::vector<Json> getLowStockItems();

private:
    CatalogAccessors catalog_;
};
