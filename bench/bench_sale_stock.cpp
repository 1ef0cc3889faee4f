// The stock work after a sale at the till, on a move table that already holds
// 1,000 and 1,000,000 moves (spread over 1,000 products): the lowered figure
// written into the sold product, then the recompute of the on-hand quantities
// of what the sale moved (a variant with its template, and a template without
// variants) from their own moves. Each sold product holds 50 moves at both
// sizes. Each size runs in several repetitions over one table filled once;
// prints, after the usual table, the cost at 1,000,000 moves relative to the
// cost at 1,000, each size's fastest repetition, measured in the same run.
#include "core/checkout/sale_stock_updates.h"
#include "core/checkout/sold_stock.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"

#include "bench_fixtures.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr long long kSoldProducts = 1000;
constexpr long long kSoldOwnMoves = 50;  // each sold product's moves
// The order whose moves the recompute follows: above every move's own
// order, so that only its two moves name it.
constexpr long long kSaleId = 9000000;
constexpr long long kRecomputes = 300;  // per repetition and size, the same for both
// Each recompute commits twice, so a repetition's time follows the disk's
// other work; the fastest of several is the one that tells the table's size.
constexpr int kRepetitions = 7;
constexpr std::size_t kBatch = 10000;  // moves appended per call while the table is filled

// The sale's order for the last of a sold product's moves.
std::optional<long long> saleOf(bool lastMove) { return lastMove ? std::optional<long long>(kSaleId) : std::nullopt; }

// Product 1 has the variants 1 and 2; the sale sold variant 1 and product 2,
// the last of their 50 moves each. The other moves are spread over the other
// products, appended in batches inside one unit.
struct SaleStockBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    UomConversionService uoms{store};
    ProductMoveService moves{store, uoms, [](std::chrono::milliseconds) {}};
    SaleStockUpdates updates{store, moves};

    explicit SaleStockBench(long long count)
    {
        std::vector<Json> products;
        for (long long id = 1; id <= kSoldProducts; ++id) {
            products.push_back(
                Json{{"id", id}, {"name", "Product number " + std::to_string(id)}, {"qty_available", 0.0}});
        }
        store.writeTable("products", products);
        store.writeTable("product_variants",
                         {Json{{"id", 1}, {"product_tmpl_id", 1}, {"name", "Size L"}, {"qty_available", 0.0}},
                          Json{{"id", 2}, {"product_tmpl_id", 1}, {"name", "Size S"}, {"qty_available", 0.0}}});
        store.inUnit({ProductMoveService::kTable}, [&](StoreUnit& unit) {
            StoreTable& table = unit.table(ProductMoveService::kTable);
            std::vector<Json> rows;
            rows.reserve(kBatch);
            for (long long id = 1; id <= count; ++id) {
                if (id <= kSoldOwnMoves)
                    rows.push_back(benchMove(id, 1, 1, saleOf(id == kSoldOwnMoves)));
                else if (id <= 2 * kSoldOwnMoves)
                    rows.push_back(benchMove(id, 2, std::nullopt, saleOf(id == 2 * kSoldOwnMoves)));
                else
                    rows.push_back(benchMove(id, 3 + id % (kSoldProducts - 2), std::nullopt));
                if (rows.size() == kBatch || id == count) {
                    table.append(rows);
                    rows.clear();
                }
            }
        });
        // The mirror of a million moves is written now, not while the runs are timed.
        store.flushMirrors();
    }
};

// The filled tables by size, kept across the repetitions; emptied before the
// application ends.
std::map<long long, std::unique_ptr<SaleStockBench>>& filledTables() { return benchFixtures<SaleStockBench>(); }

void BM_RecomputeAfterSale(benchmark::State& state)
{
    std::unique_ptr<SaleStockBench>& filled = filledTables()[state.range(0)];
    if (!filled) filled = std::make_unique<SaleStockBench>(state.range(0));
    SaleStockBench& b = *filled;
    for (auto _ : state) {
        // What the till writes first: the sold product's lowered figure.
        SoldStock::writeQuantities(b.store, {{2, -1.0}});
        benchmark::DoNotOptimize(b.updates.recomputeSold(kSaleId));
    }
}

}  // namespace

BENCHMARK(BM_RecomputeAfterSale)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRecomputes)
    ->Repetitions(kRepetitions);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the recompute's log lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-move table", "moves");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    filledTables().clear();
    benchmark::Shutdown();
    return 0;
}
