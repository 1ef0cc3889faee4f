// The inventory dashboard's four reads at 1,000 and 100,000 products, and a
// million with VAXEL_BENCH_MILLION set (half
// templates without variants, half variants; every tenth below its minimum)
// and as many point-of-sale orders and vendor bills: the key figures, the
// stock alerts, and the two top lists read afresh (a write between two reads)
// and kept (no write between them): the figures and alerts are the rows the
// database keeps beside the product tables, the top lists its sums by name.
// Prints, after the usual table, each cost relative to the cost at 1,000,
// measured in the same run.
#include "core/common/log.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "ui/inventory/inventory_dashboard_state.h"

#include "bench_fixtures.h"
#include "bench_sizes.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct DashboardBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    DatabaseService legacy{dir.path() + "/vaxel_pos"};
    InventoryDashboardState state{store, legacy};

    explicit DashboardBench(long long count)
    {
        // In batches: a million orders held at once would take most of the memory.
        constexpr std::size_t kBatch = 5000;
        benchFillInUnits(
            store, {"products", "product_variants", "pos_orders", "purchase_orders"}, [count](const auto& append) {
                std::vector<Json> templates;
                std::vector<Json> variants;
                for (long long id = 1; id <= count / 2; ++id) {
                    const double qty = id % 10 == 0 ? 1.0 : 50.0;
                    templates.push_back(Json{{"id", id},
                                             {"name", "Product number " + std::to_string(id)},
                                             {"default_code", std::string("P").append(std::to_string(id))},
                                             {"type", "product"},
                                             {"qty_available", qty},
                                             {"min_qty", 5.0},
                                             {"max_qty", 60.0},
                                             {"standard_price", 3.5}});
                    variants.push_back(Json{{"id", id},
                                            {"product_tmpl_id", count + id % 100},
                                            {"name", "Variant number " + std::to_string(id)},
                                            {"qty_available", qty},
                                            {"min_qty", 5.0},
                                            {"standard_price", 2.0}});
                    if (templates.size() == kBatch || id == count / 2) {
                        append("products", templates), templates.clear();
                        append("product_variants", variants), variants.clear();
                    }
                }
                std::vector<Json> orders;
                std::vector<Json> bills;
                for (long long id = 1; id <= count; ++id) {
                    Json order = benchOrder(id);
                    order["state"] = id % 5 == 0 ? "draft" : "paid";
                    orders.push_back(std::move(order));
                    bills.push_back(
                        Json{{"id", id},
                             {"state", id % 7 == 0 ? "cancel" : "received"},
                             {"lines", Json::array({Json{{"product_name", "Product number " + std::to_string(id % 50)},
                                                         {"quantity", 4.0},
                                                         {"price_unit", 2.5}}})}});
                    if (orders.size() == kBatch || id == count) {
                        append("pos_orders", orders), orders.clear();
                        append("purchase_orders", bills), bills.clear();
                    }
                }
            });
        // The sums by name are made at the start (a first read makes them when
        // they are missing); the measures read them.
        QElapsedTimer made;
        made.start();
        state.topSelling();
        state.topPurchased();
        madeMs = made.elapsed();
        state.keyFigures();  // the stock figures made likewise
    }
    qint64 madeMs = 0;
};

// One store per size, made once for every benchmark of that size (and
// closed before the program's end).
std::map<long long, std::unique_ptr<DashboardBench>>& benchStores() { return benchFixtures<DashboardBench>(); }

DashboardBench& benchAt(long long count)
{
    std::unique_ptr<DashboardBench>& bench = benchStores()[count];
    if (!bench) bench = std::make_unique<DashboardBench>(count);
    return *bench;
}

void BM_KeyFigures(benchmark::State& state)
{
    DashboardBench& b = benchAt(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.state.keyFigures().totalProducts);
}

void BM_StockAlerts(benchmark::State& state)
{
    DashboardBench& b = benchAt(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.state.stockAlerts().size());
}

void BM_TopListsAfresh(benchmark::State& state)
{
    DashboardBench& b = benchAt(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        b.store.mergeRecord("pos_orders", 1, Json{{"note", "touched"}});
        b.store.mergeRecord("purchase_orders", 1, Json{{"note", "touched"}});
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.state.topSelling().size());
        benchmark::DoNotOptimize(b.state.topPurchased().size());
    }
}

// The sums by name made from the stored orders and bills once (the first
// start after an upgrade), for information.
void BM_TopListsMade(benchmark::State& state)
{
    DashboardBench& b = benchAt(state.range(0));
    for (auto _ : state) state.SetIterationTime(static_cast<double>(b.madeMs) / 1000.0);
}

void BM_TopListsKept(benchmark::State& state)
{
    DashboardBench& b = benchAt(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.state.topSelling().size());
        benchmark::DoNotOptimize(b.state.topPurchased().size());
    }
}

}  // namespace

BENCHMARK(BM_KeyFigures)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StockAlerts)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TopListsAfresh)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TopListsMade)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TopListsKept)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to 1,000 products and orders", "products and orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchStores().clear();
    benchmark::Shutdown();
    return 0;
}
