// The vendor bills at 1,000 and at 100,000: the list's first page (newest
// order date first, through the bill store's page call, as the list reads it
// off the UI thread), and receiving a 20-line bill (its moves checked and
// written, its entry and its state in one unit, then the on-hand quantities
// of its products) among that many stored stock moves. Prints, after the
// usual table, the cost at 100,000 relative to the cost at 1,000, measured in
// the same run; both must stay within 1.5 times.
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/purchasing/purchasing_services.h"
#include "core/users/user.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr long long kBenchProducts = 5000;

Json benchBill(long long i)
{
    static const char* const kStates[] = {"draft", "received", "received", "received", "cancel"};
    PurchaseOrder bill;
    bill.id = i;
    bill.name = QStringLiteral("BILL/%1").arg(i, 6, 10, QLatin1Char('0'));
    bill.partnerId = i % 300 + 1;
    bill.partnerName = QStringLiteral("Supplier %1").arg(i % 300);
    bill.orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(i * 600);
    bill.state = QString::fromLatin1(kStates[i % 5]);
    for (int l = 0; l < 3; ++l) {
        PurchaseOrderLine line;
        line.id = i * 10 + l;
        line.productId = (i * 3 + l) % kBenchProducts + 1;
        line.productName = QStringLiteral("Product %1").arg(line.productId);
        line.quantity = 4;
        line.productUom = 1;
        line.priceUnit = 2.5;
        line.priceSubtotal = line.priceTotal = 10;
        bill.amountTotal += 10;
        bill.lines.push_back(line);
    }
    bill.createdAt = bill.updatedAt = bill.orderDate;
    return bill.toMap();
}

Json benchMove(long long i)
{
    const long long product = i % kBenchProducts + 1;
    return Json{{"id", i},
                {"move_type", "purchase"},
                {"product_id", product},
                {"product_name", "Product " + std::to_string(product)},
                {"quantity", 4.0},
                {"move_date", "2024-01-01T09:00:00"},
                {"reference_id", i},
                {"reference_name", "BILL/" + std::to_string(i)}};
}

// One shop per size: that many bills and that many moves, 5,000 products.
struct BillsBench {
    BenchHome home;
    ServiceGraph<PurchasingServices> graph{benchServiceOptions()};

    explicit BillsBench(long long size)
    {
        graph.store.initialize();
        graph.accounting.initDefaultData();
        graph.store.writeTable("product_uom", {Json{{"id", 1},
                                                    {"name", "Unit"},
                                                    {"category_id", 1},
                                                    {"conversion_ratio", 1.0},
                                                    {"uom_type", "reference"}}});
        std::vector<Json> products;
        for (long long id = 1; id <= kBenchProducts; ++id)
            products.push_back(Json{{"id", id}, {"name", "Product " + std::to_string(id)}, {"uom_id", 1}});
        graph.store.writeTable("products", products);
        std::vector<Json> bills;
        std::vector<Json> moves;
        bills.reserve(static_cast<std::size_t>(size));
        moves.reserve(static_cast<std::size_t>(size));
        for (long long i = 1; i <= size; ++i) {
            bills.push_back(benchBill(i));
            moves.push_back(benchMove(i));
        }
        graph.store.appendRecords(PurchaseOrderService::kTable, bills);
        graph.store.appendRecords("product_moves", moves);
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.isAdmin = true;
        graph.signedInUser.set(admin);
    }

    // A fresh draft of 20 lines over products spread through the catalogue.
    long long draft()
    {
        PurchaseOrder b;
        b.name = graph.purchaseOrders.generateOrderNumber();
        b.partnerId = 7;
        b.partnerName = QStringLiteral("Nile Foods");
        b.orderDate = QDateTime::currentDateTime();
        for (long long l = 0; l < 20; ++l) {
            PurchaseOrderLine line;
            line.productId = l * 250 + 1;
            line.productName = QStringLiteral("Product %1").arg(line.productId);
            line.quantity = 2;
            line.productUom = 1;
            line.priceUnit = 3;
            line.priceSubtotal = line.priceTotal = 6;
            b.amountTotal += 6;
            b.lines.push_back(line);
        }
        return graph.purchaseOrders.createOrder(b);
    }
};

BillsBench& billsOf(long long size) { return benchFixture<BillsBench>(size); }

void BM_BillListFirstPage(benchmark::State& state)
{
    BillsBench& bench = billsOf(state.range(0));
    PurchaseOrderService::ListQuery query;
    for (auto _ : state) benchmark::DoNotOptimize(bench.graph.purchaseOrders.listPage(query).bills.size());
}

void BM_ReceiveTwentyLines(benchmark::State& state)
{
    BillsBench& bench = billsOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = bench.draft();
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.graph.purchaseOrderActions.receive(id).state.size());
    }
}

}  // namespace

BENCHMARK(BM_BillListFirstPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReceiveTwentyLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to 1,000 bills and moves", "bills");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
