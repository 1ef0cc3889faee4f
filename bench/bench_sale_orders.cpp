// The quotations and sale orders over 1,000 and 100,000 stored orders (a
// million with VAXEL_BENCH_MILLION set): the
// list's first page of each tab (newest order date first), one keystroke of
// its search, and the save of one line edit on the details (the stored
// quotation read again, its lines and sums put back, in one store unit).
// Prints, after the usual table, the cost at 100,000 orders relative to the
// cost at 1,000, measured in the same run; the first page and the save must
// stay within 1.5 times.
#include "bench_fixtures.h"
#include "bench_sizes.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/sales/customer_invoice_service.h"
#include "core/sales/sale_order.h"
#include "core/sales/sale_order_service.h"
#include "core/users/signed_in_user.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

Json benchOrder(long long i)
{
    static const char* const kStages[] = {"quotation", "order", "invoice_created", "quotation", "cancelled"};
    static const char* const kNames[] = {"Mona", "Karim", "Hala", "Sami", "Omar", "Nour", "Laila", "Yusuf"};
    SaleOrder order;
    order.id = i;
    order.name = QStringLiteral("SO/2026/%1").arg(i, 6, 10, QLatin1Char('0'));
    order.partnerId = i % 5000 + 1;
    order.partnerName = QStringLiteral("%1 %2").arg(QString::fromLatin1(kNames[i % 8])).arg(i % 5000);
    order.orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(i * 600);
    order.stage = QString::fromLatin1(kStages[i % 5]);
    for (int l = 0; l < 3; ++l) {
        SaleOrderLine line;
        line.productId = l + 1;
        line.productName = QStringLiteral("Product %1").arg(l + 1);
        line.quantity = 2;
        line.uomId = 1;
        line.priceUnit = 25;
        line.taxRate = 15;
        line.recompute();
        order.lines.push_back(line);
    }
    order.sumLines();
    order.createdAt = order.updatedAt = order.orderDate;
    return order.toMap();
}

struct FilledOrders {
    QTemporaryDir dir;
    std::unique_ptr<SimpleDatabaseService> store;
    std::unique_ptr<CustomerInvoiceService> invoices;
    SignedInUser signedIn;
    std::unique_ptr<SaleOrderService> orders;
};

// One store of that many orders per size, made once, an administrator signed in.
SaleOrderService& ordersOf(long long count)
{
    auto& stores = benchFixtures<FilledOrders>();
    auto& filled = stores[count];
    if (!filled) {
        filled = std::make_unique<FilledOrders>();
        filled->store = std::make_unique<SimpleDatabaseService>(filled->dir.path() + "/vaxel_pos_data");
        filled->store->initialize();
        std::vector<Json> rows;
        rows.reserve(static_cast<std::size_t>(count));
        for (long long i = 1; i <= count; ++i) rows.push_back(benchOrder(i));
        filled->store->appendRecords(SaleOrderService::kTable, rows);
        filled->invoices = std::make_unique<CustomerInvoiceService>(*filled->store);
        User admin;
        admin.id = 1;
        admin.isAdmin = true;
        filled->signedIn.set(admin);
        filled->orders = std::make_unique<SaleOrderService>(*filled->store, *filled->invoices, filled->signedIn);
    }
    return *filled->orders;
}

void runTab(benchmark::State& state, SaleOrderService::Tab tab)
{
    SaleOrderService& orders = ordersOf(state.range(0));
    SaleOrderService::ListQuery query;
    query.tab = tab;
    for (auto _ : state) benchmark::DoNotOptimize(orders.listPage(query).orders.size());
}

void BM_QuotationsFirstPage(benchmark::State& state) { runTab(state, SaleOrderService::Tab::Quotations); }
void BM_OrdersFirstPage(benchmark::State& state) { runTab(state, SaleOrderService::Tab::Orders); }
void BM_CancelledFirstPage(benchmark::State& state) { runTab(state, SaleOrderService::Tab::Cancelled); }

void BM_SearchKeystroke(benchmark::State& state)
{
    SaleOrderService& orders = ordersOf(state.range(0));
    const QStringList keys{QStringLiteral("m"),    QStringLiteral("mo"),     QStringLiteral("mon"),
                           QStringLiteral("mona"), QStringLiteral("mona 4"), QStringLiteral("so/2026/0009"),
                           QStringLiteral("")};
    SaleOrderService::ListQuery query;
    for (auto _ : state) {
        for (const QString& text : keys) {
            query.search = text;
            benchmark::DoNotOptimize(orders.listPage(query).orders.size());
        }
    }
    state.counters["per_keystroke_ms"] =
        benchmark::Counter(static_cast<double>(keys.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaveLineEdit(benchmark::State& state)
{
    SaleOrderService& orders = ordersOf(state.range(0));
    // The newest order, a quotation (every fifth id is one).
    const long long id = state.range(0);
    std::vector<SaleOrderLine> lines = orders.getOrderById(id)->lines;
    double quantity = 2;
    for (auto _ : state) {
        quantity += 1;
        lines[0].quantity = quantity;
        lines[0].recompute();
        benchmark::DoNotOptimize(orders.saveLines(id, lines).amountTotal);
    }
}

}  // namespace

BENCHMARK(BM_QuotationsFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OrdersFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CancelledFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveLineEdit)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-order list", "orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
