// Everything the home dashboard reads when it opens, one loader after the
// other as its parts start them: the set-up check, the four money figures,
// the stock alerts, the best sellers and the charts, over 1,000 and 100,000
// posted entries, stored orders and products (and 1,000,000 entries and
// orders over 100,000 products, see benchSizes). Today, the partners, the low
// products and the last thirty days hold the same records at both sizes; the
// other entries and orders lie in earlier days, the other products above their
// minimum. Prints, after the usual table, the cost at 100,000 relative to the
// cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/sold_products_index.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/common/time.h"
#include "core/dashboard/dashboard_services.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const QDateTime kHomeNow(QDate(2025, 6, 20), QTime(15, 0));
constexpr int kHomePartners = 60;
constexpr int kHomeToday = 50;        // entries and orders of today
constexpr int kHomeLowProducts = 30;  // at or below their minimum
constexpr int kHomeSold = 40;         // the products the orders sell

Json homeLine(const char* code, double debit, double credit, long long partner)
{
    Json line{{"account_code", code}, {"account_name", code}, {"debit", debit}, {"credit", credit}};
    if (partner) line["partner_id"] = partner, line["partner_name"] = "Partner " + std::to_string(partner);
    return line;
}

Json homeEntry(long long id, const QDateTime& date)
{
    const long long partner = 1 + id % kHomePartners;
    const bool purchase = partner > kHomePartners / 2;
    Json lines =
        purchase
            ? Json::array({homeLine("1500", 80, 0, 0), homeLine("2000", 0, 80, partner),
                           homeLine("2000", 60, 0, partner), homeLine("1000", 0, 60, 0)})
            : Json::array({homeLine("1100", 115, 0, partner), homeLine("4000", 0, 100, 0), homeLine("2200", 0, 15, 0),
                           homeLine("1000", 90, 0, 0), homeLine("1100", 0, 90, partner)});
    return Json{{"id", id},
                {"name", JournalEntryService::entryNumber(id).toStdString()},
                {"date", Time::toLocalIso(date).toStdString()},
                {"journal_id", 1},
                {"state", "posted"},
                {"reference_type", "manual"},
                {"lines", lines}};
}

Json homeOrder(long long id, const QDateTime& date)
{
    Json lines = Json::array();
    for (int l = 0; l < 2; ++l) {
        const long long product = 1 + (id * 7 + l) % kHomeSold;
        lines.push_back({{"product_id", product},
                         {"product_name", "Product " + std::to_string(product)},
                         {"qty", 1 + l},
                         {"price_subtotal_incl", 12.5}});
    }
    return Json{{"id", id},          {"name", "Order " + std::to_string(id)},
                {"session_id", 1},   {"date_order", Time::toLocalIso(date).toStdString()},
                {"state", "paid"},   {"amount_total", 25.0},
                {"amount_tax", 3.0}, {"lines", lines}};
}

struct HomeBench {
    BenchHome home;
    ServiceGraph<DashboardServices> graph{benchServiceOptions()};

    explicit HomeBench(long long count)
    {
        Clock::setFixed(kHomeNow);
        graph.store.initialize();
        graph.store.withDatabase([](AppDatabase& db) { SoldProductsIndex::ensure(db); });
        graph.accounting.initDefaultData();
        graph.store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}}});
        std::vector<Json> partners;
        for (long long p = 1; p <= kHomePartners; ++p)
            partners.push_back(Json{{"id", p},
                                    {"name", "Partner " + std::to_string(p)},
                                    {"is_customer", p <= kHomePartners / 2 ? 1 : 0},
                                    {"is_supplier", p > kHomePartners / 2 ? 1 : 0}});
        graph.store.writeTable("partners", partners);
        const long long older = count - kHomeToday;
        // Two hundred a day before the charts' thirty days, so that every size
        // holds the same month; today's fifty last.
        const auto dateOf = [older](long long id) {
            return id <= older ? kHomeNow.addDays(-32 - (older - id) / 200).addSecs(-(id % 30000))
                               : kHomeNow.addSecs(-(id - older) * 60);
        };
        benchFillRows(graph.store, JournalEntryService::kTable, count,
                      [&](long long id) { return homeEntry(id, dateOf(id)); });
        benchFillRows(graph.store, "pos_orders", count, [&](long long id) { return homeOrder(id, dateOf(id)); });
        // The catalogue stops growing long before the orders do.
        const long long products = std::min(count, BenchShop::kLargestCatalogue);
        benchFillRows(graph.store, "products", products, [products](long long id) {
            const bool low = id % (products / kHomeLowProducts) == 0;
            return Json{
                {"id", id},      {"name", "Product " + std::to_string(id)}, {"type", "product"},    {"min_qty", 5},
                {"max_qty", 20}, {"qty_available", low ? 2 : 50},           {"standard_price", 3.5}};
        });
        (void)graph.accountingReports.getPartnerBalances();  // lines built before the timing starts
    }
};

void BM_HomeDashboardLoaders(benchmark::State& state)
{
    HomeBench& b = benchFixture<HomeBench>(state.range(0));
    KpiFigures& kpis = b.graph.kpiFigures;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kpis.configuration());
        benchmark::DoNotOptimize(kpis.cashBalance());
        benchmark::DoNotOptimize(kpis.customerDebit());
        benchmark::DoNotOptimize(kpis.vendorCredit());
        benchmark::DoNotOptimize(kpis.todayRevenue(kHomeNow));
        benchmark::DoNotOptimize(b.graph.lowStockItems.items());
        b.graph.store.withDatabase(
            [](AppDatabase& db) { benchmark::DoNotOptimize(SoldProductsIndex::topSellers(db, 5)); });
        benchmark::DoNotOptimize(b.graph.dashboardFigures.dailySales(kHomeNow));
        benchmark::DoNotOptimize(b.graph.dashboardFigures.dailyPurchases(kHomeNow));
        benchmark::DoNotOptimize(b.graph.dashboardFigures.weeklyRevenue(kHomeNow));
    }
}

}  // namespace

BENCHMARK(BM_HomeDashboardLoaders)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to 1,000 entries, orders and products", "records");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
