// Posting of a till sale (createInvoiceEntry) on a ledger that already holds
// 1,000 and 100,000 journal entries (and 1,000,000, see benchSizes), beside the store's plain append of one
// entry row and the lookup of an order's entries, with the journal lines
// index in place. Prints, after the usual table, the cost
// at 100,000 entries relative to the cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/accounting/journal_lines_index.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDateTime kDate(QDate(2025, 1, 31), QTime(14, 5, 9));

std::vector<Json> saleItems()
{
    return {Json{{"product_id", 101},
                 {"name", "Product number 101"},
                 {"quantity", 2.0},
                 {"price_unit", 30.0},
                 {"price_subtotal", 60.0}},
            Json{{"product_id", 102},
                 {"name", "Product number 102"},
                 {"quantity", 1.0},
                 {"price_unit", 40.0},
                 {"price_subtotal", 40.0}}};
}

struct LedgerBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    AccountingService accounting{store};
    JournalEntryService entries{store, accounting};
    long long nextOrder = 1;

    // The chart and journals, then count posted sales entries written in one go.
    explicit LedgerBench(long long count)
    {
        accounting.initDefaultData();
        const long long first = entries.createInvoiceEntry(kDate, "out_invoice", saleItems(), 5, "Mona", 115, 15,
                                                           "Order 1", {{}, nextOrder++});
        const Json model = *store.findRecord(JournalEntryService::kTable, first);
        store.deleteRecord(JournalEntryService::kTable, first);
        benchFillRows(store, JournalEntryService::kTable, count, [&](long long id) {
            Json row = model;
            row["id"] = id;
            row["name"] = JournalEntryService::entryNumber(id);
            row["reference_id"] = id;
            row["reference_name"] = "Order " + std::to_string(id);
            return row;
        });
        // Every write below moves the indexed lines and totals as well.
        store.withDatabase([](AppDatabase& db) { JournalLinesIndex::ensure(db); });
        nextOrder = count + 1;
    }
};

void BM_CreateInvoiceEntry(benchmark::State& state)
{
    LedgerBench& b = benchFixture<LedgerBench>(state.range(0));
    const auto items = saleItems();
    for (auto _ : state) {
        const long long order = b.nextOrder++;
        benchmark::DoNotOptimize(b.entries.createInvoiceEntry(kDate, "out_invoice", items, 5, "Mona", 115, 15,
                                                              "Order " + QString::number(order), {{}, order}));
    }
}

// The store's own cost of appending one such entry row: the floor under the
// posting, which adds its reads of the journals, the chart and the newest entry.
void BM_AppendEntryRow(benchmark::State& state)
{
    LedgerBench& b = benchFixture<LedgerBench>(state.range(0));
    Json row = *b.store.findRecord(JournalEntryService::kTable, 1);
    for (auto _ : state) {
        const long long id = b.nextOrder++;
        row["id"] = id;
        row["name"] = JournalEntryService::entryNumber(id).toStdString();
        b.store.appendRecords(JournalEntryService::kTable, {row});
    }
}

// The question the completion of a paid order asks before it posts.
void BM_GetEntriesByReference(benchmark::State& state)
{
    LedgerBench& b = benchFixture<LedgerBench>(state.range(0));
    long long order = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.entries.getEntriesByReference(order));
        order = order % state.range(0) + 1;
    }
}

}  // namespace

BENCHMARK(BM_CreateInvoiceEntry)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AppendEntryRow)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GetEntriesByReference)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the posting's log lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-entry ledger", "entries");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
