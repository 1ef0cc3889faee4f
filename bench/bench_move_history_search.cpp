// One debounced keystroke of the move history's search at 1,000 and 100,000
// stored moves, as the UI thread sees it: the key typed into the field (the
// pause starts), the pause's end handing the search to a worker, and the
// first page's arrival replacing the list's rows. The read itself runs on
// the worker and is not counted. The keystrokes type "tea", take it back and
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

namespace {

void BM_SearchKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    SimpleDatabaseService store(dir.path() + "/vaxel_pos_data");
    UomConversionService uoms(store);
    ProductMoveService moves(store, uoms, [](std::chrono::milliseconds) {});
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    std::vector<Json> rows;
    for (long long id = 1; id <= state.range(0); ++id) {
        Json row = benchMove(id, 1 + id % 1000, std::nullopt);
        row["product_name"] = (id % 4 == 0 ? "Green tea " : "Coffee ") + std::to_string(id % 1000);
        row["move_date"] = Time::toLocalIso(start.addSecs(id * 60));
        rows.push_back(std::move(row));
    }
    store.appendRecords(ProductMoveService::kTable, rows);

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
    qint64 resetNs = 0;
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] { resetTimer.start(); });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { resetNs += resetTimer.nsecsElapsed(); });

    const QString typed = QStringLiteral("tea");
    const QString second = QStringLiteral("order 4");
    QLineEdit* field = screen.searchField();
    long long keystrokes = 0;
    for (auto _ : state) {
        qint64 total = 0;
        const auto keystroke = [&](const std::function<void()>& key) {
            resetNs = 0;
            QElapsedTimer onUi;
            onUi.start();
            key();
            screen.applySearch();  // the pause's end
            total += onUi.nsecsElapsed();
            settle();
            total += resetNs;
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
}

}  // namespace

BENCHMARK(BM_SearchKeystroke)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
