// The shift figures, the shift list and the close of a shift on tables of
// 1,000, 100,000 and (with the largest size asked for) 1,000,000 stored
// orders over a year (about 2 KB each, a hundred orders a shift: 10, 1,000
// and 10,000 shifts with orders, and in the smallest table older shifts
// without any, so that each holds at least a page of the shift list; two cash
// movements a shift). One store a size, shared by the measures:
// getSessionOrderStatistics of one shift with a hundred
// orders, the shift list's first page, one shift's details (its statistics,
// both breakdowns and its expected cash), and closeSession of an open shift
// with a hundred orders (its automatic backup left out: a backup copies the
// whole data folder, so its cost follows the size of the data by nature).
// Prints, after the usual table, the cost at 100,000 orders relative to the
// cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/session_pages.h"
#include "core/shifts/shifts_services.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr long long kOrdersPerShift = 100;

// The order of that id in that shift, with its line ids and one tender.
Json orderRow(long long id, long long session)
{
    PosOrder order = benchPosOrder(id - 1, 7, id % 10 == 0 ? QStringLiteral("done") : QStringLiteral("paid"));
    order.id = id;
    order.sessionId = session;
    for (std::size_t i = 0; i < order.lines.size(); ++i) {
        order.lines[i].id = (id - 1) * 7 + static_cast<long long>(i) + 1;
        order.lines[i].orderId = id;
    }
    order.amountPaid = order.amountTotal;
    PosPaymentLine tender;
    tender.paymentMethod = id % 3 == 0 ? QStringLiteral("Visa") : QStringLiteral("Cash");
    tender.amount = order.amountTotal;
    order.payments.push_back(tender);
    return order.toJson();
}

Json movementRow(long long id, long long session)
{
    CashMovement m;
    m.id = id;
    m.sessionId = session;
    m.amount = 25;
    m.type = id % 2 == 0 ? QStringLiteral("in") : QStringLiteral("out");
    m.kind = id % 2 == 0 ? QStringLiteral("cash_in") : QStringLiteral("expense");
    m.reason = QStringLiteral("Float: top up");
    m.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0)).addDays(session);
    return m.toJson();
}

struct ShiftsBench {
    BenchHome home;
    ServiceGraph<ShiftsServices> graph{benchServiceOptions()};
    SimpleDatabaseService& store = graph.store;
    PosSessionService& sessions = graph.posSessions;
    long long nextOrderId = 1;
    // The shift measured: one with a hundred orders.
    long long measured = 0;

    explicit ShiftsBench(long long count)
    {
        User user;
        user.id = 2;
        user.name = QStringLiteral("Bench");
        graph.signedInUser.set(user);
        store.initialize();
        const long long withOrders = count / kOrdersPerShift;
        const long long shifts = std::max(withOrders, static_cast<long long>(SessionPages::kPageSize));
        const long long firstWithOrders = shifts - withOrders + 1;
        measured = firstWithOrders + withOrders / 2;
        // The shifts share out one year.
        const qint64 secondsApart = 365LL * 24 * 3600 / shifts;
        constexpr std::size_t kBatch = 5000;
        benchFillInUnits(
            store, {PosOrderService::kTable, PosSessionService::kSessionsTable, PosSessionService::kMovementsTable},
            [&](const auto& append) {
                std::vector<Json> orderRows;
                std::vector<Json> sessionRows;
                std::vector<Json> movementRows;
                for (long long s = 1; s <= shifts; ++s) {
                    PosSession shift;
                    shift.id = s;
                    shift.name = QStringLiteral("Shift %1").arg(s);
                    shift.userId = 2;
                    shift.userName = QStringLiteral("Bench");
                    shift.startAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(s * secondsApart);
                    shift.state = QStringLiteral("closed");
                    sessionRows.push_back(shift.toJson());
                    if (s >= firstWithOrders) {
                        for (long long n = 0; n < kOrdersPerShift; ++n) orderRows.push_back(orderRow(nextOrderId++, s));
                    }
                    movementRows.push_back(movementRow(2 * s - 1, s));
                    movementRows.push_back(movementRow(2 * s, s));
                    if (orderRows.size() >= kBatch || s == shifts) {
                        append(PosOrderService::kTable, orderRows);
                        orderRows.clear();
                    }
                }
                append(PosSessionService::kSessionsTable, sessionRows);
                append(PosSessionService::kMovementsTable, movementRows);
            });
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}},
                                             Json{{"id", 2}, {"name", "Visa"}, {"type", "card"}}});
        sessions.initialize();
    }

    // An open shift with its hundred orders and two movements.
    long long openShift()
    {
        PosSession shift;
        shift.name = QStringLiteral("Open");
        shift.startAt = QDateTime::currentDateTime();
        shift.cashRegisterBalanceStart = 100;
        const long long id = sessions.createSession(shift);
        std::vector<Json> rows;
        for (long long n = 0; n < kOrdersPerShift; ++n) rows.push_back(orderRow(nextOrderId++, id));
        store.appendRecords(PosOrderService::kTable, rows);
        const long long movement = store.largestId(PosSessionService::kMovementsTable) + 1;
        store.appendRecords(PosSessionService::kMovementsTable,
                            {movementRow(movement, id), movementRow(movement + 1, id)});
        return id;
    }
};

void BM_SessionOrderStatistics(benchmark::State& state)
{
    ShiftsBench& b = benchFixture<ShiftsBench>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.sessions.figures().getSessionOrderStatistics(b.measured));
}

void BM_CloseSession(benchmark::State& state)
{
    ShiftsBench& b = benchFixture<ShiftsBench>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const long long shift = b.openShift();
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.sessions.closeSession(shift, 4000.0));
    }
}

// The shift list's first page, newest first.
void BM_SessionListFirstPage(benchmark::State& state)
{
    ShiftsBench& b = benchFixture<ShiftsBench>(state.range(0));
    SessionPages pages(b.store);
    if (pages.page(std::nullopt).sessions.size() != SessionPages::kPageSize) {
        state.SkipWithError("the table holds less than a page of shifts");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pages.page(std::nullopt));
}

// One shift's details: its statistics, both breakdowns and its expected cash.
void BM_SessionDetails(benchmark::State& state)
{
    ShiftsBench& b = benchFixture<ShiftsBench>(state.range(0));
    const PosSession shift = *b.sessions.getSessionById(b.measured);
    if (b.graph.posOrders.getOrdersBySession(*shift.id).size() != static_cast<std::size_t>(kOrdersPerShift)) {
        state.SkipWithError("the measured shift does not hold a hundred orders");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.sessions.figures().getSessionOrderStatistics(*shift.id));
        benchmark::DoNotOptimize(b.sessions.figures().getSessionProductBreakdown(*shift.id));
        benchmark::DoNotOptimize(b.sessions.figures().getSessionPaymentBreakdown(*shift.id));
        benchmark::DoNotOptimize(b.sessions.cash().totalsFor(shift).expectedCash());
    }
}

}  // namespace

BENCHMARK(BM_SessionOrderStatistics)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CloseSession)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SessionListFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SessionDetails)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the store's start-up lines and the close's lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-order table", "orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
