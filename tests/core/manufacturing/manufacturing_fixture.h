#pragma once

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/manufacturing/manufacturing_service.h"
#include "recipe_fixture.h"

// The recipe fixture's catalogue with stock put in by moves (so that a
// rebuild from the moves gives the same figures): 10 buns, 4 cheese, 3
// cheddar. Recipes: "Classic" makes the burger from 2 buns and 0.5 cheese,
// "Cheddar melt" makes the gouda from a cheddar slice. Base is the recipe
// fixture (RecipeFixtureOf) or a fixture derived from it.
template <typename Base>
class ManufacturingFixtureOn : public Base {
public:
    using Base::kBun;
    using Base::kBurger;
    using Base::kCheddar;
    using Base::kCheese;
    using Base::kGouda;

    ManufacturingService& manufacturing = this->graph.manufacturing;
    ProductMoveService& moves = this->graph.productMoves;
    long long classic = 0;
    long long melt = 0;

    void SetUp() override
    {
        Base::SetUp();
        stock(kBun, 10);
        stock(kCheese, 4);
        stock(kCheese, 3, kCheddar);
        // The figures a rebuild from the moves gives (a template counts its variants' moves too).
        moves.recomputeProductQuantities();
        classic = this->recipes.saveRecipe(
            this->recipeOf(QStringLiteral("Classic"), kBurger, {this->lineOf(kBun, 2), this->lineOf(kCheese, 0.5)}));
        melt = this->recipes.saveRecipe(
            this->recipeOf(QStringLiteral("Cheddar melt"), kCheese, {this->lineOf(kCheese, 1, kCheddar)}, kGouda));
    }

    void stock(long long product, double quantity, std::optional<long long> variant = std::nullopt)
    {
        ProductMoveService::MoveOptions options;
        options.variantId = variant;
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, product, QStringLiteral("Stock"), quantity,
                         options);
    }

    double onHand(long long product)
    {
        return JsonFields::realOr(*this->store.findRecord("products", product), "qty_available", 0.0);
    }
    double variantOnHand(long long variant)
    {
        return JsonFields::realOr(*this->store.findRecord("product_variants", variant), "qty_available", 0.0);
    }

    // The stored order's status, "(removed)" when it is gone.
    QString statusNow(long long id)
    {
        const std::optional<ManufacturingOrder> order = manufacturing.getManufacturingOrderById(id);
        return order ? order->status : QStringLiteral("(removed)");
    }

    long long orderOf(long long recipe, double quantity, long long product,
                      std::optional<long long> variant = std::nullopt)
    {
        return manufacturing.createManufacturingOrder(recipe, product, variant, quantity, std::nullopt, std::nullopt,
                                                      std::nullopt);
    }
    long long classicOrder(double quantity) { return orderOf(classic, quantity, kBurger); }

    // A classic order in each status, and one stored with a status the
    // screens do not know ("archived", id 50).
    struct OrdersByStatus {
        long long draft = 0;
        long long confirmed = 0;
        long long started = 0;
        long long done = 0;
        long long cancelled = 0;
        long long unknown = 50;
    };
    OrdersByStatus ordersOfEveryStatus()
    {
        OrdersByStatus o;
        o.draft = classicOrder(1);
        o.confirmed = classicOrder(1);
        manufacturing.confirmManufacturingOrder(o.confirmed);
        o.started = classicOrder(1);
        manufacturing.confirmManufacturingOrder(o.started);
        manufacturing.startProduction(o.started);
        o.done = classicOrder(1);
        manufacturing.confirmManufacturingOrder(o.done);
        manufacturing.completeManufacturingOrder(o.done);
        o.cancelled = classicOrder(1);
        manufacturing.cancelManufacturingOrder(o.cancelled);
        this->store.appendRecords(
            ManufacturingService::kOrders,
            {Json{{"id", o.unknown}, {"reference", "OLD/1"}, {"product_id", kBurger}, {"status", "archived"}}});
        return o;
    }
};

using ManufacturingFixture = ManufacturingFixtureOn<RecipeFixture>;
