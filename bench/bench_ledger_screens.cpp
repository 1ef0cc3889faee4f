// What the ledger's screens read when they open, on a ledger of 1,000 and of
// 100,000 posted entries (and 1,000,000, see benchSizes): the first page of the journal entries list (newest
// first), the first page of an opened general-ledger card and of an opened
// partner card (the whole ledger, no range), and the cards of both ledgers.
// The queried partner holds the same lines at both sizes; the other entries
// spread over fifty other partners. Prints, after the usual table, the cost
// at 100,000 entries relative to the cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDateTime kScreensNow(QDate(2025, 3, 20), QTime(15, 0));
constexpr long long kCardPartner = 5;
constexpr int kCardPartnerEntries = 200;

// A sale on account and its payment in one entry: receivable, income, tax, cash.
Json screenEntry(long long id, const QDateTime& date, long long partner)
{
    return benchEntry(id, JournalEntryService::entryNumber(id).toStdString(), Time::toLocalIso(date).toStdString(),
                      partner);
}

struct LedgerScreensBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    AccountingService accounting{store};
    JournalEntryService entries{store, accounting};
    AccountingReportService reports{store, accounting};

    explicit LedgerScreensBench(long long count)
    {
        Clock::setFixed(kScreensNow);
        accounting.initDefaultData();
        benchFillRows(store, JournalEntryService::kTable, count, [count](long long id) {
            // A hundred entries a day back from today; the queried partner's the oldest ones.
            const QDateTime date = kScreensNow.addDays(-(count - id) / 100).addSecs(-(id % 3600));
            const long long partner = id <= kCardPartnerEntries ? kCardPartner : 6 + id % 50;
            return screenEntry(id, date, partner);
        });
        (void)reports.getPartnerBalances();  // lines built before the timing starts
    }
};

template <typename Fn>
void runScreens(benchmark::State& state, Fn&& fn)
{
    LedgerScreensBench& b = benchFixture<LedgerScreensBench>(state.range(0));
    for (auto _ : state) fn(b);
}

void BM_EntriesFirstPage(benchmark::State& s)
{
    runScreens(s, [](LedgerScreensBench& b) { benchmark::DoNotOptimize(b.entries.page(std::nullopt)); });
}
void BM_AccountCardFirstPage(benchmark::State& s)
{
    runScreens(s, [](LedgerScreensBench& b) {
        benchmark::DoNotOptimize(b.reports.accountLines("1000", std::nullopt, std::nullopt, std::nullopt, 50));
    });
}
void BM_PartnerCardFirstPage(benchmark::State& s)
{
    runScreens(s, [](LedgerScreensBench& b) {
        benchmark::DoNotOptimize(b.reports.partnerLines(kCardPartner, std::nullopt, std::nullopt, std::nullopt, 50));
    });
}
void BM_GeneralLedgerCards(benchmark::State& s)
{
    runScreens(s, [](LedgerScreensBench& b) { benchmark::DoNotOptimize(b.reports.getGeneralLedgerTotals()); });
}
void BM_PartnerLedgerCards(benchmark::State& s)
{
    runScreens(s, [](LedgerScreensBench& b) { benchmark::DoNotOptimize(b.reports.getPartnerLedgerTotals()); });
}

}  // namespace

BENCHMARK(BM_EntriesFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AccountCardFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerCardFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GeneralLedgerCards)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerLedgerCards)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-entry ledger", "entries");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
