// Reading a catalogue file and importing it, at 20,000 and 200,000 rows:
// the file read, split into rows and cells and every data row turned into
// its row map (the reading alone), then the whole product template import
// (reading, checking and storing in one store unit; the mirrors written
// behind are left out of the time). Prints the cost at 200,000 rows
// relative to 20,000, measured in the same run; a cost that follows the
// rows gives about 10.
#include "core/common/log.h"
#include "core/csv/csv_import_file.h"
#include "core/csv/csv_row_errors.h"
#include "core/csv/csv_writer.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A catalogue file as a shop would fill it in: every column of the import.
QByteArray shopCatalogue(long long rows)
{
    const QStringList header{"name",          "list_price", "default_code", "barcode",     "standard_price",
                             "categ_name",    "type",       "description",  "can_be_sold", "can_be_purchased",
                             "qty_available", "uom_name",   "min_price"};
    std::vector<QStringList> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (long long i = 1; i <= rows; ++i) {
        const QString n = QString::number(i);
        lines.push_back({QStringLiteral("Product number ") + n, QStringLiteral("12.50"), QStringLiteral("SKU-") + n,
                         QString::number(4000000000000LL + i), QStringLiteral("7.25"), QStringLiteral("Drinks, cold"),
                         QStringLiteral("product"), QStringLiteral("A product to sell"), QStringLiteral("1"),
                         QStringLiteral("1"), QString::number(i % 50), QStringLiteral("Units"), QStringLiteral("10")});
    }
    return CsvWriter::table(header, lines).toUtf8();
}

void BM_ReadCatalogue(benchmark::State& state)
{
    const QByteArray file = shopCatalogue(state.range(0));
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

void BM_ImportCatalogue(benchmark::State& state)
{
    const QByteArray file = shopCatalogue(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto store = std::make_unique<SimpleDatabaseService>(dir->path() + "/vaxel_pos_data");
        store->writeTable("products", {});
        store->writeTable("product_variants", {});
        store->writeTable(ProductMoveService::kTable, {});
        store->flushMirrors();
        ImageStorageService images(dir->path() + "/vaxel_pos_images");
        UomConversionService uoms(*store);
        ProductMoveService moves(*store, uoms, [](std::chrono::milliseconds) {});
        CsvImportService imports(*store, images, moves);
        state.ResumeTiming();

        const CsvImportResult result = imports.importProductTemplates(CsvFileSource::content(file));

        state.PauseTiming();
        if (result.importedCount != state.range(0)) state.SkipWithError("not every row was imported");
        store->flushMirrors();
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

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
