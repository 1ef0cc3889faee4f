/*
 * Gives recipe tests a newly seeded store and a fixed clock, and builds the lines and recipes they
 * save. SetUp fills the product and variant tables before a test body runs, so costs and names can
 * be worked out from known prices. The store and the recipe service come from the same graph, so
 * rows a test writes through one are what it reads through the other.
 */
#pragma once

#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/manufacturing/manufacturing_services.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

// A till on a temporary folder whose catalogue holds a burger (1, with the
// category "Main Course"), a bun (2, cost 2.5), cheese (3, cost 4, sold in
// slices, with the variants cheddar (31, cost 6) and gouda (32)) and an
// archived sauce (4, active 0). The clock is fixed at kNow. Parts adds
// services beside the recipes' (the screens').
template <typename... Parts>
class RecipeFixtureOf : public ::testing::Test {
public:
    static inline const QDateTime kNow{QDate(2026, 4, 1), QTime(9, 30)};
    static constexpr long long kBurger = 1;
    static constexpr long long kBun = 2;
    static constexpr long long kCheese = 3;
    static constexpr long long kSauce = 4;
    static constexpr long long kCheddar = 31;
    static constexpr long long kGouda = 32;

    TestGraph<ManufacturingServices, Parts...> graph;
    // Both references are bound to members of graph, so graph has to stay declared above them:
    // members are initialised in declaration order.
    SimpleDatabaseService& store = graph.store;
    RecipeService& recipes = graph.recipes;

    void SetUp() override
    {
        // The clock is static and outlives the test, which is why TearDown resets it. A test may
        // move it forward in between to tell creation and update stamps apart.
        Clock::setFixed(kNow);
        store.initialize();
        // The rows mix 1 and true for active on purpose, so readers have to accept both forms. The
        // burger has no standard_price until a recipe's cost is written to it.
        store.writeTable(
            "products",
            {Json{{"id", kBurger}, {"name", "Burger"}, {"category", "Main Course"}, {"active", 1}},
             Json{{"id", kBun}, {"name", "Bun"}, {"default_code", "BUN"}, {"standard_price", 2.5}, {"active", true}},
             Json{{"id", kCheese}, {"name", "Cheese"}, {"standard_price", 4}, {"active", 1}, {"uom_name", "slice"}},
             Json{{"id", kSauce}, {"name", "Sauce"}, {"standard_price", 1}, {"active", 0}}});
        store.writeTable("product_variants", {Json{{"id", kCheddar},
                                                   {"product_tmpl_id", kCheese},
                                                   {"name", "Cheddar"},
                                                   {"default_code", "CH-1"},
                                                   {"standard_price", 6.0},
                                                   {"supplier_note", "keep"}},
                                              Json{{"id", kGouda}, {"product_tmpl_id", kCheese}, {"name", "Gouda"}}});
    }
    void TearDown() override { Clock::reset(); }

    // Only ids and quantity are set. The price stays at its default, so a saved cost has to come
    // from the stored product or variant rows.
    static RestaurantBomLine lineOf(long long ingredient, double quantity,
                                    std::optional<long long> variant = std::nullopt)
    {
        RestaurantBomLine line;
        line.ingredientId = ingredient;
        line.ingredientVariantId = variant;
        line.quantity = quantity;
        return line;
    }

    // The recipe has no id, which makes saveRecipe store it as a new one.
    RestaurantBom recipeOf(const QString& name, long long product, std::vector<RestaurantBomLine> lines = {},
                           std::optional<long long> variant = std::nullopt)
    {
        RestaurantBom recipe;
        recipe.name = name;
        recipe.productId = product;
        recipe.productVariantId = variant;
        recipe.lines = std::move(lines);
        return recipe;
    }
};

using RecipeFixture = RecipeFixtureOf<>;
