/*
 * Reads, writes and costs recipes that are spread over a recipe table and a line table. Readers
 * pass stored rows through a Joins object, which adds names and prices from the product and
 * variant tables before a row becomes a struct. Writers open a unit that names the tables they
 * touch, and those that work out a cost build their Joins over that unit, so lines, prices and the
 * new total belong to the same unit. The cost price of a product is taken from the total stored in
 * the recipe row, so that total has to be brought up to date before it is transferred.
 */
#include "core/manufacturing/recipe_service.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/manufacturing/recipe_row_fields.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

using namespace JsonFields;

namespace {

const std::string kRecipeTable = "restaurant_bom";
const std::string kRecipeLineTable = "restaurant_bom_line";
const std::string kProductTable = "products";
const std::string kVariantTable = "product_variants";

Json nowStamp() { return Time::toLocalIso(Clock::now()); }

}  // namespace

// The product and variant rows of one call, each looked up by id once.
class RecipeService::Joins {
public:
    using Lookup = std::function<std::optional<Json>(const std::string& table, long long id)>;

    // The lookup decides where rows come from: the store itself for plain reads, the open unit's
    // tables for work inside a unit. In the second case it holds a reference to the unit, so the
    // Joins must not outlive it.
    explicit Joins(Lookup lookup) : lookup_(std::move(lookup)) {}

    const std::optional<Json>& product(long long id) { return row(products_, kProductTable, id); }
    const std::optional<Json>& variant(long long id) { return row(variants_, kVariantTable, id); }

    // The recipe row with its joined names.
    Json recipe(Json row)
    {
        const long long productId = integerOr(row, "product_id", 0);
        const std::optional<Json>& found = product(productId);
        const std::optional<QString> productName = found ? RecipeRowFields::text(*found, "name") : std::nullopt;
        row["product_name"] = productName.value_or(QStringLiteral("Unknown Product"));
        // Set to null first, so that the key is present and empty both when the recipe names no
        // variant and when the variant's row is gone.
        row["variant_name"] = nullptr;
        if (const std::optional<long long> variantId = optionalWholeNumber(row, "product_variant_id")) {
            if (const std::optional<Json>& v = variant(*variantId)) {
                if (std::optional<QString> name = RecipeRowFields::text(*v, "name")) row["variant_name"] = *name;
            }
        }
        // Comes from the product row, not from the recipe's own category_id, so a product moved to
        // another category shows its new one here.
        row["category_name"] = found ? RecipeRowFields::categoryName(*found).value_or(QString()) : QString();
        return row;
    }

    // The line row with its ingredient's name, code and price.
    RestaurantBomLine line(Json row)
    {
        // A variant id decides alone: if that variant's row is gone, the product is not tried
        // instead, and the line gets the fallback name and a price of 0.0. Both branches below
        // give a reference to a cached entry, so no row is copied.
        const std::optional<long long> variantId = optionalWholeNumber(row, "ingredient_variant_id");
        const std::optional<Json>& ingredient =
            variantId ? variant(*variantId) : product(integerOr(row, "ingredient_id", 0));
        row["ingredient_name"] =
            ingredient ? RecipeRowFields::text(*ingredient, "name").value_or(QStringLiteral("Unknown Ingredient"))
                       : QStringLiteral("Unknown Ingredient");
        row["ingredient_code"] =
            ingredient ? RecipeRowFields::text(*ingredient, "default_code").value_or(QString()) : QString();
        // Has to be in the row before fromMap runs, since lineCost() multiplies the price that
        // fromMap reads from this key.
        row["ingredient_price"] = ingredient ? realOr(*ingredient, "standard_price", 0.0) : 0.0;
        return RestaurantBomLine::fromMap(row);
    }

    // Joins each row for its current price and adds up price times quantity; the cost value stored
    // in the line plays no part. For example, 2 units at 3.50 and 0.5 units at 4.00 give 7.00 +
    // 2.00 = 9.00. No rows give 0.0, and a row that fromMap refuses ends the whole sum with its
    // exception.
    double costOf(const std::vector<Json>& lineRows)
    {
        double total = 0.0;
        for (const Json& row : lineRows) total += line(row).lineCost();
        return total;
    }

private:
    // An absent row is cached too, as an empty optional, so ten lines naming one deleted product
    // cost one lookup. The reference given back stays valid while more rows are added, because
    // std::unordered_map does not move its elements on a rehash.
    const std::optional<Json>& row(std::unordered_map<long long, std::optional<Json>>& cache, const std::string& table,
                                   long long id)
    {
        auto it = cache.find(id);
        if (it == cache.end()) it = cache.emplace(id, lookup_(table, id)).first;
        return it->second;
    }

    Lookup lookup_;
    // Two caches, because the same number can be the id of a product and of an unrelated variant.
    std::unordered_map<long long, std::optional<Json>> products_;
    std::unordered_map<long long, std::optional<Json>> variants_;
};

namespace {

// Removes the lines of one recipe inside a unit.
void removeRecipeLines(StoreTable& lines, long long bomId)
{
    // The matches are gathered in a local vector first, so the loop does not walk the table while
    // rows leave it.
    const std::vector<Json> rows = lines.where("bom_id", bomId);
    bool withoutId = false;
    for (const Json& row : rows) {
        if (const std::optional<long long> id = optionalWholeNumber(row, "id")) {
            lines.remove(*id);
        } else {
            withoutId = true;
        }
    }
    if (!withoutId) return;
    // A line that no one gave an id can only go with a rewrite of the (small) table.
    std::vector<Json> kept;
    // Keeps the rows of other recipes in their order. The lines that had an id are already gone by
    // now, so this pass drops the ones without.
    for (Json& row : lines.all())
        if (integerOr(row, "bom_id", 0) != bomId) kept.push_back(std::move(row));
    lines.replaceAll(kept);
}

// A line row as the store keeps it, under a new id of the unit.
Json storedLine(StoreTable& lines, RestaurantBomLine line, long long bomId)
{
    // The line came by value, so the caller's copy keeps its old recipe and id. The row is not
    // appended here: that is left to the caller, which also needs it for costing.
    line.bomId = bomId;
    Json row = line.toMap();
    row["id"] = lines.nextId();
    return row;
}

}  // namespace

RecipeService& RecipeService::instance() { return SharedInstance<RecipeService>::get(); }

RecipeService::RecipeService(SimpleDatabaseService& store) : store_(store) {}

std::vector<RestaurantBom> RecipeService::getRecipes(bool activeOnly)
{
    // The line table is read once and grouped by recipe, instead of being searched again for each
    // recipe. A line without a whole-number bom_id makes the whole call fail, even with activeOnly
    // set.
    const std::vector<Json> rows = store_.readTable(kRecipeTable);
    std::map<long long, std::vector<Json>> linesByRecipe;
    for (const Json& line : store_.readTable(kRecipeLineTable))
        linesByRecipe[requireWholeNumber(line, "bom_id")].push_back(line);
    Joins joins([this](const std::string& table, long long id) { return store_.findRecord(table, id); });
    std::vector<RestaurantBom> recipes;
    for (const Json& row : rows) {
        // Skipped before the join, so inactive recipes cost no product or variant lookups.
        if (activeOnly && !RestaurantBom::isActive(row)) continue;
        RestaurantBom recipe = RestaurantBom::fromMap(joins.recipe(row));
        // Without an id there is nothing to match lines by, so the call fails rather than
        // returning a recipe that looks empty.
        if (!recipe.id) throw PosError(QStringLiteral("Recipe without an id"));
        // For a recipe with no lines, operator[] adds an empty group and the loop does nothing.
        for (const Json& line : linesByRecipe[*recipe.id]) recipe.lines.push_back(joins.line(line));
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

// An id that no recipe has gives an empty list, the same answer as a recipe without lines.
std::vector<RestaurantBomLine> RecipeService::getRecipeLines(long long bomId)
{
    Joins joins([this](const std::string& table, long long id) { return store_.findRecord(table, id); });
    std::vector<RestaurantBomLine> lines;
    for (const Json& row : store_.findRecords(kRecipeLineTable, "bom_id", bomId)) lines.push_back(joins.line(row));
    return lines;
}

std::optional<RestaurantBom> RecipeService::getRecipeById(long long id)
{
    const std::optional<Json> row = store_.findRecord(kRecipeTable, id);
    if (!row) return std::nullopt;
    Joins joins([this](const std::string& table, long long rowId) { return store_.findRecord(table, rowId); });
    RestaurantBom recipe = RestaurantBom::fromMap(joins.recipe(*row));
    for (const Json& line : store_.findRecords(kRecipeLineTable, "bom_id", id))
        recipe.lines.push_back(joins.line(line));
    return recipe;
}

// The active flag is not looked at, so an inactive recipe also answers true.
bool RecipeService::hasRecipe(std::optional<long long> variantId)
{
    if (!variantId) return false;
    return store_.countRecords(kRecipeTable, "product_variant_id", *variantId) > 0;
}

bool RecipeService::hasProductRecipe(long long productId)
{
    return store_.countRecords(kRecipeTable, "product_id", productId) > 0;
}

std::vector<RestaurantBom> RecipeService::getRecipesByVariant(long long variantId)
{
    const std::vector<Json> rows = store_.findRecords(kRecipeTable, "product_variant_id", variantId);
    // One Joins serves all the recipes found, so a product or ingredient they share is looked up
    // once. Lines are fetched recipe by recipe here, which spares reading the whole line table for
    // one variant.
    Joins joins([this](const std::string& table, long long id) { return store_.findRecord(table, id); });
    std::vector<RestaurantBom> recipes;
    for (const Json& row : rows) {
        RestaurantBom recipe = RestaurantBom::fromMap(joins.recipe(row));
        if (!recipe.id) throw PosError(QStringLiteral("Recipe without an id"));
        for (const Json& line : store_.findRecords(kRecipeLineTable, "bom_id", *recipe.id))
            recipe.lines.push_back(joins.line(line));
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

std::vector<Json> RecipeService::getAvailableIngredients()
{
    return availableIngredientsOf(store_.readTable(kProductTable));
}

// Uses the same test as recipes do, so a product row without an active value is left out. The
// order of the rows is kept.
std::vector<Json> RecipeService::availableIngredientsOf(const std::vector<Json>& productRows)
{
    std::vector<Json> active;
    for (const Json& row : productRows)
        if (RestaurantBom::isActive(row)) active.push_back(row);
    return active;
}

long long RecipeService::insertRecipe(const RestaurantBom& recipe)
{
    return store_.inUnit({kRecipeTable}, [&](StoreUnit& unit) {
        StoreTable& recipes = unit.table(kRecipeTable);
        // An id or stamps set in the struct are overwritten below. The struct's lines are not part
        // of toMap, so they are not stored here; saveRecipe stores both.
        Json row = recipe.toMap();
        const long long id = recipes.nextId();
        row["id"] = id;
        row["created_at"] = nowStamp();
        row["updated_at"] = row["created_at"];
        recipes.append(row);
        return id;
    });
}

long long RecipeService::insertRecipeLine(const RestaurantBomLine& line)
{
    return store_.inUnit({kRecipeLineTable}, [&](StoreUnit& unit) {
        StoreTable& lines = unit.table(kRecipeLineTable);
        // The recipe's stored total_cost does not follow a new line by itself;
        // updateRecipeTotalCost works it out again.
        Json row = storedLine(lines, line, line.bomId);
        lines.append(row);
        return row["id"].get<long long>();
    });
}

bool RecipeService::updateRecipe(long long id, const RestaurantBom& recipe)
{
    return store_.inUnit({kRecipeTable}, [&](StoreUnit& unit) {
        StoreTable& recipes = unit.table(kRecipeTable);
        const std::optional<Json> stored = recipes.find(id);
        if (!stored) return false;
        // The id argument wins over the one in the struct. The total is stored as the struct gives
        // it, and the line table is not touched.
        Json row = recipe.toMap();
        row["id"] = id;
        // Carried over as the raw stored value, without parsing and formatting it again.
        row["created_at"] = valueOf(*stored, "created_at");
        row["updated_at"] = nowStamp();
        return recipes.replace(id, row);
    });
}

void RecipeService::deleteRecipeLines(long long bomId)
{
    store_.inUnit({kRecipeLineTable}, [&](StoreUnit& unit) { removeRecipeLines(unit.table(kRecipeLineTable), bomId); });
}

bool RecipeService::deleteRecipe(long long id)
{
    return store_.inUnit({kRecipeTable, kRecipeLineTable}, [&](StoreUnit& unit) {
        // Runs before the recipe row is looked for, so lines left behind by a missing recipe are
        // removed even when the answer is false.
        removeRecipeLines(unit.table(kRecipeLineTable), id);
        return unit.table(kRecipeTable).remove(id);
    });
}

std::optional<long long> RecipeService::duplicateRecipe(long long id)
{
    // The lambda's return type is spelled out because its body returns both nullopt and a plain
    // number, which deduction does not accept.
    return store_.inUnit(
        {kRecipeTable, kRecipeLineTable, kProductTable, kVariantTable},
        [&](StoreUnit& unit) -> std::optional<long long> {
            StoreTable& recipes = unit.table(kRecipeTable);
            StoreTable& lines = unit.table(kRecipeLineTable);
            const std::optional<Json> stored = recipes.find(id);
            if (!stored) return std::nullopt;
            const RestaurantBom source = RestaurantBom::fromMap(*stored);
            // Filled field by field so that the external id stays empty: the copy must not claim
            // the identity of its source.
            RestaurantBom copy;
            copy.name = source.name + QStringLiteral(" (Copy)");
            copy.productId = source.productId;
            copy.productVariantId = source.productVariantId;
            copy.categoryId = source.categoryId;
            copy.active = source.active;
            const long long copyId = recipes.nextId();
            std::vector<Json> copiedLines;
            for (const Json& row : lines.where("bom_id", id)) {
                // Going through the struct and back gives the row a new id and the copy's bom_id,
                // while quantity, unit, cost and note are kept.
                copiedLines.push_back(storedLine(lines, RestaurantBomLine::fromMap(row), copyId));
                lines.append(copiedLines.back());
            }
            Joins joins([&unit](const std::string& table, long long rowId) { return unit.table(table).find(rowId); });
            // Worked out from current prices, so the copy's total can differ from the source's if
            // prices have changed since that was stored.
            copy.totalCost = joins.costOf(copiedLines);
            Json row = copy.toMap();
            row["id"] = copyId;
            row["created_at"] = nowStamp();
            row["updated_at"] = row["created_at"];
            recipes.append(row);
            return copyId;
        });
}

long long RecipeService::saveRecipe(const RestaurantBom& recipe)
{
    return store_.inUnit({kRecipeTable, kRecipeLineTable, kProductTable, kVariantTable}, [&](StoreUnit& unit) {
        StoreTable& recipes = unit.table(kRecipeTable);
        StoreTable& lines = unit.table(kRecipeLineTable);
        Json row = recipe.toMap();
        long long id = 0;
        // Filled just for a recipe that already exists; it later chooses between replacing and
        // appending, and supplies the original created_at.
        std::optional<Json> stored;
        if (recipe.id) {
            id = *recipe.id;
            stored = recipes.find(id);
            // Checked before the old lines are removed, so a refused save has changed nothing in
            // the unit.
            if (!stored) throw PosError(QStringLiteral("Recipe not found"));
            // Lines are not compared with the stored ones but all written anew, so line ids do not
            // survive a save. A recipe stored with three lines and saved with two loses its three
            // rows and gains two under new ids.
            removeRecipeLines(lines, id);
        } else {
            id = recipes.nextId();
        }
        std::vector<Json> lineRows;
        for (const RestaurantBomLine& line : recipe.lines) {
            lineRows.push_back(storedLine(lines, line, id));
            lines.append(lineRows.back());
        }
        Joins joins([&unit](const std::string& table, long long rowId) { return unit.table(table).find(rowId); });
        row["id"] = id;
        // Replaces the total that came with the struct, so a stale figure from the caller is not
        // stored.
        row["total_cost"] = joins.costOf(lineRows);
        row["updated_at"] = nowStamp();
        if (stored) {
            row["created_at"] = valueOf(*stored, "created_at");
            recipes.replace(id, row);
        } else {
            row["created_at"] = row["updated_at"];
            recipes.append(row);
        }
        return id;
    });
}

// Reads through the store and writes nothing; the total_cost in the recipe row is neither used nor
// changed. An unknown id gives 0.0.
double RecipeService::calculateTotalCost(long long bomId)
{
    double total = 0.0;
    for (const RestaurantBomLine& line : getRecipeLines(bomId)) total += line.lineCost();
    return total;
}

void RecipeService::updateRecipeTotalCost(long long bomId)
{
    store_.inUnit({kRecipeTable, kRecipeLineTable, kProductTable, kVariantTable}, [&](StoreUnit& unit) {
        StoreTable& recipes = unit.table(kRecipeTable);
        if (!recipes.find(bomId)) return;
        Joins joins([&unit](const std::string& table, long long id) { return unit.table(table).find(id); });
        const double total = joins.costOf(unit.table(kRecipeLineTable).where("bom_id", bomId));
        // Merges two keys instead of replacing the row, so the recipe's other values need not be
        // read and written back.
        recipes.merge(bomId, Json{{"total_cost", total}, {"updated_at", nowStamp()}});
    });
}

bool RecipeService::updateProductCostFromRecipe(long long id)
{
    return store_.inUnit({kRecipeTable, kProductTable, kVariantTable}, [&](StoreUnit& unit) {
        const std::optional<Json> stored = unit.table(kRecipeTable).find(id);
        if (!stored) return false;
        const RestaurantBom recipe = RestaurantBom::fromMap(*stored);
        // The table and the id must be chosen by the same condition. A recipe for product 12 and
        // variant 40 writes to variant 40 and leaves product 12 alone; without a variant it writes
        // to product 12.
        StoreTable& target = unit.table(recipe.productVariantId ? kVariantTable : kProductTable);
        const long long targetId = recipe.productVariantId.value_or(recipe.productId);
        return target.merge(targetId, Json{{"standard_price", recipe.totalCost}, {"updated_at", nowStamp()}});
    });
}

RecipeService::CostUpdates RecipeService::updateProductCosts(const std::vector<long long>& recipeIds)
{
    CostUpdates result;
    // The conditional yields one of the two counters itself, which ++ then raises, so their sum is
    // the number of ids given. Each id runs in its own unit and repeats count again: 3, 3, 9 with
    // recipe 9 missing and recipe 3 complete gives updated 2, failed 1.
    for (const long long id : recipeIds) ++(updateProductCostFromRecipe(id) ? result.updated : result.failed);
    return result;
}
