// The dashboard's charts, the BI report's first view, a filter change and a
// year's view, and the best sellers of all time, over 1,000, 100,000 and
// (with the largest size asked for) 1,000,000 stored orders of one year, one
// store a size shared by the measures. The last thirty days hold the same 600
// orders at every size (with the same tenders, shifts and vendor bills); the
// other orders share out the eleven months before them, every order paid and
// selling the same 40 products. Prints, after the usual table,
// the cost at 100,000 orders relative to the cost at 1,000, measured in the
// same run; and to the error output, for each size, how long the BI report's
// rows took to make over the stored orders (a first start after an upgrade).
#include "core/checkout/sold_products_index.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/dashboard/bi_figures.h"
#include "core/dashboard/bi_orders_index.h"
#include "core/dashboard/dashboard_figures.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"

#include "bench_fixtures.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

const QDateTime kDashboardNow(QDate(2025, 6, 20), QTime(15, 0));
constexpr int kWindowOrders = 600;
constexpr int kProducts = 40;
constexpr int kShifts = 20;
const char* const kMethods[] = {"Cash", "Visa", "Bank"};

Json orderRow(long long id, const QDateTime& date)
{
    const double total = 10.0 + static_cast<double>(id % 90);
    Json lines = Json::array();
    for (int l = 0; l < 2; ++l) {
        const long long product = 1 + (id * 7 + l) % kProducts;
        lines.push_back({{"product_id", product},
                         {"product_name", "Product " + std::to_string(product)},
                         {"qty", 1 + l},
                         {"price_subtotal_incl", total / 2}});
    }
    return Json{{"id", id},
                {"name", "Order " + std::to_string(id)},
                {"session_id", 1 + id % kShifts},
                {"date_order", Time::toLocalIso(date).toStdString()},
                {"state", "paid"},
                {"amount_total", total},
                {"amount_tax", total * 0.15},
                {"payments", Json::array({{{"payment_method", kMethods[id % 3]}, {"amount", total}}})},
                {"lines", lines}};
}

struct DashboardBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    DashboardFigures figures{store};
    BiFigures bi{store};

    explicit DashboardBench(long long count)
    {
        Clock::setFixed(kDashboardNow);
        store.initialize();
        store.withDatabase([](AppDatabase& db) { SoldProductsIndex::ensure(db); });
        std::vector<Json> shifts;
        for (int s = 1; s <= kShifts; ++s)
            shifts.push_back(Json{{"id", s}, {"name", "Shift"}, {"user_name", "Cashier " + std::to_string(s % 5)}});
        store.writeTable("pos_sessions", shifts);
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}}, Json{{"id", 2}, {"name", "Visa"}},
                                             Json{{"id", 3}, {"name", "Bank"}}});
        const long long older = count - kWindowOrders;
        const QDateTime windowStart = kDashboardNow.addDays(-32);
        const double secondsApart = 333.0 * 24 * 3600 / static_cast<double>(std::max(older, 1LL));
        benchFillInUnits(store, {"pos_orders"}, [&](const auto& append) {
            constexpr long long kBatch = 5000;
            std::vector<Json> rows;
            for (long long id = 1; id <= count; ++id) {
                const QDateTime date =
                    id <= older
                        ? windowStart.addSecs(-static_cast<qint64>(static_cast<double>(older - id) * secondsApart))
                        : kDashboardNow.addSecs(-static_cast<qint64>(id - older - 1) * 4000);
                rows.push_back(orderRow(id, date));
                if (static_cast<long long>(rows.size()) == kBatch || id == count)
                    append("pos_orders", rows), rows.clear();
            }
        });
        std::vector<Json> bills;
        for (int b = 1; b <= 60; ++b)
            bills.push_back(Json{{"id", b},
                                 {"name", "BILL/" + std::to_string(b)},
                                 {"order_date", Time::toLocalIso(kDashboardNow.addSecs(-b * 9000)).toStdString()},
                                 {"state", b % 4 ? "received" : "draft"},
                                 {"amount_total", 100.0 + b}});
        store.writeTable("purchase_orders", bills);
        // The BI report's rows are made over the stored orders, as at the
        // first start after an upgrade.
        const auto t0 = std::chrono::steady_clock::now();
        store.withDatabase([](AppDatabase& db) { BiOrdersIndex::ensure(db); });
        std::fprintf(stderr, "BI report's rows made over %lld stored orders: %.3f s\n", count,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
};

template <typename Fn>
void runDashboard(benchmark::State& state, Fn&& fn)
{
    DashboardBench& b = benchFixture<DashboardBench>(state.range(0));
    for (auto _ : state) fn(b);
}

BiFilter lastThirtyDays()
{
    BiFilter filter;
    filter.start = kDashboardNow.addSecs(-30LL * 24 * 3600);
    filter.end = kDashboardNow;
    return filter;
}

void BM_Charts(benchmark::State& s)
{
    runDashboard(s, [](DashboardBench& b) {
        benchmark::DoNotOptimize(b.figures.dailySales(kDashboardNow));
        benchmark::DoNotOptimize(b.figures.dailyPurchases(kDashboardNow));
        benchmark::DoNotOptimize(b.figures.weeklyRevenue(kDashboardNow));
    });
}
void BM_BiFirstView(benchmark::State& s)
{
    runDashboard(s, [](DashboardBench& b) {
        benchmark::DoNotOptimize(b.bi.choices());
        benchmark::DoNotOptimize(b.bi.view(lastThirtyDays()));
    });
}
void BM_BiCashierAndMethod(benchmark::State& s)
{
    runDashboard(s, [](DashboardBench& b) {
        BiFilter filter = lastThirtyDays();
        filter.user = QStringLiteral("Cashier 2");
        filter.method = QStringLiteral("Visa");
        benchmark::DoNotOptimize(b.bi.view(filter));
    });
}
// The BI report over the whole year the orders span.
void BM_BiYear(benchmark::State& s)
{
    runDashboard(s, [](DashboardBench& b) {
        BiFilter filter;
        filter.start = kDashboardNow.addDays(-366);
        filter.end = kDashboardNow;
        benchmark::DoNotOptimize(b.bi.view(filter));
    });
}
void BM_TopSellers(benchmark::State& s)
{
    runDashboard(s, [](DashboardBench& b) {
        b.store.withDatabase([](AppDatabase& db) { benchmark::DoNotOptimize(SoldProductsIndex::topSellers(db, 5)); });
    });
}

}  // namespace

BENCHMARK(BM_Charts)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BiFirstView)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BiCashierAndMethod)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BiYear)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TopSellers)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-order table", "orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
