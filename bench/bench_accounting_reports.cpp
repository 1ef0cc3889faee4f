// The accounting reports, the snapshot and the ledger pages on a ledger of
// 1,000 and of 100,000 posted entries (and 1,000,000, see benchSizes). The
// queried month, partner and day hold the same lines at every size; the other
// entries lie in the year before the month, spread over its days and over the
// same fifty partners: the profit and loss of that year reads them all.
// Prints, after the usual table, the cost at each size relative to the cost
// at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/financial_snapshot_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDateTime kToday(QDate(2025, 3, 20), QTime(15, 0));
const QDateTime kMonthStart(QDate(2025, 3, 1), QTime(0, 0));
const QDateTime kMonthEnd(QDate(2025, 3, 31), QTime(23, 59, 59, 999));
constexpr long long kPartner = 5;
constexpr int kMonthEntries = 400;  // of which every fourth is the partner's and the last forty today's
constexpr int kPageSize = 50;

// A sale on account and its payment in one entry: receivable, income, tax, cash.
Json entryRow(long long id, const QDateTime& date, long long partner)
{
    return benchEntry(id, JournalEntryService::entryNumber(id).toStdString(), Time::toLocalIso(date).toStdString(),
                      partner);
}

struct ReportsBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    DatabaseService legacy{dir.path() + "/legacy"};
    OutboxService outbox{legacy};
    AccountingService accounting{store};
    AccountingReportService reports{store, accounting};
    FinancialSnapshotService snapshots{store, accounting, reports, outbox};

    explicit ReportsBench(long long count)
    {
        Clock::setFixed(kToday);
        accounting.initDefaultData();
        std::vector<Json> partners;
        for (long long p = 1; p <= 50; ++p)
            partners.push_back(Json{{"id", p}, {"name", "Partner " + std::to_string(p)}, {"is_customer", 1}});
        store.writeTable("partners", partners);
        const long long older = count - kMonthEntries;
        constexpr long long kBatch = 5000;
        benchFillInUnits(store, {JournalEntryService::kTable}, [&](const auto& append) {
            std::vector<Json> rows;
            const auto add = [&](Json row) {
                rows.push_back(std::move(row));
                if (static_cast<long long>(rows.size()) == kBatch)
                    append(JournalEntryService::kTable, rows), rows.clear();
            };
            for (long long id = 1; id <= older; ++id) {
                // Spread evenly over the year before the month, never the queried partner.
                const QDateTime date =
                    kMonthStart.addDays(-1 - (older - id) * 364 / older).addSecs(8 * 3600 + id % 3600);
                add(entryRow(id, date, 6 + id % 45));
            }
            for (int i = 0; i < kMonthEntries; ++i) {
                const QDateTime date =
                    i >= kMonthEntries - 40 ? kToday.addSecs(-i) : kMonthStart.addDays(i % 19).addSecs(9 * 3600 + i);
                add(entryRow(older + 1 + i, date, i % 4 == 0 ? kPartner : 6 + i % 45));
            }
            append(JournalEntryService::kTable, rows);
        });
        (void)reports.getPartnerBalances();  // lines built before the timing starts
    }
};

template <typename Fn>
void run(benchmark::State& state, Fn&& fn)
{
    ReportsBench& b = benchFixture<ReportsBench>(state.range(0));
    for (auto _ : state) fn(b);
}

void BM_BalanceSheet(benchmark::State& s)
{
    run(s, [](ReportsBench& b) { benchmark::DoNotOptimize(b.reports.getBalanceSheet()); });
}
void BM_BalanceSheetToday(benchmark::State& s)
{
    run(s, [](ReportsBench& b) { benchmark::DoNotOptimize(b.reports.getBalanceSheet(kToday)); });
}
void BM_ProfitAndLossMonth(benchmark::State& s)
{
    run(s, [](ReportsBench& b) { benchmark::DoNotOptimize(b.reports.getProfitAndLoss(kMonthStart, kMonthEnd)); });
}
// The year that holds every entry but the month's.
void BM_ProfitAndLossYear(benchmark::State& s)
{
    run(s, [](ReportsBench& b) {
        benchmark::DoNotOptimize(b.reports.getProfitAndLoss(kMonthEnd.addYears(-1), kMonthEnd));
    });
}
void BM_GeneralLedgerTotalsMonth(benchmark::State& s)
{
    run(s, [](ReportsBench& b) { benchmark::DoNotOptimize(b.reports.getGeneralLedgerTotals(kMonthStart, kMonthEnd)); });
}
void BM_PartnerBalances(benchmark::State& s)
{
    run(s, [](ReportsBench& b) { benchmark::DoNotOptimize(b.reports.getPartnerBalances()); });
}
void BM_Dashboard(benchmark::State& s)
{
    run(s, [](ReportsBench& b) {
        benchmark::DoNotOptimize(b.reports.getProfitAndLoss());
        benchmark::DoNotOptimize(b.reports.getBalanceSheet());
    });
}
void BM_Snapshot(benchmark::State& s)
{
    run(s, [](ReportsBench& b) { benchmark::DoNotOptimize(b.snapshots.snapshot(kToday)); });
}
void BM_AccountPage(benchmark::State& s)
{
    run(s, [](ReportsBench& b) {
        const auto first = b.reports.accountLines("1000", kMonthStart, kMonthEnd, std::nullopt, kPageSize);
        benchmark::DoNotOptimize(b.reports.accountLines("1000", kMonthStart, kMonthEnd, first.next, kPageSize));
    });
}
void BM_PartnerPage(benchmark::State& s)
{
    run(s, [](ReportsBench& b) {
        const auto first = b.reports.partnerLines(kPartner, kMonthStart, kMonthEnd, std::nullopt, kPageSize);
        benchmark::DoNotOptimize(b.reports.partnerLines(kPartner, kMonthStart, kMonthEnd, first.next, kPageSize));
    });
}
void BM_PartnerStatement(benchmark::State& s)
{
    run(s, [](ReportsBench& b) {
        benchmark::DoNotOptimize(b.reports.getPartnerLedger(kMonthStart, kMonthEnd, kPartner));
    });
}

}  // namespace

BENCHMARK(BM_BalanceSheet)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BalanceSheetToday)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ProfitAndLossMonth)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ProfitAndLossYear)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GeneralLedgerTotalsMonth)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerBalances)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Dashboard)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Snapshot)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AccountPage)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerPage)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerStatement)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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
