// The move history's reads over 1,000 and 100,000 stored moves (and
// 1,000,000, see benchSizes; spread over
// 1,000 products, a minute apart, two sales to each purchase): the first
// page newest first, the first page of the "POS Sale" chip, the first page
// of a search that most moves match, and the statistics summed by SQL.
// Prints, after the usual table, the cost at 100,000 moves relative to the
// cost at 1,000, measured in the same run; the first page must stay within
// 1.5 times.
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"

#include "bench_fixtures.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct HistoryBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    UomConversionService uoms{store};
    ProductMoveService moves{store, uoms, [](std::chrono::milliseconds) {}};

    explicit HistoryBench(long long count)
    {
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        benchFillRows(store, ProductMoveService::kTable, count, [&start](long long id) {
            Json row = benchMove(id, 1 + id % 1000, std::nullopt);
            row["move_date"] = Time::toLocalIso(start.addSecs(id * 60));
            return row;
        });
    }
};

void runPages(benchmark::State& state, const std::optional<QString>& type, const QString& search)
{
    HistoryBench& b = benchFixture<HistoryBench>(state.range(0));
    for (auto _ : state) {
        const ProductMoveService::MovePage page = b.moves.historyPage(type, search);
        if (page.moves.size() != ProductMoveService::kHistoryPageSize) state.SkipWithError("a short page");
        benchmark::DoNotOptimize(page.moves.data());
    }
}

void BM_FirstPage(benchmark::State& state) { runPages(state, std::nullopt, QString()); }
void BM_FirstPageOfSales(benchmark::State& state) { runPages(state, QStringLiteral("sale"), QString()); }
void BM_FirstPageSearched(benchmark::State& state) { runPages(state, std::nullopt, QStringLiteral("walk-in")); }

void BM_Statistics(benchmark::State& state)
{
    HistoryBench& b = benchFixture<HistoryBench>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.moves.getMoveStatistics().totalMoves);
}

}  // namespace

BENCHMARK(BM_FirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FirstPageOfSales)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FirstPageSearched)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Statistics)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-move history", "moves");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
