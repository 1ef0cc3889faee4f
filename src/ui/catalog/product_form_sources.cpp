/*
 * Ties the reads of the product form to the program's services as a set of callbacks. standard()
 * captures the services by reference, so they must outlive the returned sources and each copy of
 * them. The two recipe checks wait in process-wide slots filled through the setters and are copied
 * when standard() runs, so a check registered later reaches only sources built after it.
 */
#include "ui/catalog/product_form_sources.h"

#include "core/catalog/catalog_accessors.h"
#include "core/catalog/product_category.h"
#include "core/catalog/product_sync_service.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partner.h"
#include "core/partners/partner_store.h"
#include "core/settings/settings_service.h"

namespace {

// A static inside a function is made on first use, so registering works whatever the order in
// which static objects are initialised. Replacing the check is not synchronised with reading it,
// hence the rule to register before forms open.
ProductFormSources::RecipeCheck& registeredRecipeCheck()
{
    static ProductFormSources::RecipeCheck check;
    return check;
}

ProductFormSources::RecipeCheck& registeredVariantRecipeCheck()
{
    static ProductFormSources::RecipeCheck check;
    return check;
}

}  // namespace

void ProductFormSources::setRecipeCheck(RecipeCheck check) { registeredRecipeCheck() = std::move(check); }

ProductFormSources::RecipeCheck ProductFormSources::recipeCheck() { return registeredRecipeCheck(); }

void ProductFormSources::setVariantRecipeCheck(RecipeCheck check) { registeredVariantRecipeCheck() = std::move(check); }

ProductFormSources::RecipeCheck ProductFormSources::variantRecipeCheck() { return registeredVariantRecipeCheck(); }

ProductFormSources ProductFormSources::standard(SimpleDatabaseService& store, ProductSyncService& products,
                                                DatabaseService& legacy, SettingsService& settings)
{
    ProductFormSources s;
    // The accessors are made anew for each call; the callback itself holds only the reference to
    // the store.
    s.productRow = [&store](long long id) { return CatalogAccessors(store).getProductById(id); };
    s.variants = [&products](long long id) { return products.getProductVariants(id); };
    s.vendors = [&legacy](long long id) { return legacy.getProductSupplierInfo(id); };
    s.units = [&store] { return store.readTable(UomConversionService::kUomTable); };
    s.unitCategories = [&store] { return store.readTable(UomConversionService::kCategoryTable); };
    s.categories = [&store] { return store.readTable(ProductCategory::kTable); };
    s.attributes = [&store] { return CatalogAccessors(store).getProductAttributes(); };
    s.suppliers = [&store] {
        // Through the is_supplier index; the partner record decides what counts as a supplier.
        std::vector<Json> suppliers;
        for (Json& row : store.findRecords(PartnerStore::kTable, "is_supplier", Json(1)))
            if (Partner::fromMap(row).isSupplier) suppliers.push_back(std::move(row));
        return suppliers;
    };
    // Empty while no check is registered; test it before calling, since calling an empty
    // std::function throws.
    s.hasRecipe = recipeCheck();
    s.variantRow = [&store](long long id) { return CatalogAccessors(store).getProductVariantById(id); };
    s.variantHasRecipe = variantRecipeCheck();
    s.currencySymbol = [&settings] { return settings.getCurrencySymbol(); };
    return s;
}
