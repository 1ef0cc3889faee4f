/*
 * Turns catalogue rows into the choices of a recipe picker and filters them by typed text. build
 * groups the variants by product, then walks the products and emits either the product or its
 * variants, each with a search key made in advance. A listing shares that finished list and keeps
 * only the positions matching its query, so typing copies no items.
 */
#include "core/manufacturing/recipe_item_listing.h"

#include "core/catalog/catalog_repairs.h"
#include "core/common/json_fields.h"
#include "core/manufacturing/recipe_row_fields.h"

#include <QChar>
#include <unordered_map>

using namespace JsonFields;

namespace {

// Apart the fields of a search key: no typed query holds it.
constexpr QChar kRecipeKeySeparator(0x1F);

// Takes the first field that holds a number, so a null or text standard_price falls through to
// list_price: null and 4.5 give 4.5, while 0 and 4.5 give 0.
double recipeItemPrice(const Json& row)
{
    for (const char* key : {"standard_price", "list_price"}) {
        const Json& value = valueOf(row, key);
        if (value.is_number()) return value.get<double>();
    }
    return 0.0;
}

RecipeItem recipeItemOf(const Json& row, bool variant)
{
    RecipeItem item;
    item.variant = variant;
    item.id = RecipeRowFields::whole(row, "id").value_or(0);
    item.displayName = RecipeRowFields::text(row, "name").value_or(QString());
    item.code = RecipeRowFields::text(row, "default_code");
    item.barcode = RecipeRowFields::text(row, "barcode");
    item.price = recipeItemPrice(row);
    item.uomId = RecipeRowFields::whole(row, "uom_id");
    item.uomName = RecipeRowFields::text(row, "uom_name");
    item.categoryId = RecipeRowFields::categoryId(row);
    item.categoryName = RecipeRowFields::categoryName(row);
    // The separators stay even around empty fields, so no match can span two of them: name "Tea"
    // with code "A1" is not found by "teaa1".
    item.searchKey = item.displayName.toLower() + kRecipeKeySeparator + item.code.value_or(QString()).toLower() +
                     kRecipeKeySeparator + item.barcode.value_or(QString()).toLower();
    return item;
}

}  // namespace

RecipeItemListing::Items RecipeItemListing::build(const std::vector<Json>& productRows,
                                                  const std::vector<Json>& variantRows)
{
    // Points into variantRows instead of copying rows, which holds because the map ends with this
    // call. Each group keeps the order of the rows.
    std::unordered_map<long long, std::vector<const Json*>> variantsOf;
    for (const Json& row : variantRows)
        if (const std::optional<long long> templateId = lenientId(row, "product_tmpl_id"))
            variantsOf[*templateId].push_back(&row);
    auto items = std::make_shared<std::vector<RecipeItem>>();
    // Only a first guess, as a product with several variants adds more than one item.
    items->reserve(productRows.size());
    for (const Json& product : productRows) {
        // The Service Item carries delivery fees: it is neither made nor used.
        if (CatalogRepairs::isServiceItem(RecipeRowFields::text(product, "name").value_or(QString()),
                                          RecipeRowFields::text(product, "default_code").value_or(QString())))
            continue;
        // A product without an id can have no variants matched to it, so it is offered itself,
        // with id 0.
        const std::optional<long long> id = RecipeRowFields::whole(product, "id");
        const auto variants = id ? variantsOf.find(*id) : variantsOf.end();
        if (variants == variantsOf.end()) {
            items->push_back(recipeItemOf(product, false));
            continue;
        }
        // A variant takes its product's category.
        const RecipeItem productItem = recipeItemOf(product, false);
        // Product 5 with variants 12 and 13 yields two items, both with templateId 5. Price, unit,
        // code and barcode come from the variant's own row.
        for (const Json* variant : variants->second) {
            RecipeItem item = recipeItemOf(*variant, true);
            item.templateName = productItem.displayName;
            item.templateId = id;
            item.categoryId = productItem.categoryId;
            item.categoryName = productItem.categoryName;
            items->push_back(std::move(item));
        }
    }
    return items;
}

// The items must not be null, since setQuery reads them at once; the empty query shows them all
// from the start.
RecipeItemListing::RecipeItemListing(Items items) : items_(std::move(items)) { setQuery(QString()); }

// Rebuilds the positions from the full list each time, so a shorter query brings items back. Row
// numbers taken before the call no longer hold after it.
void RecipeItemListing::setQuery(const QString& query)
{
    query_ = query;
    const QString lowered = query.toLower();
    shown_.clear();
    shown_.reserve(items_->size());
    for (std::size_t i = 0; i < items_->size(); ++i)
        if (lowered.isEmpty() || (*items_)[i].searchKey.contains(lowered)) shown_.push_back(i);
}
