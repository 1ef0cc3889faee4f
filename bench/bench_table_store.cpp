// Whole-table writes and reads through the table store on tables of
// order-sized records (about 2 KB each), mirror and snapshot rules included.
// Prints, after the usual table, the cost at 10,000 and 100,000 records
// relative to the cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

struct StoreBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    std::vector<Json> records;

    explicit StoreBench(long long count) : records(benchOrders(count)) { store.writeTable("pos_orders", records); }
};

void BM_WriteTableAppendOne(benchmark::State& state)
{
    StoreBench b(state.range(0));
    long long next = state.range(0) + 1;
    for (auto _ : state) {
        b.records.push_back(benchOrder(next++));
        b.store.writeTable("pos_orders", b.records);
    }
    state.counters["record_bytes"] = static_cast<double>(b.records.front().dump().size());
}

void BM_ReadTable(benchmark::State& state)
{
    StoreBench b(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.store.readTable("pos_orders"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_WriteTableAppendOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the start-up lines of each fresh store would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-record table", "records");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
