/*
 * Checks how a recipe line is built from a picked ingredient and the typed quantity and note.
 * takeIngredient() supplies product, unit and price, and line() joins them with the typed text,
 * giving no line while the quantity has a problem. A form built from a stored line keeps that
 * line's ids.
 */
#include "core/manufacturing/ingredient_line_form.h"

#include <gtest/gtest.h>

namespace {

using Problem = IngredientLineForm::QuantityProblem;

RecipeItem pickedItem(bool variant)
{
    RecipeItem item;
    item.variant = variant;
    // A variant carries its own id (31) and its product's (3) in templateId. It has no unit here,
    // which brings out the form's fallback name "unit".
    item.id = variant ? 31 : 2;
    item.templateId = variant ? std::optional<long long>(3) : std::nullopt;
    item.displayName = variant ? QStringLiteral("Cheddar") : QStringLiteral("Bun");
    item.code = QStringLiteral("C-1");
    item.price = 2.5;
    item.uomId = variant ? std::nullopt : std::optional<long long>(4);
    item.uomName = variant ? std::nullopt : std::optional<QString>(QStringLiteral("slice"));
    return item;
}

TEST(IngredientLineForm, TheQuantityIsCheckedAndCostedAsTyped)
{
    struct Case {
        const char* typed;
        Problem problem;
        std::optional<double> cost;
    };
    // Costs are the typed number times the price of 2.5: 2 gives 5.0, and 0.5 with spaces around
    // it gives 1.25. A negative quantity is accepted and gives a negative cost.
    const Case cases[] = {
        {"", Problem::missing, std::nullopt},    {"   ", Problem::missing, std::nullopt},
        {"abc", Problem::invalid, std::nullopt}, {"2", Problem::none, 5.0},
        {" 0.5 ", Problem::none, 1.25},          {"-1", Problem::none, -2.5},
    };
    IngredientLineForm form;
    form.takeIngredient(pickedItem(false));
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(IngredientLineForm::quantityProblem(typed), c.problem) << c.typed;
        EXPECT_EQ(form.lineCost(typed), c.cost) << c.typed;
        EXPECT_EQ(form.line(typed, QString()).has_value(), c.problem == Problem::none) << c.typed;
    }
}

TEST(IngredientLineForm, AVariantIsItsProductsLineAndAnEditedLineKeepsItsPlace)
{
    IngredientLineForm form;
    EXPECT_FALSE(form.isEditing());
    EXPECT_FALSE(form.hasIngredient());
    EXPECT_FALSE(form.line(QStringLiteral("1"), QString()));
    EXPECT_EQ(form.unitName(), QStringLiteral("unit"));

    form.takeIngredient(pickedItem(true));
    // The product goes in as the ingredient with the variant beside it, and an empty note text
    // becomes no note.
    const RestaurantBomLine variant = *form.line(QStringLiteral("2"), QString());
    EXPECT_EQ(variant.ingredientId, 3);
    EXPECT_EQ(variant.ingredientVariantId, 31);
    EXPECT_EQ(variant.ingredientName, QStringLiteral("Cheddar"));
    EXPECT_EQ(variant.uomName, QStringLiteral("unit"));
    EXPECT_DOUBLE_EQ(variant.cost, 5.0);
    EXPECT_EQ(variant.note, std::nullopt);
    EXPECT_EQ(variant.id, std::nullopt);

    RestaurantBomLine stored = variant;
    stored.id = 9;
    stored.bomId = 4;
    stored.note = QStringLiteral("grated");
    IngredientLineForm editing(stored);
    EXPECT_TRUE(editing.isEditing());
    EXPECT_EQ(editing.openingQuantity(), QStringLiteral("2.0"));
    EXPECT_EQ(editing.openingNote(), QStringLiteral("grated"));
    // The new ingredient replaces product, variant, unit and price (3 × 2.5 = 7.5), while id and
    // bomId stay, so this is still the stored line.
    editing.takeIngredient(pickedItem(false));
    const RestaurantBomLine edited = *editing.line(QStringLiteral("3"), QStringLiteral("toasted"));
    EXPECT_EQ(edited.id, 9);
    EXPECT_EQ(edited.bomId, 4);
    EXPECT_EQ(edited.ingredientId, 2);
    EXPECT_EQ(edited.ingredientVariantId, std::nullopt);
    EXPECT_EQ(edited.uomId, 4);
    EXPECT_EQ(edited.uomName, QStringLiteral("slice"));
    EXPECT_DOUBLE_EQ(edited.lineCost(), 7.5);
    EXPECT_EQ(edited.note, QStringLiteral("toasted"));
}

}  // namespace
