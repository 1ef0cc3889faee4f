// The recipes at 1,000 and 100,000 products (a fifth of them with two
// variants each): the recipe list of 1,000 recipes (of 1,000 products) of
// five ingredient lines (of 500 ingredients)
// (every active recipe, joined with its product, category and ingredients),
// "Update All" over those recipes (each cost merged into its product's or
// variant's row), and one keystroke of a recipe picker's search over every
// product and variant. Prints the cost at 100,000 products relative to
// 1,000, measured in the same run: the list and "Update All" should stay
// near 1, the keystroke follows the products and must stay under 16 ms.
#include "bench_fixtures.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/manufacturing/manufacturing_services.h"
#include "core/manufacturing/recipe_item_listing.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr long long kBenchRecipes = 1000;
constexpr long long kBenchLinesPerRecipe = 5;
constexpr long long kBenchIngredients = 500;

std::vector<Json> recipeBenchProducts(long long count)
{
    std::vector<Json> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back(Json{{"id", i},
                            {"name", "Product number " + n},
                            {"default_code", "P-" + n},
                            {"barcode", std::to_string(6220000000000LL + i)},
                            {"categ_name", i % 2 ? "Main Course" : "Dessert"},
                            {"standard_price", 1.5 + static_cast<double>(i % 7)},
                            {"list_price", 9.5},
                            {"uom_id", 1},
                            {"active", 1}});
    }
    return rows;
}

std::vector<Json> recipeBenchVariants(long long products)
{
    std::vector<Json> rows;
    long long id = 0;
    for (long long p = 5; p <= products; p += 5)
        for (int v = 0; v < 2; ++v)
            rows.push_back(Json{{"id", ++id},
                                {"product_tmpl_id", p},
                                {"name", "Variant " + std::to_string(id)},
                                {"default_code", "V-" + std::to_string(id)},
                                {"standard_price", 2.25}});
    return rows;
}

struct RecipeBench {
    BenchHome home;
    ServiceGraph<ManufacturingServices> graph{benchServiceOptions()};
    RecipeService& recipes = graph.recipes;
    std::vector<long long> ids;

    explicit RecipeBench(long long products)
    {
        graph.store.initialize();
        graph.store.writeTable("products", recipeBenchProducts(products));
        graph.store.writeTable("product_variants", recipeBenchVariants(products));
        std::vector<Json> boms;
        std::vector<Json> lines;
        const long long stride = std::max<long long>(1, products / kBenchRecipes);
        for (long long r = 1; r <= kBenchRecipes; ++r) {
            const long long product = 1 + ((r - 1) * stride) % products;
            boms.push_back(Json{{"id", r},
                                {"name", "Recipe " + std::to_string(r)},
                                {"product_id", product},
                                {"product_variant_id", r % 4 == 0 && product % 5 == 0 ? Json(product / 5 * 2) : Json()},
                                {"total_cost", 10.0},
                                {"active", 1}});
            for (long long l = 0; l < kBenchLinesPerRecipe; ++l) {
                // A kitchen's ingredients are a few hundred goods, whatever the catalogue holds.
                const long long ingredient = 1 + (r * 37 + l * 7919) % std::min(products, kBenchIngredients);
                lines.push_back(Json{{"id", (r - 1) * kBenchLinesPerRecipe + l + 1},
                                     {"bom_id", r},
                                     {"ingredient_id", ingredient},
                                     {"quantity", 0.5 + static_cast<double>(l)},
                                     {"cost", 0.0}});
            }
            ids.push_back(r);
        }
        graph.store.writeTable("restaurant_bom", boms);
        graph.store.writeTable("restaurant_bom_line", lines);
    }
};

void BM_RecipeList(benchmark::State& state)
{
    RecipeBench b(state.range(0));
    if (b.recipes.getRecipes(true).size() != static_cast<std::size_t>(kBenchRecipes)) {
        state.SkipWithError("the list does not hold the recipes made");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(b.recipes.getRecipes(true).size());
}

void BM_UpdateAllProductCosts(benchmark::State& state)
{
    RecipeBench b(state.range(0));
    for (auto _ : state) {
        const RecipeService::CostUpdates done = b.recipes.updateProductCosts(b.ids);
        if (done.updated != kBenchRecipes) state.SkipWithError("not every cost was written");
    }
}

const QString kRecipeBenchQueries[] = {QStringLiteral("p"), QStringLiteral("p-12"), QStringLiteral("62200000001"),
                                       QStringLiteral("variant 9")};

void BM_PickerKeystroke(benchmark::State& state)
{
    const std::vector<Json> products = recipeBenchProducts(state.range(0));
    RecipeItemListing listing(RecipeItemListing::build(products, recipeBenchVariants(state.range(0))));
    std::size_t i = 0;
    for (auto _ : state) {
        listing.setQuery(kRecipeBenchQueries[i++ % 4]);
        benchmark::DoNotOptimize(listing.shownCount());
    }
}

}  // namespace

BENCHMARK(BM_RecipeList)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_RecipeList)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_UpdateAllProductCosts)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_UpdateAllProductCosts)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PickerKeystroke)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerKeystroke)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The list and "Update All": each size's fastest of three runs.
    RatioReporter reporter("Ratios to 1,000 products", "products");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
