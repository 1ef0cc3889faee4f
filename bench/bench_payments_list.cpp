// The payments list at 1,000 and 100,000 stored payments (and 1,000,000, see
// benchSizes; a third settled by
// a reconciliation row), as its reads run off the UI thread: the first page,
// a week's dates, one partner's payments, a keystroke of a search that
// matches recent payments, and the chips' counts (of every payment and of
// one partner's). Prints each time at
// 100,000 relative to 1,000, measured in the same run; a page that costs
// what a page costs, whatever the table holds, gives about 1. A search that
// matches nothing walks the whole table, off the UI thread; its time is
// printed for the record (the UI thread only shows the empty page).
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/payments/payment.h"
#include "core/payments/payment_list.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const QDateTime kBenchNow(QDate(2025, 6, 30), QTime(18, 0));

// This many payments, one every ten minutes back from now, of 20 partners
// (partner 1 pays every 20th: a page's worth at 1,000), in a store of its own.
struct StoredPayments {
    QTemporaryDir dir;
    std::unique_ptr<SimpleDatabaseService> store;

    explicit StoredPayments(long long count)
    {
        store = std::make_unique<SimpleDatabaseService>(dir.path() + "/vaxel_pos_data");
        constexpr long long kBatch = 5000;
        benchFillInUnits(*store, {PaymentService::kTable, ReconciliationService::kTable}, [&](const auto& append) {
            std::vector<Json> payments;
            std::vector<Json> settlements;
            long long settled = 0;
            for (long long id = 1; id <= count; ++id) {
                Payment p;
                p.id = id;
                p.name = PaymentService::paymentNumber(QStringLiteral("inbound"), id);
                p.partnerId = id % 20 + 1;
                p.partnerName = (id % 2 ? QStringLiteral("Mona Adel ") : QStringLiteral("Karim Fathy ")) +
                                QString::number(p.partnerId);
                p.amount = 10;
                p.paymentDate = kBenchNow.addSecs(-600 * id);
                p.state = QString::fromLatin1(id % 4 ? Payment::kPosted : Payment::kDraft);
                if (id % 5 == 0) p.referenceType = QStringLiteral("pos_order");
                payments.push_back(p.toMap());
                if (id % 3 == 0) {
                    PaymentReconciliation r;
                    r.id = ++settled;
                    r.paymentId = id;
                    r.invoiceId = id;
                    r.allocatedAmount = 10;
                    r.reconciliationDate = p.paymentDate;
                    r.state = QString::fromLatin1(PaymentReconciliation::kReconciled);
                    settlements.push_back(r.toMap());
                }
                if (id % kBatch == 0 || id == count) {
                    append(PaymentService::kTable, payments);
                    append(ReconciliationService::kTable, settlements);
                    payments.clear();
                    settlements.clear();
                }
            }
        });
    }
};

StoredPayments& storedPayments(long long count) { return benchFixture<StoredPayments>(count); }

void readPage(benchmark::State& state, const PaymentList::Filters& filters)
{
    PaymentList list(*storedPayments(state.range(0)).store);
    for (auto _ : state) {
        const auto page = list.page(filters);
        if (page.rows.empty()) state.SkipWithError("nothing listed");
        benchmark::DoNotOptimize(page);
    }
}

void BM_FirstPage(benchmark::State& state) { readPage(state, {}); }

void BM_WeekOfDates(benchmark::State& state)
{
    PaymentList::Filters f;
    f.startDate = QDate(2025, 6, 20);
    f.endDate = QDate(2025, 6, 26);
    readPage(state, f);
}

void BM_OnePartner(benchmark::State& state)
{
    PaymentList::Filters f;
    f.partnerId = 1;
    readPage(state, f);
}

void BM_SearchKeystroke(benchmark::State& state)
{
    PaymentList::Filters f;
    f.search = QStringLiteral("mona");
    readPage(state, f);
}

void BM_Unreconciled(benchmark::State& state)
{
    PaymentList::Filters f;
    f.reconciliation = QStringLiteral("unreconciled");
    readPage(state, f);
}

void BM_StateChips(benchmark::State& state)
{
    PaymentList list(*storedPayments(state.range(0)).store);
    for (auto _ : state) benchmark::DoNotOptimize(list.stateCounts(std::nullopt));
}

// The state chips of partner 1, a twentieth of the payments.
void BM_OnePartnersStateChips(benchmark::State& state)
{
    PaymentList list(*storedPayments(state.range(0)).store);
    for (auto _ : state) benchmark::DoNotOptimize(list.stateCounts(1));
}

void BM_SettlementChips(benchmark::State& state)
{
    PaymentList list(*storedPayments(state.range(0)).store);
    for (auto _ : state) benchmark::DoNotOptimize(list.settlementCounts(std::nullopt));
}

// The settlement chips of partner 1, a twentieth of the payments.
void BM_OnePartnersSettlementChips(benchmark::State& state)
{
    PaymentList list(*storedPayments(state.range(0)).store);
    for (auto _ : state) benchmark::DoNotOptimize(list.settlementCounts(1));
}

void BM_SearchMatchingNothing(benchmark::State& state)
{
    PaymentList list(*storedPayments(state.range(0)).store);
    PaymentList::Filters f;
    f.search = QStringLiteral("zzz");
    for (auto _ : state) benchmark::DoNotOptimize(list.page(f));
}

}  // namespace

BENCHMARK(BM_FirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_WeekOfDates)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_OnePartner)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SearchKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Unreconciled)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_StateChips)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_OnePartnersStateChips)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SettlementChips)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_OnePartnersSettlementChips)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SearchMatchingNothing)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-payment list", "payments");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
