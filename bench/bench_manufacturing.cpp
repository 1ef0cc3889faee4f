// The manufacturing orders at 1,000 and 100,000 products (with as many stock
// moves): completing an order of ten components (its moves, lines and status
// in one unit, then the recalculation of what moved), and the raw materials
// preview that every keystroke in the quantity starts; and the orders list
// (its first page and the counts by status) at 1,000 and 10,000 orders.
// Prints each cost relative to the smaller size, measured in the same run:
// completion and the list should stay within 1.5, the preview under 16 ms.
#include "bench_fixtures.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/manufacturing/manufacturing_services.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr long long kMoComponents = 10;
constexpr long long kMoProduct = 1;

std::vector<Json> manufacturingBenchProducts(long long count)
{
    std::vector<Json> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back(Json{{"id", i},
                            {"name", "Product number " + n},
                            {"default_code", "P-" + n},
                            {"standard_price", 1.5},
                            {"uom_name", "Unit"},
                            {"qty_available", 1.0e9},
                            {"active", 1}});
    }
    return rows;
}

struct ManufacturingBench {
    BenchHome home;
    ServiceGraph<ManufacturingServices> graph{benchServiceOptions()};
    ManufacturingService& manufacturing = graph.manufacturing;
    long long recipe = 0;

    // products products and as many moves; a recipe of ten components spread over the catalogue.
    ManufacturingBench(long long products, long long orders)
    {
        graph.store.initialize();
        graph.store.writeTable("products", manufacturingBenchProducts(products));
        std::vector<Json> moves;
        moves.reserve(static_cast<std::size_t>(products));
        for (long long i = 1; i <= products; ++i) moves.push_back(benchMove(i, i, std::nullopt));
        graph.store.appendRecords("product_moves", moves);
        RestaurantBom bom;
        bom.name = QStringLiteral("Ten components");
        bom.productId = kMoProduct;
        std::vector<Json> stock;
        for (long long c = 1; c <= kMoComponents; ++c) {
            RestaurantBomLine line;
            line.ingredientId = 1 + c * (products / (kMoComponents + 1));
            line.quantity = 0.5;
            bom.lines.push_back(line);
            // Stock for every run, in moves, so that the recalculation after a completion keeps it.
            Json move = benchMove(products + c, line.ingredientId, std::nullopt);
            move["quantity"] = 1.0e9;
            move["move_type"] = "adjustment";
            stock.push_back(std::move(move));
        }
        graph.store.appendRecords("product_moves", stock);
        recipe = graph.recipes.saveRecipe(bom);
        // Stored orders, as the store holds them after a year of work.
        std::vector<Json> rows;
        std::vector<Json> lines;
        for (long long o = 1; o <= orders; ++o) {
            static const char* const kStatuses[] = {"draft", "confirmed", "in_progress", "done", "cancelled"};
            rows.push_back(Json{{"id", o},
                                {"reference", "MO/2025/0101/" + std::to_string(o)},
                                {"product_id", 1 + o % products},
                                {"product_variant_id", nullptr},
                                {"bom_id", recipe},
                                {"quantity_to_produce", 2.0},
                                {"status", kStatuses[o % 5]},
                                {"scheduled_date", nullptr},
                                {"responsible", nullptr},
                                {"notes", nullptr},
                                {"created_at", "2025-01-01T09:00:00.000"},
                                {"updated_at", "2025-01-01T09:00:00.000"},
                                {"product_name", "Product number " + std::to_string(1 + o % products)}});
            for (long long l = 0; l < 3; ++l)
                lines.push_back(Json{{"id", o * 3 + l},
                                     {"mo_id", o},
                                     {"product_id", 1 + (o + l) % products},
                                     {"quantity_required", 1.0},
                                     {"quantity_consumed", 0.0},
                                     {"unit_cost", 1.5}});
        }
        if (!rows.empty()) {
            graph.store.appendRecords(ManufacturingService::kOrders, rows);
            graph.store.appendRecords(ManufacturingService::kLines, lines);
        }
    }
};

void BM_CompleteOrder(benchmark::State& state)
{
    ManufacturingBench b(state.range(0), 0);
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = b.manufacturing.createManufacturingOrder(b.recipe, kMoProduct, std::nullopt, 2,
                                                                      std::nullopt, std::nullopt, std::nullopt);
        b.manufacturing.confirmManufacturingOrder(id);
        state.ResumeTiming();
        if (!b.manufacturing.completeManufacturingOrder(id)) state.SkipWithError("the order did not complete");
    }
}

void BM_PreviewKeystroke(benchmark::State& state)
{
    ManufacturingBench b(state.range(0), 0);
    double quantity = 1;
    for (auto _ : state) {
        const ManufacturingService::Preview preview = b.manufacturing.previewComponents(b.recipe, quantity++);
        if (preview.rows.size() != static_cast<std::size_t>(kMoComponents))
            state.SkipWithError("the preview does not hold the components");
    }
}

void BM_OrdersList(benchmark::State& state)
{
    ManufacturingBench b(1000, state.range(0));
    for (auto _ : state) {
        const ManufacturingService::OrderPage page = b.manufacturing.ordersPage(std::nullopt, QString());
        const std::map<QString, long long> counts = b.manufacturing.getStatistics();
        if (page.orders.size() != ManufacturingService::kPageSize ||
            counts.at(QStringLiteral("total")) != state.range(0))
            state.SkipWithError("the list does not hold the orders made");
    }
}

}  // namespace

BENCHMARK(BM_CompleteOrder)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_CompleteOrder)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PreviewKeystroke)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PreviewKeystroke)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_OrdersList)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_OrdersList)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Each size's fastest of three runs.
    RatioReporter reporter("Ratios to the smaller size (1,000 products; 1,000 orders)", "products or orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
