// The save of a 50-line stock count (50 moves, 50 posted entries and the
// report in one store unit, then the 50 goods recalculated from their moves)
// over 1,000 and 100,000 stored moves and journal entries (and 1,000,000,
// see benchSizes). Prints the cost at each size relative to 1,000, measured in the same run; a cost that
// follows the count and not the ledger gives about 1.
#include "bench_fixtures.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Product ids run from 1 to this number without gaps; both the seeded moves and the counted lines
// wrap their ids into that range.
constexpr long long kCountedGoods = 1000;
constexpr int kCountLines = 50;
// Rows are handed to the store in groups of this size, so a large fill never holds the whole
// ledger as Json at once.
constexpr std::size_t kLedgerBatch = 5000;

// 1,000 goods with this many moves and journal entries already stored.
struct CountedLedger {
    // Members are destroyed in reverse order: the services go first, then the store they were
    // built on, then its directory.
    QTemporaryDir dir;
    std::unique_ptr<SimpleDatabaseService> store;
    std::unique_ptr<UomConversionService> uoms;
    std::unique_ptr<ProductMoveService> moves;
    std::unique_ptr<AccountingService> accounting;
    std::unique_ptr<JournalEntryService> entries;
    std::unique_ptr<StockAdjustmentService> counts;

    // Writes the ledger straight into the tables instead of going through the services, then
    // builds the services over the filled store.
    explicit CountedLedger(long long stored)
    {
        store = std::make_unique<SimpleDatabaseService>(dir.path() + "/vaxel_pos_data");
        std::vector<Json> products;
        for (long long i = 1; i <= kCountedGoods; ++i)
            products.push_back(Json{{"id", i}, {"name", "Product " + std::to_string(i)}, {"qty_available", 0.0}});
        store->writeTable("products", products);
        store->writeTable("product_variants", {});
        const QDateTime when = Clock::now();
        std::vector<Json> batch;
        for (long long i = 1; i <= stored; ++i) {
            ProductMove move;
            move.id = i;
            // Spreads the moves evenly: move 1000 belongs to good 1000 and move 1001 to good 1
            // again, so 100,000 moves give each good 100.
            move.productId = (i - 1) % kCountedGoods + 1;
            move.productName = QStringLiteral("Product %1").arg(move.productId);
            move.quantity = 1.0;
            move.moveType = QStringLiteral("purchase");
            move.moveDate = when;
            batch.push_back(move.toMap());
            // The second condition writes the last, partly filled batch; with 1,000 moves it is
            // the only one that fires. It also leaves the batch empty for the entries below.
            if (batch.size() == kLedgerBatch || i == stored) {
                store->appendRecords(ProductMoveService::kTable, batch);
                batch.clear();
            }
        }
        for (long long i = 1; i <= stored; ++i) {
            JournalEntry entry;
            entry.id = i;
            entry.name = JournalEntryService::entryNumber(i);
            entry.date = when;
            entry.journalId = 1;
            entry.state = QString::fromLatin1(JournalEntry::kPosted);
            JournalLine debit;
            // Both lines carry 1.0, so every seeded entry balances.
            debit.accountCode = QStringLiteral("1500");
            debit.debit = 1.0;
            JournalLine credit;
            credit.accountCode = QStringLiteral("6000");
            credit.credit = 1.0;
            entry.lines = {debit, credit};
            batch.push_back(entry.toMap());
            if (batch.size() == kLedgerBatch || i == stored) {
                store->appendRecords(JournalEntryService::kTable, batch);
                batch.clear();
            }
        }
        store->flushMirrors();
        uoms = std::make_unique<UomConversionService>(*store);
        moves = std::make_unique<ProductMoveService>(*store, *uoms, [](std::chrono::milliseconds) {});
        accounting = std::make_unique<AccountingService>(*store);
        entries = std::make_unique<JournalEntryService>(*store, *accounting);
        counts = std::make_unique<StockAdjustmentService>(*store, *moves, *accounting, *entries);
        // The goods were written with zero on hand, so this has to follow the stored moves and
        // come before the first count reads qty_available.
        moves->recomputeProductQuantities();
    }
};

CountedLedger& countedLedger(long long stored) { return benchFixture<CountedLedger>(stored); }

// Times only the processing of the count; building its lines and flushing the mirrors happen while
// the clock is paused.
void BM_SaveStockCount(benchmark::State& state)
{
    CountedLedger& ledger = countedLedger(state.range(0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        std::vector<StockCountLine> lines;
        for (int i = 0; i < kCountLines; ++i) {
            // The 50 ids of one count are distinct, because the largest offset, 49 * 13 = 637,
            // stays below 1,000. Run 1 starts at good 98 and ends at good 735.
            const long long id = (run * 97 + i * 13) % kCountedGoods + 1;
            // The result is dereferenced unchecked, which holds because the id always lies within
            // the seeded range.
            const Json row = *ledger.store->findRecord("products", id);
            // Read afresh in each run, since earlier counts have changed the stock.
            const double onHand = row["qty_available"].get<double>();
            // The counted quantity exceeds the one on hand by 1 to 3 (run 1 adds 2, run 2 adds 3,
            // run 3 adds 1), so no line is without a difference.
            lines.push_back(StockCountLine{StockCountLine::Kind::product, id, std::nullopt,
                                           QStringLiteral("Product %1").arg(id), onHand, onHand + 1 + run % 3, 2.0,
                                           std::nullopt});
        }
        state.ResumeTiming();

        const std::optional<long long> report = ledger.counts->process(lines, QStringLiteral("bench"));

        state.PauseTiming();
        if (!report) state.SkipWithError("the count wrote no report");
        // Finishes the mirror writes of this count off the clock, so they don't run into the next
        // timed one.
        ledger.store->flushMirrors();
        state.ResumeTiming();
    }
}

}  // namespace

// The fixed iteration count makes each repetition process the same 10 * 50 = 500 lines at every
// ledger size.
BENCHMARK(BM_SaveStockCount)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Discards log messages, keeping them out of the printed results.
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the count over 1,000 moves and entries", "moves and entries");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
