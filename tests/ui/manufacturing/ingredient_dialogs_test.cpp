/*
 * Drives the two dialogs behind a recipe's ingredient lines: one takes quantity, ingredient and
 * note, the other searches the ingredients and hands one back. Both are fed by ingredients(),
 * which builds the listing anew from the fixture's recipes and product variants. The line dialog
 * is filled through its fields or takeIngredient(), saved by a click and read through line(),
 * which holds nothing after a refused save. The picker is read through chosen() and its dialog
 * result.
 */
#include "recipe_screen_fixture.h"
#include "ui/manufacturing/ingredient_line_dialog.h"
#include "ui/manufacturing/recipe_item_picker_dialog.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class IngredientDialogsTest : public RecipeScreenTest {
protected:
    RecipeItemListing::Items ingredients()
    {
        return RecipeItemListing::build(recipes.getAvailableIngredients(), graph.products.getProductVariants());
    }
    // Returns a reference into the listing behind items, so the caller has to keep that handle
    // while using the result. The first match wins, and an unknown name throws, which ends the
    // test as failed.
    const RecipeItem& itemNamed(const RecipeItemListing::Items& items, const char* name)
    {
        for (const RecipeItem& item : *items)
            if (item.displayName == QString::fromLatin1(name)) return item;
        throw std::runtime_error(name);
    }
};

TEST_F(IngredientDialogsTest, TheLineIsCheckedQuantityFirstThenTheIngredient)
{
    IngredientLineDialog dialog(ingredients(), std::nullopt, graph.currencyFormat, &navigator);
    dialog.show();
    struct Case {
        const char* quantity;
        const char* error;
    };
    // Two spaces count as no quantity, so blank text gets the "enter" message and not the "valid
    // number" one. "1,5" is refused because a comma is not taken as the decimal point. A refused
    // save leaves the dialog open.
    for (const Case& c : {Case{"", "Please enter quantity"}, Case{"  ", "Please enter quantity"},
                          Case{"two", "Please enter valid number"}, Case{"1,5", "Please enter valid number"}}) {
        dialog.quantityField()->setText(QString::fromLatin1(c.quantity));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.quantityError()->isVisible()) << c.quantity;
        EXPECT_EQ(dialog.quantityError()->text(), QString::fromLatin1(c.error)) << c.quantity;
        EXPECT_TRUE(dialog.isVisible());
    }
    // The spaces around the number are ignored and the minus sign is accepted, so the quantity
    // passes, its error is hidden again, and the missing ingredient is the next thing refused.
    dialog.quantityField()->setText(QStringLiteral(" -1 "));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.quantityError()->isVisible());
    EXPECT_EQ(snackText(&dialog), QStringLiteral("Please select an ingredient"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.line().has_value());
}

TEST_F(IngredientDialogsTest, APickedVariantKeepsItsProductAndThePriceFollowsThePick)
{
    const RecipeItemListing::Items items = ingredients();
    IngredientLineDialog dialog(items, std::nullopt, graph.currencyFormat, &navigator);
    dialog.show();
    EXPECT_FALSE(dialog.lineCostRow()->isVisible());
    dialog.quantityField()->setText(QStringLiteral("3"));
    dialog.noteField()->setPlainText(QStringLiteral("grated"));
    dialog.takeIngredient(itemNamed(items, "Bun"));
    // Three at 2.50 each.
    EXPECT_EQ(dialog.lineCostText()->text(), QStringLiteral("7.50 EGP"));
    // A second pick replaces the first and recomputes the cost from the quantity already typed: 3
    // x 6.00 = 18.00. The saved line then carries the ids of both the product and its variant.
    dialog.takeIngredient(itemNamed(items, "Cheddar"));
    EXPECT_EQ(dialog.unitPriceText()->text(), QStringLiteral("6.00 EGP"));
    EXPECT_EQ(dialog.lineCostText()->text(), QStringLiteral("18.00 EGP"));
    EXPECT_EQ(dialog.ingredientField()->text(), QStringLiteral("Cheddar"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    ASSERT_TRUE(dialog.line().has_value());
    const RestaurantBomLine& line = *dialog.line();
    EXPECT_EQ(line.ingredientId, kCheese);
    EXPECT_EQ(line.ingredientVariantId, kCheddar);
    EXPECT_DOUBLE_EQ(line.quantity, 3.0);
    EXPECT_DOUBLE_EQ(line.cost, 18.0);
    EXPECT_EQ(line.uomName, QStringLiteral("unit"));
    EXPECT_EQ(line.note, QStringLiteral("grated"));
}

TEST_F(IngredientDialogsTest, EditingKeepsTheLinesIdsAndAnEmptyNoteBecomesNone)
{
    RestaurantBomLine stored = lineOf(kBun, 2);
    stored.id = 14;
    stored.bomId = 6;
    stored.ingredientName = QStringLiteral("Bun");
    stored.ingredientPrice = 2.5;
    stored.note = QStringLiteral("toasted");
    IngredientLineDialog dialog(ingredients(), stored, graph.currencyFormat, &navigator);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Ingredient"));
    // A whole quantity is shown with one decimal, so the stored 2 reads "2.0" and is saved again
    // without being retyped.
    EXPECT_EQ(dialog.quantityField()->text(), QStringLiteral("2.0"));
    EXPECT_EQ(dialog.noteField()->toPlainText(), QStringLiteral("toasted"));
    dialog.noteField()->clear();
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.line().has_value());
    // The ids have no field in the dialog; they must come through from the stored line, or the
    // save would lose which line was edited.
    EXPECT_EQ(dialog.line()->id, 14);
    EXPECT_EQ(dialog.line()->bomId, 6);
    EXPECT_FALSE(dialog.line()->note.has_value());
}

TEST_F(IngredientDialogsTest, ThePickerFiltersAsTheUserTypesAndHandsBackTheTappedRow)
{
    RecipeItemPickerDialog picker(RecipeItemPickerDialog::Kind::ingredient, ingredients(), graph.currencyFormat,
                                  &navigator);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QAbstractItemModel* model = picker.list()->model();
    // Cheese has no row of its own: its two variants stand in the list instead.
    EXPECT_EQ(model->rowCount(), 4);  // burger, bun, cheddar, gouda
    EXPECT_FALSE(picker.countLine()->isVisible());
    EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Cheddar\nCheese - CH-1 - 6.00 EGP"));

    // The search ignores case and reaches the code: "ch-" matches CH-1, while the "Ch" in Cheddar
    // and Cheese lacks the hyphen. The next key is appended, so the list is then searched for
    // "ch-x".
    QTest::keyClicks(picker.searchField(), QStringLiteral("ch-"));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(picker.countLine()->text(), QStringLiteral("Found 1 item(s)"));
    QTest::keyClicks(picker.searchField(), QStringLiteral("x"));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(picker.findChild<QWidget*>(QStringLiteral("pickerEmptyState"))->isVisible());
    picker.searchField()->clear();
    EXPECT_FALSE(picker.countLine()->isVisible());
    EXPECT_EQ(model->rowCount(), 4);

    // The number is a row of the list, and Bun is row 1 only once the search has been cleared.
    picker.choose(1);
    ASSERT_TRUE(picker.chosen().has_value());
    EXPECT_EQ(picker.chosen()->displayName, QStringLiteral("Bun"));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

}  // namespace
