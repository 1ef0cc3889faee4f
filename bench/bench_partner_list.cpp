// The partner lists and details over growing tables. A keystroke of the
// customer list's search: the first page (50 by name) the store finds for
// the text, and its next page, at 1,000 and 100,000 customers (the mean over
// typing "0100 1", a backspace and a fresh word: twelve keystrokes a run);
// it runs off the UI thread and must stay well inside a frame. The details'
// figures of one partner with 20 orders, at 1,000 and 100,000 stored orders,
// read through the orders' partner index. Prints, after the usual table,
// each cost at the larger size relative to the smaller, measured in one run.
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_listing.h"
#include "core/partners/partner_order_figures.h"
#include "core/partners/partner_store.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

Json benchListCustomer(long long i)
{
    Partner p(i, QStringLiteral("Customer %1 %2").arg(i).arg(QChar(u'A' + static_cast<char16_t>(i % 26))));
    p.phone = QStringLiteral("0100%1").arg(i * 7919 % 10000000, 7, 10, QLatin1Char('0'));
    if (i % 3 == 0) p.email = QStringLiteral("customer%1@example.com").arg(i);
    p.city = QStringLiteral("Cairo");
    p.isActive = i % 20 != 0;
    return p.toMap();
}

void BM_ListKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    SimpleDatabaseService store(dir.path() + "/vaxel_pos_data");
    store.initialize();
    std::vector<Json> rows;
    for (long long i = 1; i <= state.range(0); ++i) rows.push_back(benchListCustomer(i));
    store.appendRecords(PartnerStore::kTable, rows);
    PartnerListing listing(store);
    const QStringList keys{QStringLiteral("0"),     QStringLiteral("01"),     QStringLiteral("010"),
                           QStringLiteral("0100"),  QStringLiteral("0100 "),  QStringLiteral("0100 1"),
                           QStringLiteral("0100 "), QStringLiteral("c"),      QStringLiteral("cu"),
                           QStringLiteral("cus"),   QStringLiteral("cust 9"), QStringLiteral("")};
    for (auto _ : state) {
        for (const QString& text : keys) {
            const auto page = listing.page(PartnerListing::Group::Customers, text);
            benchmark::DoNotOptimize(page.partners.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_DetailsFigures(benchmark::State& state)
{
    QTemporaryDir dir;
    SimpleDatabaseService store(dir.path() + "/vaxel_pos_data");
    store.initialize();
    std::vector<Json> orders;
    const long long count = state.range(0);
    for (long long i = 1; i <= count; ++i) {
        // Partner 7 has 20 orders, spread over the table; the rest go to 500 others.
        const long long partner = i % (count / 20) == 0 ? 7 : 100 + i % 500;
        orders.push_back(Json{{"id", i},
                              {"name", "Order " + std::to_string(i)},
                              {"partner_id", partner},
                              {"state", i % 4 == 0 ? "draft" : "paid"},
                              {"amount_total", 10.5 + static_cast<double>(i % 90)},
                              {"date_order", "2026-04-01T10:00:00.000"},
                              {"lines", Json::array({Json{{"id", i}, {"product_id", 1}, {"qty", 1}}})}});
    }
    store.appendRecords(PartnerOrderFigures::kOrdersTable, orders);
    for (auto _ : state) {
        const auto figures = PartnerOrderFigures::of(store, 7);
        benchmark::DoNotOptimize(figures.totalSales);
    }
}

}  // namespace

BENCHMARK(BM_ListKeystroke)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DetailsFigures)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the smaller table", "rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
