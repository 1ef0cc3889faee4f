// The accounting reports, the snapshot and the ledger pages on a ledger of
// 1,000 and of 100,000 posted entries. The queried month, partner and day hold
// the same lines at both sizes; the other entries lie in earlier days, spread
// over the same fifty partners. Prints, after the usual table, the cost at
// 100,000 entries relative to the cost at 1,000, measured in the same run.
#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/financial_snapshot_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/cloud/outbox_service.h"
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

Json lineOf(const char* code, double debit, double credit, long long partner)
{
    Json line{{"account_code", code}, {"account_name", code}, {"debit", debit}, {"credit", credit}};
    if (partner) line["partner_id"] = partner, line["partner_name"] = "Partner " + std::to_string(partner);
    return line;
}

// A sale on account and its payment in one entry: receivable, income, tax, cash.
Json entryRow(long long id, const QDateTime& date, long long partner)
{
    return Json{
        {"id", id},
        {"name", JournalEntryService::entryNumber(id).toStdString()},
        {"date", Time::toLocalIso(date).toStdString()},
        {"journal_id", 1},
        {"journal_name", "Sales"},
        {"state", "posted"},
        {"reference_type", "payment"},
        {"reference_id", id},
        {"lines", Json::array({lineOf("1100", 115, 0, partner), lineOf("4000", 0, 100, 0), lineOf("2200", 0, 15, 0),
                               lineOf("1000", 115, 0, 0), lineOf("1100", 0, 115, partner)})},
        {"memo", "Order"}};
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
        std::vector<Json> rows;
        rows.reserve(static_cast<std::size_t>(count));
        const long long older = count - kMonthEntries;
        for (long long id = 1; id <= older; ++id) {
            // A hundred entries a day before the month, never the queried partner.
            const QDateTime date = kMonthStart.addDays(-1 - (older - id) / 100).addSecs(8 * 3600 + id % 3600);
            rows.push_back(entryRow(id, date, 6 + id % 45));
        }
        for (int i = 0; i < kMonthEntries; ++i) {
            const QDateTime date =
                i >= kMonthEntries - 40 ? kToday.addSecs(-i) : kMonthStart.addDays(i % 19).addSecs(9 * 3600 + i);
            rows.push_back(entryRow(older + 1 + i, date, i % 4 == 0 ? kPartner : 6 + i % 45));
        }
        store.writeTable(JournalEntryService::kTable, rows);
        (void)reports.getPartnerBalances();  // lines built before the timing starts
    }
};

template <typename Fn>
void run(benchmark::State& state, Fn&& fn)
{
    ReportsBench b(state.range(0));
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

BENCHMARK(BM_BalanceSheet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BalanceSheetToday)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ProfitAndLossMonth)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GeneralLedgerTotalsMonth)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerBalances)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Dashboard)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Snapshot)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AccountPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartnerStatement)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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
