// The dashboard's charts, the BI report's first view and a filter change, and
// the best sellers of all time, over 1,000 and 100,000 stored orders. The
// last thirty days hold the same 600 orders at both sizes (with the same
// tenders, shifts and vendor bills); the other orders lie before them, every
// order paid and selling the same 40 products. Prints, after the usual table,
// the cost at 100,000 orders relative to the cost at 1,000, measured in the
// same run.
#include "core/checkout/sold_products_index.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/dashboard/bi_figures.h"
#include "core/dashboard/dashboard_figures.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
        std::vector<Json> rows;
        rows.reserve(static_cast<std::size_t>(count));
        const long long older = count - kWindowOrders;
        for (long long id = 1; id <= older; ++id) {
            // Two hundred orders a day before the window.
            rows.push_back(orderRow(id, kDashboardNow.addDays(-32 - (older - id) / 200).addSecs(-(id % 30000))));
        }
        for (int i = 0; i < kWindowOrders; ++i)
            rows.push_back(orderRow(older + 1 + i, kDashboardNow.addSecs(-static_cast<qint64>(i) * 4000)));
        store.writeTable("pos_orders", rows);
        std::vector<Json> bills;
        for (int b = 1; b <= 60; ++b)
            bills.push_back(Json{{"id", b},
                                 {"name", "BILL/" + std::to_string(b)},
                                 {"order_date", Time::toLocalIso(kDashboardNow.addSecs(-b * 9000)).toStdString()},
                                 {"state", b % 4 ? "received" : "draft"},
                                 {"amount_total", 100.0 + b}});
        store.writeTable("purchase_orders", bills);
    }
};

template <typename Fn>
void runDashboard(benchmark::State& state, Fn&& fn)
{
    DashboardBench b(state.range(0));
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
void BM_TopSellers(benchmark::State& s)
{
    runDashboard(s, [](DashboardBench& b) {
        b.store.withDatabase([](AppDatabase& db) { benchmark::DoNotOptimize(SoldProductsIndex::topSellers(db, 5)); });
    });
}

}  // namespace

BENCHMARK(BM_Charts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BiFirstView)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BiCashierAndMethod)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_TopSellers)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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
