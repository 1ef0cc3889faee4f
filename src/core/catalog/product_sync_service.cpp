/*
 * Passes reads and writes of products and variants on to the catalogue accessors, turning some
 * results into counts. Only the low-stock list is worked out here: it reads both tables, groups
 * the variants by template and then walks the templates.
 */
#include "core/catalog/product_sync_service.h"

#include "core/common/json_fields.h"
#include "core/common/shared_instance.h"
#include "core/data/simple_database_service.h"

#include <QHash>
#include <QString>

namespace {

// A value as both sides of the template link are compared: as text.
QString linkText(const Json& row, const char* key)
{
    // Comparing as text lets a link stored as "7" meet a template id stored as 7. A missing key
    // gives an empty text, which the callers treat as no link.
    const auto it = row.find(key);
    return it == row.end() ? QString() : JsonText::toText(*it);
}

bool isLow(const Json& row)
{
    const double qty = JsonFields::realOr(row, "qty_available", 0.0);
    const double min = JsonFields::realOr(row, "min_qty", 0.0);
    // With min_qty 3, a quantity of 3 is low and 4 is not. With min_qty 0 nothing is low, not even
    // a negative quantity.
    return min > 0.0 && qty <= min;
}

}  // namespace

ProductSyncService& ProductSyncService::instance() { return SharedInstance<ProductSyncService>::get(); }

ProductSyncService::ProductSyncService(SimpleDatabaseService& store) : catalog_(store) {}

std::vector<Json> ProductSyncService::getLocalProducts() { return catalog_.getProducts(); }

void ProductSyncService::forEachLocalProductText(const std::function<void(std::string_view text)>& fn)
{
    catalog_.forEachProductText(fn);
}

std::vector<Json> ProductSyncService::getProductVariants(std::optional<long long> templateId)
{
    return catalog_.getProductVariants(templateId);
}

long long ProductSyncService::insertProduct(Json product) { return catalog_.insertProduct(product); }

int ProductSyncService::updateProduct(long long id, const Json& changes)
{
    return catalog_.updateProduct(id, changes) ? 1 : 0;
}

int ProductSyncService::deleteProduct(long long id) { return catalog_.deleteProduct(id) ? 1 : 0; }

long long ProductSyncService::insertProductVariant(Json variant) { return catalog_.insertProductVariant(variant); }

long long ProductSyncService::updateProductVariant(long long id, const Json& changes)
{
    return catalog_.updateProductVariant(id, changes);
}

int ProductSyncService::deleteProductVariant(long long id)
{
    catalog_.deleteProductVariant(id);
    return 1;
}

std::vector<Json> ProductSyncService::getLowStockItems()
{
    const std::vector<Json> templates = getLocalProducts();
    const std::vector<Json> variants = getProductVariants();
    // The variants of each template, in variant table order, read once.
    QHash<QString, std::vector<const Json*>> byTemplate;
    // The map holds pointers into variants, so that vector must stay unchanged until the walk
    // below is done.
    for (const Json& variant : variants) {
        const QString link = linkText(variant, "product_tmpl_id");
        if (!link.isEmpty()) byTemplate[link].push_back(&variant);
    }

    std::vector<Json> low;
    for (const Json& tmpl : templates) {
        // Has to come first, as value() works on objects only.
        JsonFields::requireObject(tmpl);
        if (tmpl.value("type", Json()) == "service") continue;
        const QString id = linkText(tmpl, "id");
        // A template without an id is treated as one without variants.
        const auto own = id.isEmpty() ? byTemplate.constEnd() : byTemplate.constFind(id);
        // Once a template has variants its own quantity no longer matters, even if none of them is
        // low. Variants whose template is not stored are never reached.
        if (own == byTemplate.constEnd()) {
            if (!isLow(tmpl)) continue;
            Json copy = tmpl;
            // Gives both kinds of entry a product_tmpl_id; it is null when the template has no id.
            copy["product_tmpl_id"] = tmpl.value("id", Json());
            copy["is_variant"] = false;
            low.push_back(std::move(copy));
            continue;
        }
        for (const Json* variant : *own) {
            if (!isLow(*variant)) continue;
            Json copy = *variant;
            copy["is_variant"] = true;
            low.push_back(std::move(copy));
        }
    }
    return low;
}
