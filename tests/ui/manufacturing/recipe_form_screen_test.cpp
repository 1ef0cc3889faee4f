/*
 * Opens the recipe form the way a user would, by clicking the list's create button or a card, and
 * checks what the form shows, what the snack bar says and what reaches the store. openList brings
 * up the list and topForm picks up the form that the click put on the navigator. Saving,
 * refreshing and the cost update finish later than their clicks, so the tests wait for the list,
 * isSaving, isLoading or costUpdateFinished before they read results. A bun costs 2.5 here, which
 * makes a stored recipe of two buns worth 5.00.
 */
#include "recipe_screen_fixture.h"
#include "ui/manufacturing/recipe_card.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

class RecipeFormScreenTest : public RecipeScreenTest {
protected:
    // For a variant, id holds the variant and templateId the product it belongs to. takeProduct
    // therefore sets productId to kCheese and variantId to kCheddar.
    RecipeItem cheddarItem() const
    {
        RecipeItem item;
        item.variant = true;
        item.id = kCheddar;
        item.displayName = QStringLiteral("Cheddar");
        item.templateName = QStringLiteral("Cheese");
        item.templateId = kCheese;
        return item;
    }
    // Price and name are put on the line by hand, because the form's total is worked out from the
    // line as given: 2 at 2.5 adds 5.00.
    RestaurantBomLine pricedLine(long long ingredient, double quantity, double price, const char* name)
    {
        RestaurantBomLine line = lineOf(ingredient, quantity);
        line.ingredientPrice = price;
        line.ingredientName = QString::fromLatin1(name);
        return line;
    }
};

TEST_F(RecipeFormScreenTest, ANewRecipeOfAVariantListStartsOnThatVariantAndSavesWithItsLines)
{
    RecipeListScreen* list = openList(kCheese, kCheddar, QStringLiteral("Cheddar"));
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    RecipeFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Recipe for Cheese - Cheddar"));
    EXPECT_EQ(form->productText()->text(), QStringLiteral("Cheese"));
    EXPECT_EQ(form->variantText()->text(), QStringLiteral("Variant: Cheddar"));
    // A recipe not stored yet has no such button at all. The accessor gives null rather than a
    // hidden widget, so a test must not click it here.
    EXPECT_EQ(form->updateCostButton(), nullptr);
    EXPECT_TRUE(form->linesEmptyState()->isVisibleTo(form));

    form->addLine(pricedLine(kBun, 2, 2.5, "Bun"));
    form->addLine(pricedLine(kCheese, 0.5, 4, "Cheese"));
    // 2 x 2.5 for the buns plus 0.5 x 4 for the cheese.
    EXPECT_EQ(form->totalText()->text(), QStringLiteral("7.00 EGP"));
    // Indexes start at 0, so this takes out the cheese worth 2.00 and leaves the buns' 5.00.
    form->deleteIngredientLine(1);
    EXPECT_EQ(form->totalText()->text(), QStringLiteral("5.00 EGP"));

    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // Both conditions count: the list can be on top again while it is still loading, and its cards
    // are read next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() == list && !list->isLoading(); }, 10000));
    ASSERT_EQ(list->cards().size(), 1u);
    const RestaurantBom& saved = list->cards()[0]->recipe();
    EXPECT_EQ(saved.productVariantId, kCheddar);
    EXPECT_EQ(saved.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(saved.totalCost, 5.0);
    EXPECT_EQ(snackText(list), QStringLiteral("Recipe saved successfully"));
}

TEST_F(RecipeFormScreenTest, SavingAsksForTheNameBeforeTheProduct)
{
    RecipeListScreen* list = openList();
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    RecipeFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    // Name and product are both missing at this point, so the message that appears shows which of
    // the two is checked first.
    QTest::mouseClick(form->bottomSaveButton(), Qt::LeftButton);
    EXPECT_TRUE(form->nameError()->isVisible());
    EXPECT_EQ(snackText(form), QStringLiteral("Please fill in all required fields"));

    // A name of blanks passes; the product is asked for next.
    form->nameField()->setText(QStringLiteral("  "));
    QTest::mouseClick(form->bottomSaveButton(), Qt::LeftButton);
    EXPECT_FALSE(form->nameError()->isVisible());
    EXPECT_EQ(snackText(form), QStringLiteral("Please select a product"));

    // A variant picked, then a product: the variant goes and the name stays.
    form->takeProduct(cheddarItem());
    EXPECT_EQ(form->productId(), kCheese);
    EXPECT_EQ(form->variantId(), kCheddar);
    RecipeItem burger;
    burger.id = kBurger;
    burger.displayName = QStringLiteral("Burger");
    burger.categoryId = 5;
    form->takeProduct(burger);
    EXPECT_FALSE(form->variantId().has_value());
    EXPECT_FALSE(form->variantText()->isVisible());
    EXPECT_EQ(form->categoryId(), 5);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("  "));
    // Neither refused save left a recipe behind.
    EXPECT_EQ(store.countRecords("restaurant_bom"), 0u);
}

TEST_F(RecipeFormScreenTest, UpdateCostNamesTheStoredTotalAndSaysUnsavedLinesAreNotInIt)
{
    storedRecipe("Classic", kBurger, {lineOf(kBun, 2)});
    RecipeListScreen* list = openList();
    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    RecipeFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->totalText()->text(), QStringLiteral("5.00 EGP"));
    // This line lives in the form alone. It makes the shown total (9.00) differ from the stored
    // one (5.00), so the question below reveals which of them it uses.
    form->addLine(pricedLine(kCheese, 1, 4, "Cheese"));
    EXPECT_EQ(form->totalText()->text(), QStringLiteral("9.00 EGP"));

    QSignalSpy finished(form, &RecipeFormScreen::costUpdateFinished);
    // Set up before the click, since a timer has to find and answer the question once it is open.
    answerNextQuestion(true, [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("Update product cost to 5.00 EGP?"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("not saved yet"))) << text.toStdString();
    });
    QTest::mouseClick(form->updateCostButton(), Qt::LeftButton);
    // wait() accepts only a signal that arrives after it starts, which also lets the same spy
    // serve the second update further down.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(snackText(form), QStringLiteral("Product cost updated successfully"));
    // The stored 5.0 is written to the product, not the 9.0 on screen.
    EXPECT_DOUBLE_EQ((*store.findRecord("products", kBurger))["standard_price"].get<double>(), 5.0);

    // Refresh brings the saved lines and total back.
    QTest::mouseClick(form->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 10000));
    EXPECT_EQ(form->lines().size(), 1u);
    EXPECT_EQ(form->totalText()->text(), QStringLiteral("5.00 EGP"));

    // Once its product is gone nothing is written.
    store.deleteRecord("products", kBurger);
    answerNextQuestion(true);
    QTest::mouseClick(form->updateCostButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(snackText(form), QStringLiteral("Failed to update product cost"));
}

TEST_F(RecipeFormScreenTest, ARecipeRemovedWhileItWasOpenIsNotSavedAgain)
{
    const long long id = *storedRecipe("Classic", kBurger, {lineOf(kBun, 2)});
    RecipeListScreen* list = openList();
    QTest::mouseClick(list->cards()[0], Qt::LeftButton);
    RecipeFormScreen* form = topForm();
    ASSERT_NE(form, nullptr);
    // Deleted through the service, so the open form still holds the id of a recipe that is gone.
    recipes.deleteRecipe(id);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSaving(); }, 10000));
    EXPECT_EQ(snackText(form), QStringLiteral("Error saving recipe: Recipe not found"));
    // The delete took the bun line along, and the refused save put none back.
    EXPECT_EQ(store.countRecords("restaurant_bom_line"), 0u);
    EXPECT_TRUE(form->saveButton()->isEnabled());

    // Discard closes without a reload.
    QSignalSpy loaded(list, &RecipeListScreen::loaded);
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator.top() == list; }, 5000));
    // Gives a load that was merely queued the chance to start, otherwise the count of 0 would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
}

}  // namespace
