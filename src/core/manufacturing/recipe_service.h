#pragma once

#include "core/common/json.h"
#include "core/manufacturing/restaurant_bom.h"

#include <optional>
#include <vector>

class SimpleDatabaseService;

// The store of recipes over the tables restaurant_bom and restaurant_bom_line,
// with their costing and the transfer of a recipe's cost into the cost price
// (standard_price) of its product or variant. Keeps nothing in memory.
//
// Recipes and their lines are small tables; products and variants grow with
// the catalogue: their rows are joined by id through the store's row-level
// calls, each looked up once per call, and a cost is written by merging that
// one row. Every change of several rows runs in one store unit: it commits
// whole or not at all.
//
// Readers join: the product's name ("Unknown Product" when it is gone), the
// variant's name (none when gone), the product's category name (empty when
// it has none or is gone); each line's ingredient name ("Unknown
// Ingredient"), code (empty) and current cost price (0.0) from its variant
// when the line names one, else from its product.
//
// Failures of the store, and rows that cannot be read, reach the caller.
//
// Threads: any (the screens call it off the UI thread), as the table store.
class RecipeService {
public:
    // The graph's (see SharedInstance), for the registrations of the areas.
    static RecipeService& instance();

    explicit RecipeService(SimpleDatabaseService& store);

    // Every recipe, or only the active ones, joined and with its lines, in
    // table order.
    std::vector<RestaurantBom> getRecipes(bool activeOnly = false);
    // The lines of one recipe, joined, in table order.
    std::vector<RestaurantBomLine> getRecipeLines(long long bomId);
    std::optional<RestaurantBom> getRecipeById(long long id);
    // Whether a recipe names this variant; false for none.
    bool hasRecipe(std::optional<long long> variantId);
    // Whether a recipe, active or not, makes this product (or a variant of it).
    bool hasProductRecipe(long long productId);
    // The recipes, active or not, of this variant.
    std::vector<RestaurantBom> getRecipesByVariant(long long variantId);
    // The product rows that can be ingredients: those whose active is 1 or true.
    std::vector<Json> getAvailableIngredients();
    // The same filter over rows already read.
    static std::vector<Json> availableIngredientsOf(const std::vector<Json>& productRows);

    // Appends a recipe (new id, both stamps now) and gives its id.
    long long insertRecipe(const RestaurantBom& recipe);
    // Appends a line under a new id and gives the id.
    long long insertRecipeLine(const RestaurantBomLine& line);
    // Replaces the recipe row of that id (created_at kept, updated_at now);
    // false when there is none.
    bool updateRecipe(long long id, const RestaurantBom& recipe);
    void deleteRecipeLines(long long bomId);
    // Removes the recipe and its lines; true only when a recipe row was removed.
    bool deleteRecipe(long long id);
    // Copies a recipe (" (Copy)" after its name) with its lines and its cost
    // worked out again; none when it is missing.
    std::optional<long long> duplicateRecipe(long long id);

    // Stores a recipe from the editor: the recipe row (inserted when it has no
    // id, else replaced), its lines replaced by these, and its total cost from
    // them at the ingredients' current prices, in one unit. A recipe with an
    // id that is no longer stored is refused (PosError "Recipe not found"),
    // and nothing is written. Gives the recipe's id.
    long long saveRecipe(const RestaurantBom& recipe);

    // The cost of the stored lines at the ingredients' current prices.
    double calculateTotalCost(long long bomId);
    // Stores that cost as the recipe's total_cost; nothing when it is missing.
    void updateRecipeTotalCost(long long bomId);
    // Writes the recipe's stored total into the standard_price (and
    // updated_at) of its variant, or of its product when it has none; false
    // when the recipe or that row is missing.
    bool updateProductCostFromRecipe(long long id);

    // What an update of several recipes' product costs did.
    struct CostUpdates {
        int updated = 0;
        int failed = 0;
    };
    // updateProductCostFromRecipe for each recipe in turn: a true answer
    // counts as updated, a false one as failed. A failure of the store stops
    // the run and reaches the caller; the updates made stay.
    CostUpdates updateProductCosts(const std::vector<long long>& recipeIds);

private:
    class Joins;

    SimpleDatabaseService& store_;
};
