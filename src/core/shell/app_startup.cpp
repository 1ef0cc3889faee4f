/*
 * Assembles the ordered list of start-up steps and returns it without running any of them. The
 * steps are lambdas over the services and a copy of the host's callbacks, and slow work goes
 * through waitResponsive. Their order matters: the data folder is claimed and the stored files are
 * checked before settings are read, the application version is filled in before the listener and
 * the sync timer use it, and the root application is launched last. An empty callback is skipped,
 * except the branch server's, which is an error when that server is enabled.
 */
#include "core/shell/app_startup.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/periodic_work.h"
#include "core/shell/startup_plugins.h"
#include "core/shell/version_check_service.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <sqlite3.h>

namespace {

void runIfSet(const StartupPlugins::Task& task)
{
    // A subsystem that is not linked in leaves its task empty, so an empty task counts as done,
    // not as a failure.
    if (task) task();
}

// Runs fn on a worker thread while the UI thread keeps drawing; what fn
// throws is thrown here, as it was thrown.
template <typename Fn>
void waitResponsive(Fn fn)
{
    // Written by the worker and read here only after waitForFinished, so the two threads do not
    // touch it at the same time.
    std::exception_ptr failed;
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // Connected before setFuture, so that a worker that ends at once cannot finish unheard.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([&fn, &failed] {
        // Caught inside the worker because QtConcurrent would pass on an exception not derived
        // from QException as QUnhandledException, and callers could no longer catch the real type.
        try {
            fn();
        } catch (...) {
            failed = std::current_exception();
        }
    }));
    // The finished signal arrives through this thread's event loop, so a worker that ends between
    // the check and exec still makes the loop quit. Other UI events are handled during exec too,
    // so slots can run in the middle of a start-up step.
    if (!watcher.isFinished()) loop.exec();
    // The worker holds references to fn and failed, which live in this stack frame; returning
    // before it ends would leave them dangling.
    watcher.waitForFinished();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace

QString AppStartup::databaseFactory()
{
    // sqlite3_threadsafe tells how the library was compiled, not the mode of an open connection;
    // any value but zero reads as "yes".
    return QStringLiteral("SqliteDatabase (libsqlite3 ") + QString::fromUtf8(sqlite3_libversion()) +
           QStringLiteral(", thread-safe: ") + (sqlite3_threadsafe() ? QStringLiteral("yes") : QStringLiteral("no")) +
           QStringLiteral(")");
}

QString AppStartup::sqliteVersion()
{
    // An in-memory database needs no file, so this works before the data folder has been claimed.
    SqliteDatabase probe = SqliteDatabase::openPlain(QStringLiteral(":memory:"));
    const std::vector<Json> rows = probe.query("SELECT sqlite_version() AS version");
    // The checks build on each other: front() needs a row, and reading a key of a const row needs
    // that key to exist.
    if (rows.empty() || !rows.front().contains("version") || !rows.front()["version"].is_string())
        throw PosError(QStringLiteral("SQLite did not report its version"));
    return QString::fromStdString(rows.front()["version"].get<std::string>());
}

void AppStartup::runDefaults(const StartupPlugins& plugins)
{
    // The start-up sequence guards the units of measure; here nothing is caught, so a failure
    // reaches the caller and the later tasks do not run.
    runIfSet(plugins.posSessions);
    runIfSet(plugins.accountingDefaults);
    runIfSet(plugins.uomDefaults);
}

StartupSequence AppStartup::build(Services services, Host host)
{
    // The steps run after build has returned, so their captures bind to the service objects
    // themselves, not to the local services struct. Those objects must outlive the sequence.
    StartupSequence seq;
    // Empty until the application version step fills it; shared ownership keeps it alive for the
    // reconnect callback, which may outlast the sequence.
    auto version = std::make_shared<QString>();

    seq.add(QStringLiteral("toolkit"), [] {
        Log::line(QStringLiteral("🛑 MAIN STARTING - SQLite CONFIGURATION"));
        Log::line(QStringLiteral("🖥️ Desktop platform detected: ") + VersionCheckService::platformName());
    });
    seq.add(QStringLiteral("sqlite"), [] {
        Log::ok(QStringLiteral("Database Factory set: ") + databaseFactory());
        // A failed pre-check is only logged, and start-up goes on to the next step.
        try {
            Log::ok(QStringLiteral("SQLite Pre-check OK: ") + sqliteVersion());
        } catch (const std::exception& e) {
            Log::fail(QStringLiteral("SQLite Pre-check FAILED: ") + PosError::displayOf(e));
        }
    });
    seq.add(QStringLiteral("window"), [host] {
        Log::start(QStringLiteral("App starting..."));
        if (host.initWindow) host.initWindow();
        Log::start(QStringLiteral("DesktopHelper initialized"));
    });
    seq.addStopping(QStringLiteral("data folder"), [host, &store = services.store] {
        // The first start on a year of data builds the kept indexes over it
        // (minutes at a million orders): the window keeps being drawn.
        waitResponsive([&store] { store.initialize(); });
        if (!store.anotherInstanceRunning()) return StartupSequence::Next::goOn;
        Log::stop(QStringLiteral("Another instance owns the data directory — refusing to start."));
        if (host.showAlreadyRunning) host.showAlreadyRunning();
        return StartupSequence::Next::stop;
    });
    // A damaged settings or secrets file stops start-up here, naming the file,
    // before anything could create users or roles, or write over it.
    seq.add(QStringLiteral("secure store"), [&secrets = services.secrets, &preferences = services.preferences] {
        // Verified first, so secrets are moved only into a store whose check has passed.
        secrets.verify();
        preferences.moveSecretsToSecureStore();
    });
    seq.addGuarded(QStringLiteral("backup folder"),
                   QStringLiteral("⚠️ The backup folder could not be made private: "),
                   [&plugins = services.plugins] { runIfSet(plugins.backupFolder); });
    seq.addGuarded(QStringLiteral("settings keys"),
                   QStringLiteral("⚠️ Settings keys could not be brought up to date: "),
                   [&settings = services.settings] {
                       if (settings.separateLabelPrinterType())
                           Log::ok(QStringLiteral("Label printer type now kept apart from the receipt printer's"));
                   });
    seq.addGuarded(QStringLiteral("currency format"), QStringLiteral("⚠️ The currency format could not be read: "),
                   [&currency = services.currency] { currency.load(); });
    seq.addGuarded(QStringLiteral("backup configuration"), QStringLiteral("⚠️ Backup configuration check failed: "),
                   [&plugins = services.plugins] {
                       runIfSet(plugins.backupCheck);
                       Log::start(QStringLiteral("Backup configured"));
                   });
    seq.add(QStringLiteral("firebase"), [] {
        Log::line(QStringLiteral("Running without Firebase (") + VersionCheckService::platformName() +
                  QStringLiteral(" build)"));
    });
    seq.add(QStringLiteral("shifts"), [&plugins = services.plugins] {
        Log::start(QStringLiteral("Initializing POS Session service..."));
        runIfSet(plugins.posSessions);
        Log::start(QStringLiteral("POS Session service initialized"));
    });
    seq.add(QStringLiteral("accounting defaults"), [&plugins = services.plugins] {
        Log::start(QStringLiteral("Initializing Accounting defaults..."));
        runIfSet(plugins.accountingDefaults);
        Log::start(QStringLiteral("Accounting defaults initialized"));
    });
    seq.addGuarded(
        QStringLiteral("units of measure"), QStringLiteral("⚠️ UOM defaults initialization failed: "),
        [&plugins = services.plugins] {
            Log::start(QStringLiteral("Initializing UOM defaults..."));
            runIfSet(plugins.uomDefaults);
        },
        QStringLiteral("🚀 UOM defaults initialized"));
    seq.addGuarded(QStringLiteral("notifications"), QStringLiteral("⚠️ Notification service failed: "),
                   [&notifications = services.notifications] {
                       Log::start(QStringLiteral("Initializing notification service..."));
                       notifications.initialize();
                       Log::start(QStringLiteral("Notification service initialized"));
                   });
    seq.addGuarded(QStringLiteral("version check"), QStringLiteral("⚠️ Version check failed: "),
                   [&versions = services.versions] {
                       Log::start(QStringLiteral("Checking for app updates..."));
                       versions.initialize();
                       // Only the check leaves the UI thread. What it throws is thrown again here
                       // and so falls under this step's warning.
                       waitResponsive([&versions] { versions.checkForUpdates(); });
                       Log::start(QStringLiteral("Version check completed"));
                   });
    seq.addGuarded(QStringLiteral("branch server"), QStringLiteral("⚠️ Branch server failed to start: "),
                   [&plugins = services.plugins, &settings = services.settings, &store = services.store] {
                       Log::start(QStringLiteral("Checking branch server setting..."));
                       // A disabled branch server ends the step quietly, before the inbox is
                       // started.
                       if (!settings.getBranchServerEnabled()) return;
                       const BranchServerLaunch launch{store.dataDirectoryPath(), settings.getBranchServerPort(),
                                                       store.branch().branchId(), QStringLiteral("dev")};
                       // Enabled in the settings but not linked in is an error rather than a skip,
                       // so the step's warning tells why no server is running.
                       if (!plugins.branchServerHost)
                           throw PosError(QStringLiteral("the branch server is not part of this build"));
                       plugins.branchServerHost(launch);
                       // Started only once the host call has returned; if that call throws, the
                       // inbox stays off.
                       runIfSet(plugins.terminalInbox);
                       Log::start(QStringLiteral("Branch server running on port ") + QString::number(launch.port));
                   });
    seq.add(QStringLiteral("cloud service"), [&plugins = services.plugins] {
        Log::start(QStringLiteral("Initializing Cloud Sync Service..."));
        runIfSet(plugins.cloudService);
        Log::start(QStringLiteral("Cloud Sync Service initialized"));
    });
    // Must stay ahead of the next two steps: the sync timer is handed the value as it starts,
    // while the listener reads the string at each connection change.
    seq.add(QStringLiteral("application version"), [version] { *version = QCoreApplication::applicationVersion(); });
    seq.add(QStringLiteral("reconnect listener"),
            [&plugins = services.plugins, version, &settings = services.settings] {
                if (!plugins.connectionStatus) return;
                // The callback can fire long after this step has ended, so it holds the version by
                // shared pointer and the settings by address.
                plugins.connectionStatus([version, s = &settings](bool connected) {
                    PeriodicWork::onConnectionStatus(connected, *version, *s);
                });
            });
    seq.add(QStringLiteral("sync timer"), [host, version] {
        if (host.startSyncTimer) host.startSyncTimer(*version);
    });
    seq.add(QStringLiteral("snapshot timer"), [host] {
        if (host.startSnapshotTimer) host.startSnapshotTimer();
    });
    seq.addGuarded(QStringLiteral("backup configuration again"),
                   QStringLiteral("⚠️ Backup configuration check failed: "),
                   [&plugins = services.plugins] { runIfSet(plugins.backupCheck); });
    seq.addGuarded(QStringLiteral("repairs"), QStringLiteral("❌ StartupWarning: Auto-repair failed (non-fatal): "),
                   [&plugins = services.plugins] {
                       Log::start(QStringLiteral("Startup: Running automated database repair..."));
                       runIfSet(plugins.variantLinks);
                       // One guard covers the whole step: a repair that throws skips those after
                       // it and the completion line.
                       for (const StartupPlugins::Repair& repair : plugins.stockRepairs) runIfSet(repair.run);
                       Log::ok(QStringLiteral("Startup: Database repair complete."));
                   });
    // Comes before the launch, so the root application starts with the saved mode already applied.
    seq.add(QStringLiteral("theme mode"), [host, &settings = services.settings] {
        const bool dark = settings.getDarkMode();
        if (host.applyThemeMode) host.applyThemeMode(dark);
    });
    seq.add(QStringLiteral("root application"), [host] {
        Log::start(QStringLiteral("Launching MyApp..."));
        if (host.launch) host.launch();
    });
    // The timers start before the repairs, the theme mode and the launch, so a failure in a later
    // step would otherwise leave them running.
    seq.onFailure([host] {
        if (host.stopTimers) host.stopTimers();
    });
    return seq;
}
