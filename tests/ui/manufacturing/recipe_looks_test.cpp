/*
 * Takes pictures of the recipe list, form and dialogs, once for each look that everyLook supplies,
 * with the look's suffix ending each picture's name. The tests bring a screen into a state worth
 * seeing and save it; beyond finding the form they compare nothing themselves. List and Form call
 * storeMenu before openList, so that the first load already has the recipes.
 */
#include "recipe_screen_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/manufacturing/ingredient_line_dialog.h"
#include "ui/manufacturing/recipe_item_picker_dialog.h"

#include <QLineEdit>

namespace {

class RecipeLooks : public LooksOf<RecipeScreenTest> {
protected:
    // Mixes a very long name, Arabic names, a variant as ingredient and a quantity of 0.25, to put
    // the layout under strain in both writing directions.
    void storeMenu()
    {
        store.appendRecords("products", {Json{{"id", 10}, {"name", "كنافة بالقشطة"}, {"category", "Dessert"}}});
        storedRecipe("Cheeseburger deluxe with a long name that goes on", kBurger,
                     {lineOf(kBun, 2), lineOf(kCheese, 1, kCheddar)});
        storedRecipe("كنافة", 10, {lineOf(kBun, 0.25)});
        storedRecipe("Cheddar melt", kCheese, {lineOf(kBun, 1)}, kCheddar);
    }
};

TEST_P(RecipeLooks, List)
{
    storeMenu();
    RecipeListScreen* list = openList();
    saveScreenshot(navigator, QStringLiteral("recipe_list") + suffix);
    navigator.pop();
    list = openList(kCheese, kCheddar, QStringLiteral("Cheddar"));
    saveScreenshot(navigator, QStringLiteral("recipe_list_variant") + suffix);
    list->searchField()->setText(QStringLiteral("nothing"));
    // Lets the emptied list lay itself out and repaint before the picture is taken.
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("recipe_list_empty") + suffix);
}

TEST_P(RecipeLooks, Form)
{
    storeMenu();
    RecipeListScreen* list = openList();
    // The first card is the long-named burger, which was stored first.
    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    RecipeFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    saveScreenshot(navigator, QStringLiteral("recipe_form") + suffix);
    // Back to the list, whose create button is clicked next.
    navigator.pop();
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    form = topForm();
    ASSERT_NE(form, nullptr);
    saveScreenshot(navigator, QStringLiteral("recipe_form_new") + suffix);
}

TEST_P(RecipeLooks, Dialogs)
{
    // Shared by the line dialog and the ingredient picker below, so both offer the same items.
    const RecipeItemListing::Items ingredients =
        RecipeItemListing::build(recipes.getAvailableIngredients(), graph.products.getProductVariants());
    {
        IngredientLineDialog dialog(ingredients, std::nullopt, graph.currencyFormat, &navigator);
        showAndSaveScreenshot(dialog, QStringLiteral("recipe_line_new") + suffix);
        // Needs at least three items in the listing.
        dialog.takeIngredient((*ingredients)[2]);
        dialog.quantityField()->setText(QStringLiteral("1.5"));
        QCoreApplication::processEvents();
        saveScreenshot(dialog, QStringLiteral("recipe_line_filled") + suffix);
    }
    {
        RecipeItemPickerDialog picker(RecipeItemPickerDialog::Kind::ingredient, ingredients, graph.currencyFormat,
                                      &navigator);
        showAndSaveScreenshot(picker, QStringLiteral("recipe_ingredient_picker") + suffix);
        picker.searchField()->setText(QStringLiteral("ch"));
        QCoreApplication::processEvents();
        saveScreenshot(picker, QStringLiteral("recipe_ingredient_picker_search") + suffix);
    }
    {
        RecipeItemPickerDialog picker(
            RecipeItemPickerDialog::Kind::product,
            RecipeItemListing::build(graph.products.getLocalProducts(), graph.products.getProductVariants()),
            graph.currencyFormat, &navigator);
        // Searching before the picker is shown means its first picture already has the empty
        // state.
        picker.searchField()->setText(QStringLiteral("zzz"));
        showAndSaveScreenshot(picker, QStringLiteral("recipe_product_picker_empty") + suffix);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RecipeLooks, everyLook(), lookName);

}  // namespace
