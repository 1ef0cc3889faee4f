// The supplier returns at 1,000 and at 100,000 stored: the list's first page
// (newest return date first, through the return store's page call, as the
// list reads it off the UI thread), and what one bill leaves to return (the
// bill read by id, its returns found through original_invoice_id). Prints,
// after the usual table, the cost at 100,000 relative to the cost at 1,000,
// measured in the same run; both must stay within 1.5 times.
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/purchasing/purchasing_services.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Returns are drawn on this many bills, a few to each.
constexpr long long kReturnBenchBills = 500;

Json benchReturnBill(long long i)
{
    PurchaseOrder bill;
    bill.id = i;
    bill.name = QStringLiteral("BILL/%1").arg(i, 6, 10, QLatin1Char('0'));
    bill.partnerId = i % 300 + 1;
    bill.partnerName = QStringLiteral("Supplier %1").arg(i % 300);
    bill.orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(i * 600);
    bill.state = QString::fromLatin1(PurchaseOrder::kReceived);
    for (int l = 0; l < 3; ++l) {
        PurchaseOrderLine line;
        line.id = i * 10 + l;
        line.productId = l + 1;
        line.productName = QStringLiteral("Product %1").arg(line.productId);
        line.quantity = 1000000;
        line.productUom = 1;
        line.priceUnit = 2.5;
        line.priceSubtotal = line.priceTotal = 2500000;
        bill.lines.push_back(line);
    }
    return bill.toMap();
}

Json benchReturn(long long i, long long bills)
{
    const long long bill = i % bills + 1;
    SupplierReturn r;
    r.id = i;
    r.name = SupplierReturnService::returnName(i);
    r.partnerId = bill % 300 + 1;
    r.partnerName = QStringLiteral("Supplier %1").arg(bill % 300);
    r.originalInvoiceId = bill;
    r.originalInvoiceName = QStringLiteral("BILL/%1").arg(bill, 6, 10, QLatin1Char('0'));
    r.returnDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(i * 600);
    r.state = QString::fromLatin1(i % 2 ? SupplierReturn::kConfirmed : SupplierReturn::kDraft);
    SupplierReturnLine line;
    line.productId = 1;
    line.productName = QStringLiteral("Product 1");
    line.quantity = 1;
    line.priceUnit = line.priceSubtotal = line.priceTotal = 2.5;
    line.originalInvoiceLineId = bill * 10;
    r.lines.push_back(line);
    r.recalculateTotals();
    r.createdAt = r.updatedAt = r.returnDate;
    return r.toMap();
}

// One shop per size: that many returns over bills that each hold about the
// same number of them at either size (the bills grow with the returns).
struct ReturnsBench {
    BenchHome home;
    ServiceGraph<PurchasingServices> graph{benchServiceOptions()};
    long long bills = 0;

    explicit ReturnsBench(long long size)
    {
        graph.store.initialize();
        bills = std::max<long long>(1, size / 2);
        std::vector<Json> billRows;
        for (long long i = 1; i <= bills; ++i) billRows.push_back(benchReturnBill(i));
        graph.store.appendRecords(PurchaseOrderService::kTable, billRows);
        std::vector<Json> rows;
        rows.reserve(static_cast<std::size_t>(size));
        for (long long i = 1; i <= size; ++i) rows.push_back(benchReturn(i, bills));
        graph.store.appendRecords(SupplierReturnService::kTable, rows);
    }
};

ReturnsBench& returnsOf(long long size) { return benchFixture<ReturnsBench>(size); }

void BM_ReturnListFirstPage(benchmark::State& state)
{
    ReturnsBench& bench = returnsOf(state.range(0));
    SupplierReturnService::ListQuery query;
    for (auto _ : state) benchmark::DoNotOptimize(bench.graph.supplierReturns.listPage(query).returns.size());
}

void BM_BillRemainingQuantities(benchmark::State& state)
{
    ReturnsBench& bench = returnsOf(state.range(0));
    long long bill = 0;
    for (auto _ : state) {
        bill = bill % bench.bills + 1;
        benchmark::DoNotOptimize(bench.graph.supplierReturns.remainingOf(bill).byBillLine.size());
    }
}

}  // namespace

BENCHMARK(BM_ReturnListFirstPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BillRemainingQuantities)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to 1,000 supplier returns", "returns");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
