// The program's resident memory with the till and one back-office list (the
// point-of-sale orders) open, on an empty data folder and on the folders of a
// busy shop at each of benchSizes() (the shop of benchFillShop: that many
// orders with their moves, entries and payments). Each folder is filled and
// started once first (the start that runs the one-time repairs its new data
// asks for); then the program is started on it as the program wires itself,
// the administrator signs in, the till is opened and then the list, each
// until its reads are done. Prints what the process holds once both are
// shown, the part of it that is the process's own memory rather than pages
// of the database it mapped, and its peak from the start on (Linux: VmRSS,
// RssAnon and VmHWM of /proc/self/status, the peak restarted before the
// start), and how much of its own memory is live allocations of the heap
// (glibc's mallinfo2) and how much of those SQLite holds.
#include "app_wiring.h"
#include "bench_fixtures.h"
#include "composition_root.h"
#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/shell/app_startup.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Runs the event loop until the shared pool is idle and stays so for a
// moment (at most two minutes).
void settle()
{
    QElapsedTimer limit;
    limit.start();
    QElapsedTimer idle;
    idle.start();
    while (limit.elapsed() < 120000 && idle.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (QThreadPool::globalInstance()->activeThreadCount() > 0) idle.restart();
    }
    QCoreApplication::processEvents();
}

struct Opened {
    Resident held;
    double heapInUse = 0;   // MB of the heap in live allocations, the rest of its own being freed memory kept
    double sqliteHeld = 0;  // MB of the heap SQLite holds: page caches, schemas, statements
    bool signedIn = false;
    bool shown = false;
};

// The program on its data folder with the till and the orders list shown.
Opened openTillAndList()
{
    Opened opened;
    auto root = std::make_unique<CompositionRoot>(benchServiceOptions());
    auto wiring = std::make_unique<AppWiring>(*root);
    root->store.initialize();
    AppStartup::runDefaults(root->startupPlugins);
    root->users.initializeDefaultUser();
    opened.signedIn = root->users.signInVerified(QStringLiteral("admin")).has_value();
    {
        Navigator navigator;
        navigator.resize(1366, 768);
        navigator.show();
        (void)QTest::qWaitForWindowExposed(&navigator);
        for (const char* screen : {"VaxelPOSScreen", "PosOrdersScreen"}) {
            const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(screen));
            QWidget* page = build ? build() : nullptr;
            if (!page) return opened;
            navigator.push(page);
            settle();
        }
        opened.shown = true;
        opened.held = resident();
        const struct mallinfo2 heap = mallinfo2();
        opened.heapInUse = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
        opened.sqliteHeld = static_cast<double>(sqlite3_memory_used()) / (1024.0 * 1024.0);
        QThreadPool::globalInstance()->waitForDone();
    }
    root->users.logout();
    QThreadPool::globalInstance()->waitForDone();
    wiring.reset();
    root.reset();
    return opened;
}

// One measure on a folder filled with that many orders (none: empty).
void measure(long long orders)
{
    BenchHome home;
    if (orders > 0) {
        SimpleDatabaseService store(AppPaths::dataDir());
        store.initialize();
        benchFillShop(store, orders);
    }
    (void)openTillAndList();  // the first start, with its one-time repairs
    resetPeak();
    const Opened opened = openTillAndList();
    if (!opened.signedIn || !opened.shown) {
        std::printf("At %lld orders the till and the list could not be shown\n", orders);
        return;
    }
    std::printf(
        "Till and orders list open at %8lld orders: %6.0f MB held (%6.0f MB its own: %6.0f MB in live allocations, "
        "%5.1f MB of them SQLite's), %6.0f MB at the peak\n",
        orders, opened.held.now, opened.held.own, opened.heapInUse, opened.sqliteHeld, resident().peak);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    // A size may be given as the first argument, else each of benchSizes().
    const long long given = argc > 1 ? std::atoll(argv[1]) : 0;
    measure(0);
    for (const long long size : given > 0 ? std::vector<long long>{given} : benchSizes()) measure(size);
    return 0;
}
