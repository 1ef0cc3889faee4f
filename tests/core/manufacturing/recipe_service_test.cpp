/*
 * Checks the recipe service against real tables, from reading and saving to duplicating recipes
 * and passing their cost on to products. Tests either write raw rows, to reach states such as
 * references to removed products, or go through saveRecipe, and then compare what the service
 * returns with what the store holds. A recipe's total is worked out from current prices when it is
 * saved and afterwards stands as stored, so several tests change a price in between to tell the
 * two apart. The clock is moved between writes for the same reason, to separate creation stamps
 * from update stamps.
 */
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "recipe_fixture.h"
#include "support/broken_table.h"

#include <QStringList>

namespace {

using RecipeServiceTest = RecipeFixture;

// Keeps the order of the list, so comparisons also check the order in which recipes are returned.
QStringList namesOf(const std::vector<RestaurantBom>& list)
{
    QStringList names;
    for (const RestaurantBom& recipe : list) names << recipe.name;
    return names;
}

TEST_F(RecipeServiceTest, ReadsRemovedRowsVariantIngredientsAndEitherFormOfActive)
{
    // The stored total of 9 differs on purpose from what the lines below add up to, so a read that
    // recalculated it would be noticed.
    store.writeTable(
        "restaurant_bom",
        {Json{{"id", 1}, {"name", "Classic"}, {"product_id", kBurger}, {"total_cost", 9}, {"active", true}},
         Json{{"id", 2}, {"name", "Gone"}, {"product_id", 99}, {"active", 1}},
         Json{{"id", 3}, {"name", "Lost variant"}, {"product_id", kCheese}, {"product_variant_id", 77}, {"active", 1}},
         Json{{"id", 4}, {"name", "Archived"}, {"product_id", kBurger}, {"active", 0}}});
    store.writeTable(
        "restaurant_bom_line",
        {Json{{"id", 1}, {"bom_id", 1}, {"ingredient_id", kBun}, {"quantity", 2}},
         Json{{"id", 2}, {"bom_id", 1}, {"ingredient_id", 98}, {"quantity", 3}},
         Json{{"id", 3},
              {"bom_id", 1},
              {"ingredient_id", kCheese},
              {"ingredient_variant_id", kCheddar},
              {"quantity", 0.5}},
         Json{{"id", 4}, {"bom_id", 1}, {"ingredient_id", kCheese}, {"ingredient_variant_id", 88}, {"quantity", 1}}});

    // Passing true leaves out the recipe with active 0; without an argument all four come back. A
    // missing product or variant is no reason to skip a recipe.
    const std::vector<RestaurantBom> active = recipes.getRecipes(true);
    EXPECT_EQ(namesOf(active), (QStringList{"Classic", "Gone", "Lost variant"}));
    EXPECT_EQ(namesOf(recipes.getRecipes()).size(), 4);

    const RestaurantBom& classic = active[0];
    EXPECT_TRUE(classic.active);
    EXPECT_EQ(classic.productName, QStringLiteral("Burger"));
    EXPECT_EQ(classic.categoryName, QStringLiteral("Main Course"));
    // Reading returns the stored 9, while calculateTotalCost below works out 8 from the lines.
    EXPECT_DOUBLE_EQ(classic.totalCost, 9.0);
    ASSERT_EQ(classic.lines.size(), 4u);
    EXPECT_EQ(classic.lines[0].ingredientName, QStringLiteral("Bun"));
    EXPECT_EQ(classic.lines[0].ingredientCode, QStringLiteral("BUN"));
    EXPECT_EQ(classic.lines[1].ingredientName, QStringLiteral("Unknown Ingredient"));
    EXPECT_EQ(classic.lines[1].ingredientCode, QString());
    EXPECT_DOUBLE_EQ(classic.lines[1].ingredientPrice, 0.0);
    // A variant ingredient is its variant, not the product of the same id.
    EXPECT_EQ(classic.lines[2].ingredientName, QStringLiteral("Cheddar"));
    EXPECT_EQ(classic.lines[2].ingredientCode, QStringLiteral("CH-1"));
    EXPECT_DOUBLE_EQ(classic.lines[2].ingredientPrice, 6.0);
    // Cheese itself exists, but the line asks for variant 88. It does not fall back to the
    // product's name or to its price of 4.
    EXPECT_EQ(classic.lines[3].ingredientName, QStringLiteral("Unknown Ingredient"));
    // 2 × 2.5 + 3 × 0 + 0.5 × 6 + 1 × 0
    EXPECT_DOUBLE_EQ(recipes.calculateTotalCost(1), 8.0);

    EXPECT_EQ(active[1].productName, QStringLiteral("Unknown Product"));
    EXPECT_EQ(active[1].categoryName, QString());
    EXPECT_EQ(active[2].productName, QStringLiteral("Cheese"));
    // A missing variant leaves its name empty, whereas a missing product gets a placeholder text.
    EXPECT_FALSE(active[2].variantName.has_value());

    // The lookup goes by the variant id held in the recipe, so it succeeds although variant 77 has
    // no row. Without a variant the answer is false, even though some recipes have none.
    EXPECT_TRUE(recipes.hasRecipe(77));
    EXPECT_FALSE(recipes.hasRecipe(std::nullopt));
    EXPECT_TRUE(recipes.hasProductRecipe(kBurger));
    EXPECT_FALSE(recipes.hasProductRecipe(kBun));
    EXPECT_EQ(namesOf(recipes.getRecipesByVariant(77)), QStringList{"Lost variant"});
    EXPECT_FALSE(recipes.getRecipeById(5).has_value());

    std::vector<long long> ingredients;
    for (const Json& row : recipes.getAvailableIngredients()) ingredients.push_back(row["id"].get<long long>());
    // The sauce is left out because its active is 0. Cheese appears once, as a product: its
    // variants are not expanded at this level.
    EXPECT_EQ(ingredients, (std::vector<long long>{kBurger, kBun, kCheese}));
}

TEST_F(RecipeServiceTest, SavesARecipeWithItsLinesAndTheirCostInOneUnit)
{
    const long long id =
        recipes.saveRecipe(recipeOf("Cheeseburger", kBurger, {lineOf(kBun, 2), lineOf(kCheese, 1, kCheddar)}));
    std::optional<RestaurantBom> saved = recipes.getRecipeById(id);
    ASSERT_TRUE(saved.has_value());
    // 2 × 2.5 + 1 × 6 = 11. With the price of plain cheese, 4, it would be 9.
    EXPECT_DOUBLE_EQ(saved->totalCost, 11.0);
    ASSERT_EQ(saved->lines.size(), 2u);
    EXPECT_EQ(saved->lines[1].ingredientId, kCheese);
    EXPECT_EQ(saved->lines[1].ingredientVariantId, kCheddar);
    EXPECT_EQ(saved->createdAt, kNow);

    // Saving again replaces the lines (new ids) and keeps the creation stamp.
    Clock::setFixed(kNow.addSecs(60));
    saved->lines.pop_back();
    saved->name = QStringLiteral("Plain burger");
    // The recipe read back carries its id, so this save replaces the stored row and returns the
    // same id.
    EXPECT_EQ(recipes.saveRecipe(*saved), id);
    const std::optional<RestaurantBom> again = recipes.getRecipeById(id);
    EXPECT_EQ(again->name, QStringLiteral("Plain burger"));
    ASSERT_EQ(again->lines.size(), 1u);
    EXPECT_EQ(again->lines[0].ingredientId, kBun);
    // Only the bun line is left: 2 × 2.5 = 5. The total is worked out anew, not taken from the 11
    // still held in the object.
    EXPECT_DOUBLE_EQ(again->totalCost, 5.0);
    EXPECT_EQ(again->createdAt, kNow);
    EXPECT_EQ(again->updatedAt, kNow.addSecs(60));
    // Counts the whole table, so the two lines of the first save must be gone and not merely
    // detached from the recipe.
    EXPECT_EQ(store.countRecords("restaurant_bom_line"), 1u);
}

TEST_F(RecipeServiceTest, AFailedSaveLeavesTheStoredRecipeAsItWas)
{
    const long long id = recipes.saveRecipe(recipeOf("Cheeseburger", kBurger, {lineOf(kBun, 2)}));
    // The raw row is kept for comparison, so a changed stamp or total would show as well as a
    // changed name.
    const std::optional<Json> before = store.findRecord("restaurant_bom", id);

    // The lines cannot be read after the recipe row was replaced.
    RestaurantBom changed = *recipes.getRecipeById(id);
    breakStoredTable(store, "restaurant_bom_line");
    changed.name = QStringLiteral("Changed");
    changed.lines = {lineOf(kCheese, 3)};
    EXPECT_THROW(recipes.saveRecipe(changed), std::exception);
    // The recipe row is written before the failure, so this holds only if that write is undone
    // together with the rest of the save.
    EXPECT_EQ(store.findRecord("restaurant_bom", id), before);

    // A recipe removed meanwhile is refused, and no line is stored for it.
    changed.id = 40;
    // A plain EXPECT_THROW could not check the message. If the save goes through, ADD_FAILURE
    // reports it and the counts below are still checked.
    try {
        recipes.saveRecipe(changed);
        ADD_FAILURE() << "saved a recipe that is not stored";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Recipe not found"));
    }
    // One recipe and its one bun line remain, so neither failed save added or removed a row.
    EXPECT_EQ(store.countRecords("restaurant_bom"), 1u);
    EXPECT_EQ(store.countRecords("restaurant_bom_line"), 1u);
}

TEST_F(RecipeServiceTest, NewIdsFollowTheLargestStoredOne)
{
    // With no recipe stored, numbering starts at 1.
    EXPECT_EQ(recipes.insertRecipe(recipeOf("First", kBurger)), 1);
    store.writeTable("restaurant_bom", {Json{{"id", 1}, {"name", "A"}, {"product_id", kBurger}},
                                        Json{{"id", 5}, {"name", "B"}, {"product_id", kBurger}},
                                        Json{{"name", "C"}, {"product_id", kBurger}}});
    // The largest id is 5, so the next is 6. It is not the row count plus one, which would give 4,
    // and the row without an id does not get in the way.
    EXPECT_EQ(recipes.insertRecipe(recipeOf("Next", kBurger)), 6);
}

TEST_F(RecipeServiceTest, UpdateKeepsTheCreationStampAndRefusesAnUnknownId)
{
    const long long id = recipes.insertRecipe(recipeOf("Burger", kBurger));
    // This object has no id; the one passed to updateRecipe decides which row changes.
    RestaurantBom changed = recipeOf("Burger deluxe", kBurger);
    changed.createdAt = kNow.addDays(-30);
    Clock::setFixed(kNow.addSecs(5));
    EXPECT_TRUE(recipes.updateRecipe(id, changed));
    const std::optional<RestaurantBom> stored = recipes.getRecipeById(id);
    EXPECT_EQ(stored->name, QStringLiteral("Burger deluxe"));
    // The creation time in the argument, 30 days earlier, is ignored in favour of the stored one.
    EXPECT_EQ(stored->createdAt, kNow);
    EXPECT_EQ(stored->updatedAt, kNow.addSecs(5));
    // An unknown id is answered with false here, while saveRecipe throws for it.
    EXPECT_FALSE(recipes.updateRecipe(id + 1, changed));
}

TEST_F(RecipeServiceTest, DeleteSaysWhetherARecipeWentAndAlwaysTakesItsLines)
{
    const long long id = recipes.saveRecipe(recipeOf("Burger", kBurger, {lineOf(kBun, 1)}));
    // A line whose recipe 9 was never stored, put in directly because saveRecipe would tie it to a
    // recipe.
    RestaurantBomLine orphan = lineOf(kBun, 1);
    orphan.bomId = 9;
    recipes.insertRecipeLine(orphan);
    EXPECT_FALSE(recipes.deleteRecipe(9));
    // The answer was false, yet the stray line is gone: the one left belongs to the burger recipe.
    EXPECT_EQ(store.countRecords("restaurant_bom_line"), 1u);
    EXPECT_TRUE(recipes.deleteRecipe(id));
    EXPECT_EQ(store.countRecords("restaurant_bom"), 0u);
    EXPECT_EQ(store.countRecords("restaurant_bom_line"), 0u);
}

TEST_F(RecipeServiceTest, DuplicatesCopyTheLinesAndAddToTheName)
{
    // Saved at 2 × 2.5 + 1 × 4 = 9.
    const long long id = recipes.saveRecipe(recipeOf("Burger", kBurger, {lineOf(kBun, 2), lineOf(kCheese, 1)}));
    // A price change since the save shows in the copy's cost.
    store.mergeRecord("products", kBun, Json{{"standard_price", 3.0}});
    const std::optional<long long> copy = recipes.duplicateRecipe(id);
    ASSERT_TRUE(copy.has_value());
    const std::optional<RestaurantBom> copied = recipes.getRecipeById(*copy);
    EXPECT_EQ(copied->name, QStringLiteral("Burger (Copy)"));
    EXPECT_EQ(copied->lines.size(), 2u);
    // 2 × 3 + 1 × 4 = 10, so the copy is costed at the new bun price and does not take over the
    // stored 9.
    EXPECT_DOUBLE_EQ(copied->totalCost, 10.0);
    // The suffix is added to whatever the name is, so copying a copy repeats it.
    EXPECT_EQ(recipes.getRecipeById(*recipes.duplicateRecipe(*copy))->name, QStringLiteral("Burger (Copy) (Copy)"));
    // An unknown id gives an empty result and no exception.
    EXPECT_FALSE(recipes.duplicateRecipe(99).has_value());
}

TEST_F(RecipeServiceTest, TheStoredTotalGoesIntoTheVariantOrTheProductByMergingThatRow)
{
    const long long forVariant = recipes.saveRecipe(recipeOf("Cheddar slice", kCheese, {lineOf(kBun, 2)}, kCheddar));
    const long long forProduct = recipes.saveRecipe(recipeOf("Burger", kBurger, {lineOf(kBun, 1)}));
    // The stored totals (5.0 and 2.5) are written, not today's prices.
    store.mergeRecord("products", kBun, Json{{"standard_price", 10.0}});
    Clock::setFixed(kNow.addSecs(90));

    // The recipe is for a variant, so its 5.0 goes to the cheddar row. Supplier_note has to
    // survive, which it would not if the row were rewritten from known fields alone.
    EXPECT_TRUE(recipes.updateProductCostFromRecipe(forVariant));
    const std::optional<Json> cheddar = store.findRecord("product_variants", kCheddar);
    EXPECT_DOUBLE_EQ((*cheddar)["standard_price"].get<double>(), 5.0);
    EXPECT_EQ((*cheddar)["supplier_note"], "keep");
    EXPECT_EQ((*cheddar)["updated_at"], Time::toLocalIso(kNow.addSecs(90)).toStdString());
    // The parent product keeps its own cost of 4 when a variant's recipe is written.
    EXPECT_DOUBLE_EQ((*store.findRecord("products", kCheese))["standard_price"].get<double>(), 4.0);

    EXPECT_TRUE(recipes.updateProductCostFromRecipe(forProduct));
    EXPECT_DOUBLE_EQ((*store.findRecord("products", kBurger))["standard_price"].get<double>(), 2.5);
    EXPECT_FALSE(recipes.updateProductCostFromRecipe(99));
}

TEST_F(RecipeServiceTest, UpdatingAllCountsTheRecipesWhoseProductIsGoneAsFailed)
{
    const long long burger = recipes.saveRecipe(recipeOf("Burger", kBurger, {lineOf(kBun, 1)}));
    const long long cheddar = recipes.saveRecipe(recipeOf("Cheddar", kCheese, {lineOf(kBun, 2)}, kCheddar));
    // The sauce is archived but still stored at this point, so the recipe saves normally; its
    // product is removed afterwards.
    const long long gone = recipes.saveRecipe(recipeOf("Old", kSauce, {lineOf(kBun, 3)}));
    store.deleteRecord("products", kSauce);

    // One failure must not stop the rest or undo them: burger and cheddar are updated, and the
    // sauce recipe is counted as failed.
    const RecipeService::CostUpdates result = recipes.updateProductCosts({burger, cheddar, gone});
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.failed, 1);
    // Writing a cost merges into an existing row and must not bring a deleted product back as a
    // row holding little but a price.
    EXPECT_FALSE(store.findRecord("products", kSauce).has_value());
}

TEST(RestaurantBomRecord, WritesItsKeysInOrderAndRefusesRowsItCannotRead)
{
    RestaurantBom bom;
    bom.id = 3;
    bom.name = QStringLiteral("Soup");
    bom.productId = 8;
    bom.productName = QStringLiteral("not stored");
    std::vector<std::string> keys;
    // Kept in a variable because items() refers to the object it is called on, and a temporary
    // would be gone before the loop body ran.
    const Json written = bom.toMap();
    for (const auto& item : written.items()) keys.push_back(item.key());
    // The comparison includes the order. Unset fields such as product_variant_id still get a key,
    // while the product's name is left out because it is looked up on reading.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "external_id", "name", "product_id", "product_variant_id",
                                              "category_id", "total_cost", "active", "created_at", "updated_at"}));
    // Active is written as the number 1 and not as true, although reading accepts both.
    EXPECT_EQ(bom.toMap()["active"], 1);

    // Each row fails for one reason: a name that is not text, no product_id, and a creation time
    // that cannot be parsed.
    for (const Json& row : {Json{{"name", 5}, {"product_id", 1}}, Json{{"name", "x"}},
                            Json{{"name", "x"}, {"product_id", 1}, {"created_at", "tomorrow"}}})
        EXPECT_THROW(RestaurantBom::fromMap(row), std::exception) << row.dump();
    // The ingredient is required in a line, but a missing quantity is read as 0.
    EXPECT_THROW(RestaurantBomLine::fromMap(Json{{"bom_id", 1}}), std::exception);
    EXPECT_DOUBLE_EQ(RestaurantBomLine::fromMap(Json{{"bom_id", 1}, {"ingredient_id", 2}}).quantity, 0.0);
}

}  // namespace
