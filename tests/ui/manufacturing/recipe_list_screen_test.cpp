/*
 * Checks the recipe list screen: which recipes it loads for a product or variant, how search and
 * chips narrow them, what the bulk and card actions write, and what a user without the right sees.
 * Recipes are stored before openList, because the screen loads once on opening and later changes
 * to the store show up only after another load. Actions go through waitFor, which returns once the
 * action has finished and the list has settled. Actions that ask a question need
 * answerNextQuestion called beforehand.
 */
#include "recipe_screen_fixture.h"
#include "ui/manufacturing/recipe_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class RecipeListScreenTest : public RecipeScreenTest {
protected:
    // Reads the names from the screen's filtered recipes, without looking at the widgets.
    QStringList shownNames(const RecipeListScreen& list) const
    {
        QStringList names;
        for (const RestaurantBom& recipe : list.shownRecipes()) names << recipe.name;
        return names;
    }
    // Reads the names from the card widgets. Compared with the same expectation as shownNames, it
    // catches cards that don't follow the filter.
    QStringList cardNames(const RecipeListScreen& list) const
    {
        QStringList names;
        for (RecipeCard* card : list.cards()) names << card->recipe().name;
        return names;
    }
    // Runs an action and returns when its result can be read. The ASSERT ends only this helper,
    // not the calling test, which goes on with the failure recorded.
    void waitFor(RecipeListScreen& list, const std::function<void()>& action)
    {
        // Must exist before the action runs, or a signal sent during the action would be missed.
        QSignalSpy finished(&list, &RecipeListScreen::actionFinished);
        action();
        // An action may finish before it returns. wait() would not accept that earlier signal, so
        // the count is looked at first.
        ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isLoading(); }, 10000));
        QCoreApplication::processEvents();
    }
};

TEST_F(RecipeListScreenTest, ListsWhatTheScreenWasOpenedFor)
{
    storedRecipe("Classic", kBurger);
    const long long archived = *storedRecipe("Archived", kBurger);
    storedRecipe("Cheddar melt", kCheese, {}, kCheddar);
    const long long archivedVariant = *storedRecipe("Old cheddar", kCheese, {}, kCheddar);
    storedRecipe("Cheese plate", kCheese);
    // Archives by changing one field of the stored rows directly, before any list is opened.
    for (const long long id : {archived, archivedVariant}) store.mergeRecord("restaurant_bom", id, Json{{"active", 0}});

    struct Case {
        std::optional<long long> product;
        std::optional<long long> variant;
        QStringList shown;
    };
    // The three scopes differ in more than the product. The full list and the product's list leave
    // out archived recipes, while the variant's list shows "Old cheddar" too. The product's list
    // also leaves out recipes of its variants, so kCheese alone gives just "Cheese plate".
    for (const Case& c :
         {Case{std::nullopt, std::nullopt, {"Classic", "Cheddar melt", "Cheese plate"}},
          Case{kCheese, std::nullopt, {"Cheese plate"}}, Case{kCheese, kCheddar, {"Cheddar melt", "Old cheddar"}}}) {
        RecipeListScreen* list = openList(c.product, c.variant);
        EXPECT_EQ(shownNames(*list), c.shown);
        EXPECT_EQ(cardNames(*list), c.shown);
        navigator.pop();
    }
}

TEST_F(RecipeListScreenTest, SearchIgnoresCaseAndTheChipsMatchExactly)
{
    // The two categories differ only in the case of the first letter, which tells an exact chip
    // match from a loose one.
    store.appendRecords("products", {Json{{"id", 10}, {"name", "Cake"}, {"category", "Dessert"}},
                                     Json{{"id", 11}, {"name", "Pudding"}, {"category", "dessert"}}});
    storedRecipe("Classic", kBurger);
    storedRecipe("Chocolate", 10);
    storedRecipe("Vanilla", 11);
    // Fits none of the chips tried below except All, not even Other.
    storedRecipe("Bread", kBun);
    RecipeListScreen* list = openList(std::nullopt, std::nullopt, QStringLiteral("Everything"));

    struct Case {
        const char* search;
        const char* chip;
        QStringList shown;
        const char* count;
    };
    // Search and chip must both match. "pudd" finds Vanilla through its product Pudding, but that
    // product's category is "dessert", so the Dessert chip removes it and 0 remain. The count
    // reads "Recipe" for exactly one and "Recipes" for 0 or 4.
    for (const Case& c : {Case{"", "All", {"Classic", "Chocolate", "Vanilla", "Bread"}, "4 Recipes"},
                          Case{"", "Dessert", {"Chocolate"}, "1 Recipe"},
                          Case{"", "Main Course", {"Classic"}, "1 Recipe"}, Case{"", "Other", {}, "0 Recipes"},
                          // The product's name is searched too.
                          Case{"CAKE", "All", {"Chocolate"}, "1 Recipe"}, Case{"pudd", "Dessert", {}, "0 Recipes"},
                          Case{"zzz", "All", {}, "0 Recipes"}}) {
        // Each case sets both the search and the chip, so nothing carries over from the case
        // before.
        list->searchField()->setText(QString::fromLatin1(c.search));
        QTest::mouseClick(list->chip(QString::fromLatin1(c.chip)), Qt::LeftButton);
        EXPECT_EQ(list->selectedCategory(), QString::fromLatin1(c.chip));
        EXPECT_EQ(shownNames(*list), c.shown) << c.search << " " << c.chip;
        EXPECT_EQ(list->emptyState()->isVisible(), c.shown.isEmpty()) << c.search << " " << c.chip;
        EXPECT_EQ(list->bannerCount()->text(), QString::fromLatin1(c.count)) << c.search << " " << c.chip;
    }
    // The title uses the name handed to openList, even though no product was given.
    EXPECT_EQ(list->bannerTitle()->text(), QStringLiteral("Recipes for Everything"));
}

TEST_F(RecipeListScreenTest, UpdateAllWritesEveryLoadedRecipeAndCountsTheFailures)
{
    storedRecipe("Classic", kBurger, {lineOf(kBun, 2)});
    storedRecipe("Cheddar melt", kCheese, {lineOf(kBun, 1)}, kCheddar);
    storedRecipe("Old sauce", kSauce, {lineOf(kBun, 1)});
    RecipeListScreen* list = openList();
    // Deleted after the list has loaded, so the recipe still counts among the 3 asked about, and
    // its update is the 1 that fails.
    store.deleteRecord("products", kSauce);
    // A search that hides recipes narrows nothing.
    list->searchField()->setText(QStringLiteral("classic"));

    answerNextQuestion(true, [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("This will update the cost of 3 product(s)"))) << text.toStdString();
    });
    waitFor(*list, [&] { QTest::mouseClick(list->updateAllButton(), Qt::LeftButton); });
    EXPECT_EQ(snackText(list), QStringLiteral("Updated 2 product(s) successfully, 1 failed"));
    EXPECT_DOUBLE_EQ((*store.findRecord("products", kBurger))["standard_price"].get<double>(), 5.0);
    // A variant's recipe writes to the variant's own row: one bun at 2.5.
    EXPECT_DOUBLE_EQ((*store.findRecord("product_variants", kCheddar))["standard_price"].get<double>(), 2.5);

    // With nothing listed it asks about 0 and reports 0, with no failed part.
    store.writeTable("restaurant_bom", {});
    // The screen keeps the recipes it loaded until it loads again, so emptying the table is not
    // enough.
    list->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 10000));
    answerNextQuestion(true);
    waitFor(*list, [&] { list->updateAllProductCosts(); });
    EXPECT_EQ(snackText(list), QStringLiteral("Updated 0 product(s) successfully"));
}

TEST_F(RecipeListScreenTest, CardActionsReportWhatTheStoreDid)
{
    const long long classic = *storedRecipe("Classic", kBurger, {lineOf(kBun, 2)});
    RecipeListScreen* list = openList();
    ASSERT_EQ(list->cards().size(), 1u);

    // Sends the card's signal directly instead of going through its menu. The text is the key the
    // list acts on.
    waitFor(*list, [&] { Q_EMIT list->cards()[0]->actionChosen(QStringLiteral("update_cost")); });
    EXPECT_EQ(snackText(list), QStringLiteral("Product cost updated to 5.00 EGP"));

    // The card is looked up again for each action, since the list loads in between and may have
    // replaced it.
    waitFor(*list, [&] { Q_EMIT list->cards()[0]->actionChosen(QStringLiteral("duplicate")); });
    EXPECT_EQ(snackText(list), QStringLiteral("Recipe duplicated successfully"));
    EXPECT_EQ(cardNames(*list), (QStringList{"Classic", "Classic (Copy)"}));

    // A recipe another screen removed meanwhile is not reported as deleted.
    const RestaurantBom stale = list->cards()[0]->recipe();
    // Goes past the screen, so the list still shows the card. The recipe was copied first, which
    // keeps it usable after the cards change.
    recipes.deleteRecipe(classic);
    answerNextQuestion(true, [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("Are you sure you want to delete \"Classic\"?")));
    });
    waitFor(*list, [&] { list->deleteRecipe(stale); });
    EXPECT_EQ(snackText(list), QStringLiteral("Error deleting recipe: Recipe not found"));
    // The failed delete refreshes the list as well: the card of the removed recipe is gone.
    EXPECT_EQ(cardNames(*list), QStringList{"Classic (Copy)"});

    answerNextQuestion(true);
    waitFor(*list, [&] { list->deleteRecipe(list->cards()[0]->recipe()); });
    EXPECT_EQ(snackText(list), QStringLiteral("Recipe deleted successfully"));
    EXPECT_TRUE(list->emptyState()->isVisible());
}

TEST_F(RecipeListScreenTest, WithoutTheRightTheScreensShowTheRefusal)
{
    storedRecipe("Classic", kBurger);
    // Replaces the rights given in SetUp, and this one alone does not open the recipe screens.
    signIn({QStringLiteral("inventory.access")});
    RecipeListScreen* list = openList();
    EXPECT_TRUE(list->deniedPanel()->isVisible());
    EXPECT_TRUE(list->loadedRecipes().empty());
    RecipeFormScreen form(services(), std::nullopt);
    EXPECT_FALSE(form.isLoading());
    // This form is never shown, so isVisible() would be false for its children in any case.
    // isHidden() tells whether the panel itself was hidden.
    EXPECT_FALSE(form.deniedPanel()->isHidden());
    navigator.pop();

    // The older name of the right opens them.
    signIn({QStringLiteral("recipes")});
    EXPECT_EQ(openList()->loadedRecipes().size(), 1u);
}

}  // namespace
