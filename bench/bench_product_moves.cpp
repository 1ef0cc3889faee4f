// Stock moves on a move table that already holds 1,000 and 100,000 moves
// (and 1,000,000, see benchSizes; spread over 1,000 products; the moved
// product holds 50 of them at the start and every size adds the same number,
// the benchmarks of a size sharing one table): createMove of a variant in
// another unit of its category and of a template without variants, beside
// the store's plain append of one move row, and the full rebuild of the
// on-hand quantities. Prints, after the usual table, the cost at 100,000
// moves relative to the cost at 1,000, measured in the same run.
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"

#include "bench_fixtures.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr long long kProducts = 1000;
constexpr long long kOwnMoves = 50;  // the moved product's moves at the start
constexpr long long kRuns = 300;     // createMove calls per size, the same for both

long long unitNamed(SimpleDatabaseService& store, const std::string& prefix)
{
    for (const Json& unit : store.readTable(UomConversionService::kUomTable)) {
        if (unit["name"].get<std::string>().starts_with(prefix)) return unit["id"].get<long long>();
    }
    return 0;
}

// Product 1 has the variants 1 and 2; products 2 and up have none. The moves
// of product 1 are those of variant 1, product 2 is the template moved
// without a variant; the rest is spread over the other products.
struct MovesBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    UomConversionService uoms{store};
    ProductMoveService moves{store, uoms, [](std::chrono::milliseconds) {}};
    long long piece = 0;
    long long dozen = 0;

    explicit MovesBench(long long count)
    {
        uoms.initialize();
        piece = unitNamed(store, "Piece");
        dozen = unitNamed(store, "Dozen");
        std::vector<Json> products;
        for (long long id = 1; id <= kProducts; ++id) {
            products.push_back(Json{{"id", id},
                                    {"name", "Product number " + std::to_string(id)},
                                    {"list_price", 12.5},
                                    {"uom_id", piece},
                                    {"qty_available", 0.0}});
        }
        store.writeTable("products", products);
        store.writeTable("product_variants",
                         {Json{{"id", 1}, {"product_tmpl_id", 1}, {"name", "Size L"}, {"qty_available", 0.0}},
                          Json{{"id", 2}, {"product_tmpl_id", 1}, {"name", "Size S"}, {"qty_available", 0.0}}});
        benchFillRows(store, ProductMoveService::kTable, count, [](long long id) {
            if (id <= kOwnMoves) return benchMove(id, 1, 1);
            if (id <= 2 * kOwnMoves) return benchMove(id, 2, std::nullopt);
            return benchMove(id, 3 + id % (kProducts - 2), std::nullopt);
        });
    }
};

void BM_CreateMoveOfVariant(benchmark::State& state)
{
    MovesBench& b = benchFixture<MovesBench>(state.range(0));
    ProductMoveService::MoveOptions options;
    options.variantId = 1;
    options.variantName = QStringLiteral("Size L");
    options.referenceName = QStringLiteral("Order 1");
    options.uomId = b.dozen;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.moves.createMove(QStringLiteral("sale"), QStringLiteral("POS Sale"), 1,
                                                    QStringLiteral("Product number 1"), -1, options));
    }
}

void BM_CreateMoveOfTemplate(benchmark::State& state)
{
    MovesBench& b = benchFixture<MovesBench>(state.range(0));
    ProductMoveService::MoveOptions options;
    options.referenceName = QStringLiteral("Order 1");
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.moves.createMove(QStringLiteral("sale"), QStringLiteral("POS Sale"), 2,
                                                    QStringLiteral("Product number 2"), -1, options));
    }
}

// The store's own cost of appending one move row: the floor under createMove,
// which adds its look-ups of the unit, the variant and the template, the sum
// of the moved product's moves and the two quantity changes.
void BM_AppendMoveRow(benchmark::State& state)
{
    MovesBench& b = benchFixture<MovesBench>(state.range(0));
    // Far above the ids createMove gives (the largest plus one).
    long long id = 1000 * state.range(0);
    for (auto _ : state) b.store.appendRecords(ProductMoveService::kTable, {benchMove(++id, 2, std::nullopt)});
}

void BM_Rebuild(benchmark::State& state)
{
    MovesBench& b = benchFixture<MovesBench>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.moves.recomputeProductQuantities());
}

}  // namespace

BENCHMARK(BM_CreateMoveOfVariant)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_CreateMoveOfTemplate)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_AppendMoveRow)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_Rebuild)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the moves' log lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-move table", "moves");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
