// Reading a catalogue file and importing it, at 20,000 and 200,000 rows:
// the file read, split into rows and cells and every data row turned into
// its row map (the reading alone), then the whole product template import
// (reading, checking and storing in one store unit; the mirrors written
// behind are left out of the time). Prints the cost at 200,000 rows
// relative to 20,000, measured in the same run; a cost that follows the
// rows gives about 10.
#include "bench_catalogue_import.h"
#include "core/common/log.h"
#include "core/csv/csv_import_file.h"
#include "core/csv/csv_row_errors.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ReadCatalogue(benchmark::State& state)
{
    const QByteArray file = benchCatalogueFile(state.range(0));
    for (auto _ : state) {
        auto opened = CsvImportFile::open(CsvFileSource::content(file));
        const CsvImportFile& read = std::get<CsvImportFile>(opened);
        CsvRowErrors errors;
        long long cells = 0;
        read.forEachDataRow(
            [&](int, const QStringList& row) {
                cells += row.size();
                return std::optional<QString>();
            },
            errors);
        if (cells != state.range(0) * 13) state.SkipWithError("not every cell was read");
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ImportCatalogue(benchmark::State& state) { benchImportCatalogue(state); }

}  // namespace

BENCHMARK(BM_ReadCatalogue)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadCatalogue)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportCatalogue)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportCatalogue)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the import's row lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 20,000-row file", "rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
