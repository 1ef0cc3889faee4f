// The product template import at 1,000 and 20,000 rows: reading the file,
// checking every row and storing them all, with the adjustment moves of
// their quantities, in one store unit (the mirrors written behind are left
// out of the time). Prints the cost at 20,000 rows
// relative to 1,000, measured in the same run; a cost that follows the rows
// gives about 20.
#include "bench_catalogue_import.h"
#include "core/common/log.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ImportTemplates(benchmark::State& state) { benchImportCatalogue(state); }

}  // namespace

BENCHMARK(BM_ImportTemplates)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ImportTemplates)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the import's row lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-row import", "rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
