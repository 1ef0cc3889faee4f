// The full catalogue pull of an enrolled till, 1,000 and 100,000 products
// (each with a variant, and a customer for every ten products), into an
// empty store: every page written row by row in one store unit, then the
// prune. Prints, after the usual table, the cost per product at 100,000
// relative to the cost per product at 1,000, measured in the same run.
#include "bench_catalog_pull.h"
#include "core/common/log.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_FullCatalogPull(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<CatalogPullBench>(state.range(0));
        state.ResumeTiming();
        b->catalog.syncFullNow();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FullCatalogPull)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-product catalogue, per product", "products", RatioReporter::Per::Item);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
