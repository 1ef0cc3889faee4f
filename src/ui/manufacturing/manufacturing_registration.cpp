/*
 * Registers factories and checks as lambdas, so no screen is built here: each call of a factory
 * makes a new one. The factories hold their own copies of the service structs, which keeps them
 * usable after this function returns.
 */
#include "ui/manufacturing/manufacturing_registration.h"

#include "core/manufacturing/recipe_service.h"
#include "ui/catalog/product_form_sources.h"
#include "ui/catalog/product_screens.h"
#include "ui/manufacturing/manufacturing_orders_screen.h"
#include "ui/manufacturing/recipe_list_screen.h"
#include "ui/shell/menu_screens.h"

void registerManufacturingScreens(RecipeScreenServices services, ManufacturingScreenServices orders)
{
    MenuScreens::registerScreen(QStringLiteral("ManufacturingOrdersScreen"),
                                [orders] { return new ManufacturingOrdersScreen(orders); });
    MenuScreens::registerScreen(QStringLiteral("RecipeListScreen"),
                                [services] { return new RecipeListScreen(services); });
    ProductScreens::registerScreen(
        QString::fromLatin1(ProductScreens::kRecipes), [services](const ProductScreens::Request& request) {
            // Any one of the three marks the request as being about a product, and only then is
            // productName passed on; otherwise the screen gets nullopt.
            const bool forProduct = request.product || request.templateId || request.variantId;
            return new RecipeListScreen(services, request.templateId, request.variantId,
                                        forProduct ? std::optional<QString>(request.productName) : std::nullopt);
        });
    // The checks below capture the service itself by reference, so it must live as long as they
    // can be asked.
    RecipeService& recipes = services.recipes;
    ProductFormSources::setRecipeCheck(
        [&recipes](long long templateId) { return recipes.hasProductRecipe(templateId); });
    ProductFormSources::setVariantRecipeCheck([&recipes](long long variantId) { return recipes.hasRecipe(variantId); });
}
