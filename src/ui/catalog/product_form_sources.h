#pragma once

#include "core/catalog/product_template_form_loads.h"
#include "core/common/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DatabaseService;
class ProductSyncService;
class SettingsService;
class SimpleDatabaseService;

// Where the product template form loads its data from: the reads of its
// loads, and the suppliers of its vendor prices. Every source but the
// currency symbol runs on a worker thread; each may throw, and the form
// handles the failure. Tests put sources of their own in.
struct ProductFormSources : ProductTemplateFormLoads::Reads {
    // Whether a template (or, for a variant, the variant) has a recipe.
    using RecipeCheck = std::function<bool(long long id)>;

    std::function<std::vector<Json>()> suppliers;  // partners that are suppliers
    // The variant edit screen's: the stored variant row, and its recipe check.
    std::function<std::optional<Json>(long long id)> variantRow;
    RecipeCheck variantHasRecipe;             // empty: no recipes
    std::function<QString()> currencySymbol;  // on the UI thread

    // The sources over the program's services.
    static ProductFormSources standard(SimpleDatabaseService& store, ProductSyncService& products,
                                       DatabaseService& legacy, SettingsService& settings);

    // Whether a template has a recipe, answered by the recipes' own area
    // once it registers (thread-safe; called from workers); until then no
    // template has one. On the UI thread, before forms open.
    static void setRecipeCheck(RecipeCheck check);
    static RecipeCheck recipeCheck();
    // The same for one variant, by the variant's id (a recipe that names it).
    static void setVariantRecipeCheck(RecipeCheck check);
    static RecipeCheck variantRecipeCheck();
};
