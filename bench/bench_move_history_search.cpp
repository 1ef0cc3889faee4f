// One debounced keystroke of the move history's search at 1,000 and 100,000
// stored moves (and 1,000,000, see benchSizes), as the UI thread sees it: the key typed into the field (the
// pause starts), the pause's end handing the search to a worker, and the
// first page's arrival replacing the list's rows. The read itself runs on
// the worker and is not counted. The time is the UI thread's own processor
// time (a loaded machine stretches its wall time by whatever else runs); the
// counter "wall_ms" gives the wall time of the same steps. The keystrokes type "tea", take it back and
// type "order 4" (twenty a run, each a search of its own; three runs). Prints, after the
// usual table, the cost at 100,000 moves relative to the cost at 1,000; each
// keystroke must leave the UI thread within 16 ms.
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "ui/inventory/move_history_model.h"
#include "ui/inventory/product_move_history_screen.h"

#include "bench_fixtures.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// The calling thread's processor time, in nanoseconds.
qint64 threadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void BM_SearchKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    SimpleDatabaseService store(dir.path() + "/vaxel_pos_data");
    UomConversionService uoms(store);
    ProductMoveService moves(store, uoms, [](std::chrono::milliseconds) {});
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    benchFillRows(store, ProductMoveService::kTable, state.range(0), [&start](long long id) {
        Json row = benchMove(id, 1 + id % 1000, std::nullopt);
        row["product_name"] = (id % 4 == 0 ? "Green tea " : "Coffee ") + std::to_string(id % 1000);
        row["move_date"] = Time::toLocalIso(start.addSecs(id * 60));
        return row;
    });

    ProductMoveHistoryScreen screen(moves);
    screen.resize(1280, 720);
    screen.show();
    MoveHistoryModel* model = screen.model();
    const auto settle = [&] {
        for (int guard = 0; guard < 200000 && (model->isLoading() || screen.statisticsLoading()); ++guard)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    settle();
    QElapsedTimer resetTimer;
    qint64 resetStart = 0;
    qint64 resetNs = 0;
    qint64 resetWallNs = 0;
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] {
        resetTimer.start();
        resetStart = threadNs();
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] {
        resetNs += threadNs() - resetStart;
        resetWallNs += resetTimer.nsecsElapsed();
    });

    const QString typed = QStringLiteral("tea");
    const QString second = QStringLiteral("order 4");
    QLineEdit* field = screen.searchField();
    long long keystrokes = 0;
    double wallNs = 0;
    for (auto _ : state) {
        qint64 total = 0;
        const auto keystroke = [&](const std::function<void()>& key) {
            resetNs = 0;
            resetWallNs = 0;
            QElapsedTimer onUi;
            onUi.start();
            const qint64 cpuStart = threadNs();
            key();
            screen.applySearch();  // the pause's end
            total += threadNs() - cpuStart;
            wallNs += static_cast<double>(onUi.nsecsElapsed());
            settle();
            total += resetNs;
            wallNs += static_cast<double>(resetWallNs);
            ++keystrokes;
        };
        for (const QChar c : typed) keystroke([&] { field->insert(QString(c)); });
        for (int i = 0; i < typed.size(); ++i) keystroke([&] { field->backspace(); });
        for (const QChar c : second) keystroke([&] { field->insert(QString(c)); });
        for (int i = 0; i < second.size(); ++i) keystroke([&] { field->backspace(); });
        state.SetIterationTime(static_cast<double>(total) / 1e9 /
                               static_cast<double>(2 * (typed.size() + second.size())));
    }
    state.counters["keystrokes"] = static_cast<double>(keystrokes);
    state.counters["wall_ms"] = keystrokes ? wallNs / 1e6 / static_cast<double>(keystrokes) : 0.0;
}

}  // namespace

BENCHMARK(BM_SearchKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-move history (UI thread per keystroke)", "moves");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
