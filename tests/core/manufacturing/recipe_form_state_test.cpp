/*
 * Drives the state behind a recipe form without any widgets, from opening through line edits to
 * saving and writing the cost. A form opens on nothing, on a preset product or on a stored recipe,
 * and its opening read has to end before a test looks at it. Edits act at once on the lines held
 * in memory, while saving, reading the stored total and writing the cost report an outcome through
 * a callback. Results are then checked against the recipe service and the store.
 */
#include "core/manufacturing/recipe_form_state.h"
#include "core/catalog/catalog_services.h"
#include "recipe_fixture.h"

#include "support/step_end.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using Outcome = DocumentScreenState::Outcome;

// The recipe fixture with the product rows the pickers read.
class RecipeFormStateTest : public RecipeFixtureOf<CatalogServices> {
public:
    // The state of a form, once it has read what it opens with.
    std::unique_ptr<RecipeFormState> opened(std::optional<RestaurantBom> recipe,
                                            std::optional<long long> product = std::nullopt,
                                            std::optional<long long> variant = std::nullopt)
    {
        // Passing neither recipe nor product opens an empty form, a product alone opens a new
        // recipe for it, and a recipe opens that one for editing.
        auto state = std::make_unique<RecipeFormState>(RecipeFormState::Services{recipes, graph.products},
                                                       std::move(recipe), product, variant);
        // An EXPECT rather than an ASSERT, because ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(readEnd(*state));
        return state;
    }

    // The start callable receives the done callback and must hand it to the step under test; the
    // outcome passed to done is what comes back.
    static Outcome ended(auto start) { return stepOutcome<Outcome>(start); }

    // The form adds up the prices carried by its lines, so unsaved lines need one here, unlike
    // those given straight to the service.
    static RestaurantBomLine pricedLine(long long ingredient, double quantity, double price)
    {
        RestaurantBomLine line = lineOf(ingredient, quantity);
        line.ingredientPrice = price;
        return line;
    }
};

TEST_F(RecipeFormStateTest, APresetRecipeTakesItsProductsNamesAndSavesWithItsLinesAndTotal)
{
    struct Case {
        std::optional<long long> variant;
        const char* product;
        std::optional<QString> variantName;
    };
    // The last case keeps variant id 999 although no name can be found for it: a missing row
    // empties the name but does not drop the choice.
    const Case cases[] = {
        {std::nullopt, "Cheese", std::nullopt},
        {kCheddar, "Cheese", QStringLiteral("Cheddar")},
        {999, "Cheese", std::nullopt},  // the variant's row is gone
    };
    for (const Case& c : cases) {
        const std::unique_ptr<RecipeFormState> state = opened(std::nullopt, kCheese, c.variant);
        ASSERT_TRUE(state->preset());
        EXPECT_EQ(state->preset()->productName, QString::fromLatin1(c.product));
        EXPECT_EQ(state->preset()->variantName, c.variantName);
        EXPECT_EQ(state->productId(), kCheese);
        EXPECT_EQ(state->variantId(), c.variant);
        // The items are tested for presence before they are dereferenced, so a failed read shows
        // as a failed check instead of a crash.
        EXPECT_TRUE(state->productItems() && !state->productItems()->empty());
    }
    // A product whose row is gone is "Unknown".
    EXPECT_EQ(opened(std::nullopt, 77)->preset()->productName, QStringLiteral("Unknown"));

    const std::unique_ptr<RecipeFormState> state = opened(std::nullopt, kBurger);
    // The preset already supplies the product, so the name is all that still blocks saving.
    EXPECT_EQ(state->saveStop(), RecipeFormState::SaveStop::noName);
    state->setName(QStringLiteral("House burger"));
    EXPECT_EQ(state->saveStop(), std::nullopt);
    state->addLine(pricedLine(kBun, 2, 2.5));
    state->addLine(pricedLine(kCheese, 0.5, 4));
    // 2 × 2.5 + 0.5 × 4 = 7.0, summed before anything is stored.
    EXPECT_DOUBLE_EQ(state->totalCost(), 7.0);
    state->setActive(false);
    const RestaurantBom recipe = state->recipe();
    // Without an id the save below inserts a recipe instead of replacing one.
    EXPECT_EQ(recipe.id, std::nullopt);
    EXPECT_EQ(recipe.productId, kBurger);
    EXPECT_EQ(recipe.productName, QStringLiteral("Burger"));
    EXPECT_FALSE(recipe.active);
    ASSERT_EQ(recipe.lines.size(), 2u);

    EXPECT_TRUE(ended([&](auto done) {
                    state->save(done);
                    // Checked inside the starter, right after save returns: the state has to be
                    // busy by then and stay so until the outcome arrives.
                    EXPECT_TRUE(state->isBusy());
                }).ok());
    EXPECT_FALSE(state->isBusy());
    const std::vector<RestaurantBom> stored = recipes.getRecipes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QStringLiteral("House burger"));
    EXPECT_EQ(stored[0].lines.size(), 2u);
}

TEST_F(RecipeFormStateTest, TheLinesAndTheProductChangeAsThePickersHandThemBack)
{
    const std::unique_ptr<RecipeFormState> state = opened(std::nullopt);
    EXPECT_FALSE(state->preset());
    state->setName(QStringLiteral("Melt"));
    // The name is set first, so the missing product is the reason left to report.
    EXPECT_EQ(state->saveStop(), RecipeFormState::SaveStop::noProduct);

    RecipeItem variant;
    variant.id = kCheddar;
    variant.variant = true;
    variant.templateId = kCheese;
    variant.displayName = QStringLiteral("Cheddar");
    variant.categoryId = 5;
    // For a variant, templateId becomes the product id and id the variant id. The item carries no
    // templateName, so the text passed along stands in as the product's name.
    state->takeProduct(variant, QStringLiteral("(unnamed)"));
    EXPECT_EQ(state->productId(), kCheese);
    EXPECT_EQ(state->productName(), QStringLiteral("(unnamed)"));
    EXPECT_EQ(state->variantName(), QStringLiteral("Cheddar"));
    EXPECT_EQ(state->categoryId(), 5);
    RecipeItem product;
    product.id = kBurger;
    product.displayName = QStringLiteral("Burger");
    // Picking a plain product has to clear the earlier variant, or the recipe would pair the
    // burger with cheddar.
    state->takeProduct(product, QString());
    EXPECT_EQ(state->productId(), kBurger);
    EXPECT_EQ(state->variantId(), std::nullopt);
    EXPECT_EQ(state->variantName(), std::nullopt);

    // The spy is attached after the product picks, so it counts signals from the line steps alone.
    QSignalSpy edited(state.get(), &RecipeFormState::linesEdited);
    EXPECT_FALSE(state->linesChanged());
    struct Step {
        std::function<void()> run;
        double total;
        std::size_t lines;
    };
    // The steps build on each other: 2 × 2.5 = 5, plus 4 is 9, then 4 × 2.5 + 4 = 14, and without
    // the cheese 10. Indexes 5 and 3 lie past the end and change nothing.
    const Step steps[] = {
        {[&] { state->addLine(pricedLine(kBun, 2, 2.5)); }, 5.0, 1},
        {[&] { state->addLine(pricedLine(kCheese, 1, 4)); }, 9.0, 2},
        {[&] { state->replaceLine(0, pricedLine(kBun, 4, 2.5)); }, 14.0, 2},
        {[&] { state->replaceLine(5, pricedLine(kBun, 1, 1)); }, 14.0, 2},  // no such line
        {[&] { state->removeLine(1); }, 10.0, 1},
        {[&] { state->removeLine(3); }, 10.0, 1},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_DOUBLE_EQ(state->totalCost(), s.total);
        EXPECT_EQ(state->lines().size(), s.lines);
    }
    // Six steps run, but the two with an index past the end emit no signal.
    EXPECT_EQ(edited.count(), 4);
    EXPECT_TRUE(state->linesChanged());
}

TEST_F(RecipeFormStateTest, AStoredRecipeOpensAsStoredAndWritesItsStoredTotalIntoTheCost)
{
    // The stored total comes from the catalogue prices: 2 × 2.5 + 0.5 × 4 = 7.0.
    const long long id =
        recipes.saveRecipe(recipeOf(QStringLiteral("Classic"), kBurger, {lineOf(kBun, 2), lineOf(kCheese, 0.5)}));
    const RestaurantBom given = *recipes.getRecipeById(id);
    const std::unique_ptr<RecipeFormState> state = opened(given);
    EXPECT_FALSE(state->isNew());
    EXPECT_EQ(state->name(), QStringLiteral("Classic"));
    EXPECT_EQ(state->lines().size(), 2u);
    EXPECT_DOUBLE_EQ(state->totalCost(), 7.0);
    // Loading the stored lines does not count as an edit.
    EXPECT_FALSE(state->linesChanged());

    // The stored total is what the question names, whatever the lines say now.
    state->addLine(pricedLine(kBun, 10, 1));
    EXPECT_TRUE(ended([&](auto done) { state->readStoredTotal(done); }).ok());
    // The extra line would bring the form's own total to 7 + 10 × 1 = 17, so 7.0 can only come
    // from the store.
    EXPECT_DOUBLE_EQ(state->storedTotal(), 7.0);
    EXPECT_TRUE(ended([&](auto done) { state->writeProductCost(done); }).ok());
    EXPECT_DOUBLE_EQ(JsonFields::realOr(*store.findRecord("products", kBurger), "standard_price", 0.0), 7.0);

    // The recipe goes away while the form is still open. Both steps have to look it up again and
    // end as refused.
    recipes.deleteRecipe(id);
    EXPECT_EQ(ended([&](auto done) { state->readStoredTotal(done); }).kind, Outcome::Kind::refused);
    EXPECT_EQ(ended([&](auto done) { state->writeProductCost(done); }).kind, Outcome::Kind::refused);
}

}  // namespace
