// The customer invoices list over 1,000 and 100,000 invoices (a
// million with VAXEL_BENCH_MILLION set): its first page
// (newest invoice date first), the first page of the "Open (due)" chip, and
// one keystroke of its search, each a read of the invoice store's page call
// as the list makes it off the UI thread (the mean over typing "mona 4", a
// backspace and an invoice number: nine keystrokes a run). Prints, after the
// usual table, the cost at 100,000 invoices relative to the cost at 1,000,
// measured in the same run; the first page must stay within 1.5 times.
#include "bench_fixtures.h"
#include "bench_sizes.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/customer_invoice_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

Json benchInvoice(long long i)
{
    static const char* const kStates[] = {"draft", "confirmed", "confirmed", "confirmed", "cancel"};
    static const char* const kNames[] = {"Mona", "Karim", "Hala", "Sami", "Omar", "Nour", "Laila", "Yusuf"};
    CustomerInvoice invoice;
    invoice.id = i;
    invoice.name = QStringLiteral("INV/2026/%1").arg(i, 6, 10, QLatin1Char('0'));
    invoice.partnerId = i % 5000 + 1;
    invoice.partnerName = QStringLiteral("%1 %2").arg(QString::fromLatin1(kNames[i % 8])).arg(i % 5000);
    invoice.invoiceDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(i * 600);
    invoice.state = QString::fromLatin1(kStates[i % 5]);
    invoice.amountTotal = 100;
    invoice.amountPaid = i % 3 == 0 ? 100 : 0;
    invoice.paymentState = QString::fromLatin1(i % 3 == 0 ? CustomerInvoice::kPaid : CustomerInvoice::kNotPaid);
    for (int l = 0; l < 2; ++l) {
        CustomerInvoiceLine line;
        line.id = i * 10 + l;
        line.productId = l + 1;
        line.productName = QStringLiteral("Product %1").arg(l + 1);
        line.quantity = 1;
        line.priceUnit = line.priceSubtotal = line.priceTotal = 50;
        invoice.lines.push_back(line);
    }
    invoice.createdAt = invoice.updatedAt = invoice.invoiceDate;
    return invoice.toMap();
}

// One store of that many invoices per size, made once.
SimpleDatabaseService& storeOf(long long count)
{
    struct Filled {
        QTemporaryDir dir;
        std::unique_ptr<SimpleDatabaseService> store;
    };
    auto& stores = benchFixtures<Filled>();
    auto& filled = stores[count];
    if (!filled) {
        filled = std::make_unique<Filled>();
        filled->store = std::make_unique<SimpleDatabaseService>(filled->dir.path() + "/vaxel_pos_data");
        filled->store->initialize();
        std::vector<Json> rows;
        rows.reserve(static_cast<std::size_t>(count));
        for (long long i = 1; i <= count; ++i) rows.push_back(benchInvoice(i));
        filled->store->appendRecords(CustomerInvoiceService::kTable, rows);
    }
    return *filled->store;
}

void runPage(benchmark::State& state, const QString& filter)
{
    CustomerInvoiceService invoices(storeOf(state.range(0)));
    CustomerInvoiceService::ListQuery query;
    query.filter = filter;
    for (auto _ : state) benchmark::DoNotOptimize(invoices.listPage(query).invoices.size());
}

void BM_FirstPage(benchmark::State& state) { runPage(state, QStringLiteral("all")); }

void BM_OpenChipFirstPage(benchmark::State& state) { runPage(state, QStringLiteral("open")); }

void BM_SearchKeystroke(benchmark::State& state)
{
    CustomerInvoiceService invoices(storeOf(state.range(0)));
    const QStringList keys{
        QStringLiteral("m"),     QStringLiteral("mo"),     QStringLiteral("mon"),  QStringLiteral("mona"),
        QStringLiteral("mona "), QStringLiteral("mona 4"), QStringLiteral("mona"), QStringLiteral("inv/2026/0009"),
        QStringLiteral("")};
    CustomerInvoiceService::ListQuery query;
    for (auto _ : state) {
        for (const QString& text : keys) {
            query.search = text;
            benchmark::DoNotOptimize(invoices.listPage(query).invoices.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
    state.counters["per_keystroke_ms"] =
        benchmark::Counter(static_cast<double>(keys.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenChipFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-invoice list", "invoices");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
