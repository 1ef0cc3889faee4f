// The till's customer picker over 1,000 and 100,000 customers (and a
// million with VAXEL_BENCH_MILLION set). What it reads
// off the UI thread: its first page when it opens, and the first page of the
// matches at each keystroke of the search (typing "0100 1", a backspace and a
// fresh word: twelve keystrokes a run), through the partners' indexes. And
// what the UI thread does: the picker opened until its first page is shown
// (wall time, the read included; the target is 200 ms), and one keystroke as
// the UI thread sees it (its own processor time: the read queued, the page
// taken back and shown; the target is a frame, 16 ms), the counter "wall_ms"
// the keystroke's wall time until its page is shown. Prints, after the usual
// table, the cost at 100,000 customers relative to the cost at 1,000,
// measured in the same run.
#include "bench_fixtures.h"
#include "bench_sizes.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_listing.h"
#include "core/partners/partner_store.h"
#include "ratio_reporter.h"
#include "ui/till/partner_list_model.h"
#include "ui/till/partner_selection_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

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

// The partners table of that many customers, made once for every benchmark of that size.
struct CustomerBook {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};

    explicit CustomerBook(long long count)
    {
        store.initialize();
        // In batches: a million customers held at once would take gigabytes.
        benchFillRows(store, PartnerStore::kTable, count, [](long long i) { return benchCustomer(i).toMap(); });
    }
};

SimpleDatabaseService& bookOf(long long count) { return benchFixture<CustomerBook>(count).store; }

const QStringList& benchKeys()
{
    static const QStringList keys{QStringLiteral("0"),     QStringLiteral("01"),     QStringLiteral("010"),
                                  QStringLiteral("0100"),  QStringLiteral("0100 "),  QStringLiteral("0100 1"),
                                  QStringLiteral("0100 "), QStringLiteral("c"),      QStringLiteral("cu"),
                                  QStringLiteral("cus"),   QStringLiteral("cust 9"), QStringLiteral("")};
    return keys;
}

constexpr std::size_t kPickerPage = 100;

void BM_PickerLoad(benchmark::State& state)
{
    PartnerListing listing(bookOf(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(listing.activeCustomers(QString(), std::nullopt, kPickerPage));
}

void BM_PickerKeystroke(benchmark::State& state)
{
    PartnerListing listing(bookOf(state.range(0)));
    for (auto _ : state) {
        for (const QString& text : benchKeys())
            benchmark::DoNotOptimize(listing.activeCustomers(text, std::nullopt, kPickerPage));
    }
    state.SetItemsProcessed(state.iterations() * benchKeys().size());
}

// The calling thread's processor time, in nanoseconds.
qint64 threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct OpenPicker {
    PartnerStore partners;
    CloudOperations cloud{[] { return false; }};
    std::unique_ptr<PartnerSelectionDialog> dialog;

    explicit OpenPicker(SimpleDatabaseService& store) : partners(store)
    {
        dialog = std::make_unique<PartnerSelectionDialog>(std::nullopt, partners, cloud);
        QSignalSpy loaded(dialog.get(), &PartnerSelectionDialog::loaded);
        dialog->show();
        loaded.wait(60000);
        QCoreApplication::processEvents();
    }
};

void BM_PickerOpenUi(benchmark::State& state)
{
    SimpleDatabaseService& store = bookOf(state.range(0));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        OpenPicker picker(store);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        if (picker.dialog->model()->rowCount() == 0) state.SkipWithError("the picker shows no customer");
    }
}

void BM_PickerKeystrokeUi(benchmark::State& state)
{
    OpenPicker picker(bookOf(state.range(0)));
    QLineEdit* field = picker.dialog->searchField();
    long long keystrokes = 0;
    double wallNs = 0;
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& text : benchKeys()) {
            QSignalSpy loaded(picker.dialog.get(), &PartnerSelectionDialog::loaded);
            QElapsedTimer wall;
            wall.start();
            const qint64 before = threadNs();
            field->setText(text);
            loaded.wait(60000);
            QCoreApplication::processEvents();  // the page laid out and painted
            total += threadNs() - before;
            wallNs += static_cast<double>(wall.nsecsElapsed());
            ++keystrokes;
        }
        state.SetIterationTime(static_cast<double>(total) / 1e9 / static_cast<double>(benchKeys().size()));
    }
    state.counters["wall_ms"] = keystrokes ? wallNs / 1e6 / static_cast<double>(keystrokes) : 0.0;
}

}  // namespace

BENCHMARK(BM_PickerLoad)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PickerKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PickerOpenUi)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PickerKeystrokeUi)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-customer list", "customers");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
