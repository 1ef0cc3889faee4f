// The till's customer picker over 1,000 and 100,000 customers: the load that
// runs off the UI thread when the picker opens (the customers read from the
// partner table, the active ones sorted, the search keys made), and one
// keystroke of the search, which runs on the UI thread (the mean over typing
// "0100 1", a backspace and a fresh word: twelve keystrokes a run). Prints, after the usual table, the
// cost at 100,000 customers relative to the cost at 1,000, measured in the
// same run; a keystroke at 100,000 customers must stay well inside a frame.
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/partners/customer_search.h"
#include "core/partners/partner_store.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

Partner benchCustomer(long long i)
{
    Partner p(i, QStringLiteral("Customer %1 %2").arg(i).arg(QChar(u'A' + static_cast<char16_t>(i % 26))));
    p.phone = QStringLiteral("0100%1").arg(i * 7919 % 10000000, 7, 10, QLatin1Char('0'));
    if (i % 3 == 0) p.email = QStringLiteral("customer%1@example.com").arg(i);
    p.city = QStringLiteral("Cairo");
    p.isActive = i % 20 != 0;
    if (i % 10 == 0) {
        PartnerAddress home;
        home.id = 1;
        home.partnerId = i;
        home.label = QStringLiteral("Home");
        home.street = QStringLiteral("%1 Nile Street").arg(i);
        p.addresses.push_back(home);
    }
    return p;
}

std::vector<Partner> benchCustomers(long long count)
{
    std::vector<Partner> out;
    out.reserve(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i) out.push_back(benchCustomer(i));
    return out;
}

void BM_PickerLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    SimpleDatabaseService store(dir.path() + "/vaxel_pos_data");
    store.initialize();
    std::vector<Json> rows;
    for (const Partner& p : benchCustomers(state.range(0))) rows.push_back(p.toMap());
    store.writeTable(PartnerStore::kTable, rows);
    PartnerStore partners(store);
    for (auto _ : state) {
        CustomerSearch search(CustomerSearch::pickerList(partners.customers()));
        benchmark::DoNotOptimize(search.size());
    }
}

void BM_PickerKeystroke(benchmark::State& state)
{
    CustomerSearch search(CustomerSearch::pickerList(benchCustomers(state.range(0))));
    const QStringList keys{QStringLiteral("0"),     QStringLiteral("01"),     QStringLiteral("010"),
                           QStringLiteral("0100"),  QStringLiteral("0100 "),  QStringLiteral("0100 1"),
                           QStringLiteral("0100 "), QStringLiteral("c"),      QStringLiteral("cu"),
                           QStringLiteral("cus"),   QStringLiteral("cust 9"), QStringLiteral("")};
    for (auto _ : state) {
        for (const QString& text : keys) benchmark::DoNotOptimize(search.filter(text).size());
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
}

}  // namespace

BENCHMARK(BM_PickerLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PickerKeystroke)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-customer list", "customers");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
