// The stock-count import at 1,000 and 20,000 rows over a catalogue of
// 50,000 templates and 50,000 variants: reading the sheet, finding every
// item (half by variant id, half by a template's internal reference),
// processing them as one stock count (the adjustment moves of the
// differences, their entries and the report in one store unit) and
// recomputing the counted items from their moves. Prints the cost at 20,000
// rows relative to 1,000, measured in the same run; a cost that follows the
// rows and not the catalogue gives about 20.
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/log.h"
#include "core/csv/csv_writer.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr long long kCatalogueHalf = 50000;

// One catalogue for every run; the counts of each run differ from the last.
struct StockCountCatalogue {
    QTemporaryDir dir;
    std::unique_ptr<SimpleDatabaseService> store;
    std::unique_ptr<UomConversionService> uoms;
    std::unique_ptr<ProductMoveService> moves;
    std::unique_ptr<AccountingService> accounting;
    std::unique_ptr<JournalEntryService> entries;
    std::unique_ptr<StockAdjustmentService> counts;

    StockCountCatalogue()
    {
        store = std::make_unique<SimpleDatabaseService>(dir.path() + "/vaxel_pos_data");
        std::vector<Json> products;
        std::vector<Json> variants;
        for (long long i = 1; i <= kCatalogueHalf; ++i) {
            const std::string n = std::to_string(i);
            products.push_back(Json{{"id", i},
                                    {"name", "Product " + n},
                                    {"default_code", "SKU-" + n},
                                    {"list_price", 12.5},
                                    {"qty_available", 0.0}});
            variants.push_back(Json{{"id", i},
                                    {"product_tmpl_id", i},
                                    {"name", "Variant " + n},
                                    {"default_code", "VAR-" + n},
                                    {"qty_available", 0.0}});
        }
        store->writeTable("products", products);
        store->writeTable("product_variants", variants);
        store->writeTable(ProductMoveService::kTable, {});
        store->flushMirrors();
        uoms = std::make_unique<UomConversionService>(*store);
        moves = std::make_unique<ProductMoveService>(*store, *uoms, [](std::chrono::milliseconds) {});
        accounting = std::make_unique<AccountingService>(*store);
        entries = std::make_unique<JournalEntryService>(*store, *accounting);
        counts = std::make_unique<StockAdjustmentService>(*store, *moves, *accounting, *entries);
    }
};

StockCountCatalogue& stockCountCatalogue()
{
    static StockCountCatalogue catalogue;
    return catalogue;
}

QByteArray stockCountSheet(long long rows, int run)
{
    std::vector<QStringList> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (long long i = 1; i <= rows; ++i) {
        const long long item = (i * 7919) % kCatalogueHalf + 1;  // spread over the catalogue
        const QString count = QString::number(run % 9 + (i % 40));
        if (i % 2 == 0)
            lines.push_back({QString(), QString::number(item), QString(), count});
        else
            lines.push_back({QString(), QString(), QStringLiteral("SKU-%1").arg(item), count});
    }
    return CsvWriter::table({"product_id", "variant_id", "default_code", "new_quantity"}, lines).toUtf8();
}

void BM_ImportStockCount(benchmark::State& state)
{
    StockCountCatalogue& catalogue = stockCountCatalogue();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray sheet = stockCountSheet(state.range(0), ++run);
        state.ResumeTiming();

        const CsvImportResult result = catalogue.counts->importStockAdjustment(CsvFileSource::content(sheet));

        state.PauseTiming();
        if (result.importedCount != state.range(0)) state.SkipWithError("not every row was counted");
        catalogue.store->flushMirrors();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ImportStockCount)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImportStockCount)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-row count", "rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
