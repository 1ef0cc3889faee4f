// The partner lists and details over growing tables, at 1,000 and 100,000
// customers (and a million with VAXEL_BENCH_MILLION set). The list's opening
// until its cards are shown (its read of the first page off the UI thread
// included, wall time). A keystroke of the customer list's search as the UI
// thread sees it: the key typed into the field, the read of the first page
// of its matches handed off the UI thread, and the cards refilled, laid out
// and painted when it is in (the mean over typing "0100 1", a backspace and a
// fresh word: twelve keystrokes a run); the time is the UI thread's own
// processor time, the counter "wall_ms" the wall time until the matches are
// shown, and each keystroke must stay well inside a frame. The list's read
// of its first page off the UI thread (the 50 first customers by name). The
// store's own search of a page (the statements' partner filter), each
// keystroke also timed apart and printed after the ratios. The
// details' figures of one partner with 20 orders, at 1,000 and 100,000 stored
// orders (and a million), read through the orders' partner index. Each size's
// customers and orders are stored once for the whole run. Prints, after the
// usual table, each cost at the larger sizes relative to the smallest,
// measured in one run.
#include "bench_fixtures.h"
#include "bench_sizes.h"
#include "core/accounting/accounting_services.h"
#include "core/common/log.h"
#include "core/common/process_tuning.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_listing.h"
#include "core/partners/partner_order_figures.h"
#include "core/partners/partner_store.h"
#include "core/settings/settings_services.h"
#include "core/shell/shell_services.h"
#include "core/users/users_services.h"
#include "ratio_reporter.h"
#include "ui/partners/partner_list_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

// In batches, as the other fixtures fill: a hundred thousand records made
// and freed at once leave the allocator sorting out their memory in the
// first measured search.
void storeBenchCustomers(SimpleDatabaseService& store, long long count)
{
    benchFillRows(store, PartnerStore::kTable, count, benchListCustomer);
}

// The calling thread's processor time, in nanoseconds.
qint64 partnerListThreadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

const QStringList& benchListKeys()
{
    static const QStringList keys{QStringLiteral("0"),     QStringLiteral("01"),     QStringLiteral("010"),
                                  QStringLiteral("0100"),  QStringLiteral("0100 "),  QStringLiteral("0100 1"),
                                  QStringLiteral("0100 "), QStringLiteral("c"),      QStringLiteral("cu"),
                                  QStringLiteral("cus"),   QStringLiteral("cust 9"), QStringLiteral("")};
    return keys;
}

// The counter of the store page search that holds the mean time of the
// i-th keystroke of benchListKeys, in milliseconds.
std::string storePageSearchKeyCounter(std::size_t i) { return "key" + std::to_string(i + 1) + "_ms"; }

// After the ratios: each keystroke of the store page search at each size,
// and as a multiple of its time at the smallest.
void printStorePageSearchKeys(const RatioReporter::Counters& counters)
{
    const auto found = counters.find("BM_StorePageSearch");
    if (found == counters.end() || found->second.empty()) return;
    const auto& bySize = found->second;
    std::printf("\nEach keystroke of the store page search (ms; multiple of the smallest table's):\n");
    for (qsizetype i = 0; i < benchListKeys().size(); ++i) {
        const std::string counter = storePageSearchKeyCounter(static_cast<std::size_t>(i));
        const auto smallest = bySize.begin()->second.find(counter);
        if (smallest == bySize.begin()->second.end()) continue;
        const QString typed = QLatin1Char('"') + benchListKeys()[i] + QLatin1Char('"');
        std::printf("  %-10s", typed.toStdString().c_str());
        for (const auto& [size, values] : bySize) {
            const auto value = values.find(counter);
            if (value == values.end()) continue;
            const double ms = value->second.value;
            std::printf("  %7lld: %8.3f (%5.1fx)", size, ms,
                        smallest->second.value > 0 ? ms / smallest->second.value : 0.0);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

using PartnerListGraph = ServiceGraph<AccountingServices, ShellServices, SettingsServices, UsersServices>;

// That many customers, stored once for every benchmark of that size: a
// benchmark's body runs more than once as its iterations are chosen.
struct CustomerListBench {
    BenchHome home;
    PartnerListGraph graph{benchServiceOptions()};

    explicit CustomerListBench(long long count)
    {
        graph.store.initialize();
        storeBenchCustomers(graph.store, count);
    }
};

PartnerListGraph& customerListOf(long long count) { return benchFixture<CustomerListBench>(count).graph; }

// The customer list opened and shown; returns once its read is in (at most a minute).
std::unique_ptr<PartnerListScreen> openCustomerList(PartnerListGraph& graph)
{
    auto screen = std::make_unique<PartnerListScreen>(
        PartnerListScreen::Kind::Customers, PartnerScreenServices{graph.store,
                                                                  graph.cloudOperations,
                                                                  graph.signedInUser,
                                                                  graph.currencyFormat,
                                                                  graph.accountingReports,
                                                                  {graph.users, graph.notifications, graph.versions}});
    QSignalSpy loaded(screen.get(), &PartnerListScreen::loaded);
    screen->resize(1100, 800);
    screen->show();
    for (int guard = 0; guard < 600 && loaded.isEmpty(); ++guard) loaded.wait(100);
    QCoreApplication::processEvents();
    return screen;
}

// The list's opening as the user waits for it: from the screen made until
// its cards are shown, the read off the UI thread included (wall time).
void BM_ListOpen(benchmark::State& state)
{
    PartnerListGraph& graph = customerListOf(state.range(0));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto screen = openCustomerList(graph);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
}

void BM_ListKeystroke(benchmark::State& state)
{
    PartnerListGraph& graph = customerListOf(state.range(0));
    const auto opened = openCustomerList(graph);
    PartnerListScreen& screen = *opened;
    QLineEdit* field = screen.searchField();
    long long keystrokes = 0;
    double wallNs = 0;
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& text : benchListKeys()) {
            QSignalSpy shown(&screen, &PartnerListScreen::listChanged);
            QElapsedTimer onUi;
            onUi.start();
            const qint64 cpuStart = partnerListThreadNs();
            field->setText(text);
            if (shown.isEmpty()) shown.wait(60000);  // the matches read off the UI thread
            QCoreApplication::processEvents();       // the refilled cards laid out and painted
            total += partnerListThreadNs() - cpuStart;
            wallNs += static_cast<double>(onUi.nsecsElapsed());
            ++keystrokes;
        }
        state.SetIterationTime(static_cast<double>(total) / 1e9 / static_cast<double>(benchListKeys().size()));
    }
    state.counters["keystrokes"] = static_cast<double>(keystrokes);
    state.counters["wall_ms"] = keystrokes ? wallNs / 1e6 / static_cast<double>(keystrokes) : 0.0;
}

void BM_ListRead(benchmark::State& state)
{
    PartnerListing listing(customerListOf(state.range(0)).store);
    for (auto _ : state) {
        const auto page = listing.page(PartnerListing::Group::Customers, QString());
        benchmark::DoNotOptimize(page.partners.size());
    }
}

void BM_StorePageSearch(benchmark::State& state)
{
    PartnerListing listing(customerListOf(state.range(0)).store);
    const QStringList& keys = benchListKeys();
    std::vector<qint64> keyNs(static_cast<std::size_t>(keys.size()), 0);
    for (auto _ : state) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            const auto page = listing.page(PartnerListing::Group::Customers, keys[i]);
            benchmark::DoNotOptimize(page.partners.size());
            keyNs[static_cast<std::size_t>(i)] += clock.nsecsElapsed();
        }
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
    for (std::size_t i = 0; i < keyNs.size(); ++i) {
        state.counters[storePageSearchKeyCounter(i)] =
            static_cast<double>(keyNs[i]) / 1e6 / static_cast<double>(state.iterations());
    }
}

// That many orders, stored once for the whole run: partner 7 has 20 of them,
// spread over the table; the rest go to 500 others.
struct PartnerOrdersBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};

    explicit PartnerOrdersBench(long long count)
    {
        store.initialize();
        // In batches: one unit of a million rows spends its time on what it would undo.
        benchFillRows(store, PartnerOrderFigures::kOrdersTable, count, [count](long long i) {
            const long long partner = i % (count / 20) == 0 ? 7 : 100 + i % 500;
            return Json{{"id", i},
                        {"name", "Order " + std::to_string(i)},
                        {"partner_id", partner},
                        {"state", i % 4 == 0 ? "draft" : "paid"},
                        {"amount_total", 10.5 + static_cast<double>(i % 90)},
                        {"date_order", "2026-04-01T10:00:00.000"},
                        {"lines", Json::array({Json{{"id", i}, {"product_id", 1}, {"qty", 1}}})}};
        });
    }
};

void BM_DetailsFigures(benchmark::State& state)
{
    SimpleDatabaseService& store = benchFixture<PartnerOrdersBench>(state.range(0)).store;
    if (PartnerOrderFigures::of(store, 7).count != 20) {
        state.SkipWithError("the figures do not count the partner's orders");
        return;
    }
    for (auto _ : state) {
        const auto figures = PartnerOrderFigures::of(store, 7);
        benchmark::DoNotOptimize(figures.totalSales);
    }
}

}  // namespace

BENCHMARK(BM_ListOpen)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ListKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ListRead)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StorePageSearch)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetailsFigures)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    ProcessTuning::apply();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the smaller table", "rows", RatioReporter::Per::Run, printStorePageSearchKeys);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
