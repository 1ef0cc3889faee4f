// An empty catalogue delta on a till that holds 1,000 and 100,000 products
// (each with a variant, and a customer for every ten products), pulled in
// full before: the cost of one tick's catalogue pull with nothing to do.
// Prints, after the usual table, the cost at 100,000 relative to the cost
// at 1,000, measured in the same run.
#include "bench_catalog_pull.h"
#include "core/common/log.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_EmptyCatalogDelta(benchmark::State& state)
{
    CatalogPullBench b(state.range(0));
    b.catalog.sync();  // the full pull; every later one is a delta
    for (auto _ : state) b.catalog.sync();
}

}  // namespace

BENCHMARK(BM_EmptyCatalogDelta)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-product catalogue", "products");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
