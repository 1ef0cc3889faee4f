/*
 * Checks that one registration call makes the order and recipe screens available to the menu, to
 * the product screens and to the product forms. The test registers, fetches each builder or check
 * back from its registry by key, runs it, and looks at the screen or answer it gives. The
 * registries are reached through static calls and shared by the whole process, so TearDown() has
 * to empty them again.
 */
#include "ui/manufacturing/manufacturing_registration.h"
#include "recipe_screen_fixture.h"
#include "ui/catalog/product_form_sources.h"
#include "ui/catalog/product_screens.h"
#include "ui/manufacturing/manufacturing_orders_screen.h"
#include "ui/shell/menu_screens.h"

#include <QLabel>
#include <memory>

namespace {

class ManufacturingRegistrationTest : public RecipeScreenTest {
protected:
    void TearDown() override
    {
        // Empty builders and checks replace the registered ones before the base class takes the
        // fixture down, so that a later test cannot reach this fixture's services through them.
        MenuScreens::registerScreen(QStringLiteral("RecipeListScreen"), {});
        MenuScreens::registerScreen(QStringLiteral("ManufacturingOrdersScreen"), {});
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kRecipes), {});
        ProductFormSources::setRecipeCheck({});
        ProductFormSources::setVariantRecipeCheck({});
        RecipeScreenTest::TearDown();
    }
};

TEST_F(ManufacturingRegistrationTest, TheMenuAndTheProductFormsOpenTheRecipesAndAskAboutThem)
{
    signIn({QStringLiteral("inventory.recipes"), QStringLiteral("inventory.manufacturing")});
    registerManufacturingScreens(services(), {graph.manufacturing, graph.signedInUser,
                                              FrameServices{graph.users, graph.notifications, graph.versions}});
    storedRecipe("Classic", kBurger);
    storedRecipe("Cheddar melt", kCheese, {}, kCheddar);

    const MenuScreens::Builder orders = MenuScreens::builderFor(QStringLiteral("ManufacturingOrdersScreen"));
    ASSERT_TRUE(orders);
    // The screen is created without a parent, so the test owns it and deletes it.
    std::unique_ptr<QWidget> ordersScreen(orders());
    EXPECT_NE(qobject_cast<ManufacturingOrdersScreen*>(ordersScreen.get()), nullptr);

    const MenuScreens::Builder menu = MenuScreens::builderFor(QStringLiteral("RecipeListScreen"));
    ASSERT_TRUE(menu);
    std::unique_ptr<QWidget> fromMenu(menu());
    auto* all = qobject_cast<RecipeListScreen*>(fromMenu.get());
    ASSERT_NE(all, nullptr);
    // Opened from the menu, the list belongs to no product and has no banner.
    EXPECT_EQ(all->bannerTitle(), nullptr);

    const ProductScreens::Builder forProduct =
        ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kRecipes));
    ASSERT_TRUE(forProduct);
    ProductScreens::Request request;
    request.templateId = kCheese;
    request.variantId = kCheddar;
    request.productName = QStringLiteral("Cheddar");
    std::unique_ptr<QWidget> fromVariant(forProduct(request));
    auto* ofVariant = qobject_cast<RecipeListScreen*>(fromVariant.get());
    ASSERT_NE(ofVariant, nullptr);
    // The list loads after it is built, so its recipes can be counted only once that has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ofVariant->isLoading(); }, 10000));
    EXPECT_EQ(ofVariant->bannerTitle()->text(), QStringLiteral("Recipes for Cheddar"));
    // The burger's recipe is left out, as the request names the Cheddar variant.
    ASSERT_EQ(ofVariant->loadedRecipes().size(), 1u);
    EXPECT_EQ(ofVariant->loadedRecipes()[0].name, QStringLiteral("Cheddar melt"));
    // The variant list opens it for no product.
    std::unique_ptr<QWidget> fromList(forProduct(ProductScreens::Request{}));
    EXPECT_EQ(qobject_cast<RecipeListScreen*>(fromList.get())->bannerTitle(), nullptr);

    const ProductFormSources::RecipeCheck product = ProductFormSources::recipeCheck();
    const ProductFormSources::RecipeCheck variant = ProductFormSources::variantRecipeCheck();
    ASSERT_TRUE(product && variant);
    EXPECT_TRUE(product(kBurger));
    // Cheese counts as having a recipe although its one recipe is for the Cheddar variant. The
    // variant check is narrower: it says yes for Cheddar and no for Gouda.
    EXPECT_TRUE(product(kCheese));
    EXPECT_FALSE(product(kBun));
    EXPECT_TRUE(variant(kCheddar));
    EXPECT_FALSE(variant(kGouda));
}

}  // namespace
