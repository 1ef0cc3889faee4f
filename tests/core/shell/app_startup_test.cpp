/*
 * Runs the whole start-up sequence on a temporary data folder, with real services but with the
 * plugins and the window replaced by stubs that record their names. A test first stores settings
 * or plants files, then builds the sequence and calls run(), and compares the outcome, the
 * recorded calls and the captured log. The outcome is completed, failed or stopped, and the cases
 * show which steps end start-up and which are only logged. Building a sequence installs the stubs
 * again, so a test that wants its own plugin must set it after building and before running.
 */
#include "core/shell/app_startup.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/simple_database_service.h"
#include "core/settings/countries_data.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/startup_plugins.h"
#include "core/shell/version_check_service.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// What a start-up run did, seen from the host and the plugins.
struct Record {
    // Holds the names in the order the steps ran. A step that was told to throw doesn't appear,
    // because it throws before it records itself.
    QStringList calls;
    bool has(const QString& call) const { return calls.contains(call); }
};

class StartupFixture : public ::testing::Test {
protected:
    // Every plugin and host step records its call; `throwing` throws instead.
    StartupSequence sequence(const QString& throwing = {}) { return sequenceOver(preferences, secureStore, throwing); }
    // The same over other preferences and secrets.
    StartupSequence sequenceOver(PreferencesStore& prefs, SecureStore& secrets, const QString& throwing = {})
    {
        // Makes one stub per name. The name and the step to fail are captured by value because the
        // stubs run long after this function has returned; only the record is reached through the
        // fixture. An empty `throwing` matches no step, so nothing fails by default.
        auto step = [this, throwing](const QString& name) {
            return [this, throwing, name] {
                if (name == throwing) throw PosError(QStringLiteral("boom"));
                record.calls << name;
            };
        };
        StartupPlugins& plugins = startupPlugins;
        plugins.backupFolder = step(QStringLiteral("backup folder"));
        plugins.posSessions = step(QStringLiteral("shifts"));
        plugins.accountingDefaults = step(QStringLiteral("accounting"));
        plugins.uomDefaults = step(QStringLiteral("units"));
        // This plugin takes an argument, so the stub is wrapped in a function that accepts and
        // ignores it. The sync timer and the theme below are wrapped the same way.
        plugins.branchServerHost = [s = step(QStringLiteral("branch host"))](const BranchServerLaunch&) { s(); };
        plugins.terminalInbox = step(QStringLiteral("inbox"));
        plugins.cloudService = step(QStringLiteral("cloud"));
        plugins.variantLinks = step(QStringLiteral("variant links"));
        // Each repair has a label of its own and a step. The recorded names, "sanitize moves" and
        // "recompute quantities", are the ones to use in the tests, not the labels.
        plugins.stockRepairs = {{QStringLiteral("sanitize"), step(QStringLiteral("sanitize moves"))},
                                {QStringLiteral("recompute"), step(QStringLiteral("recompute quantities"))}};
        AppStartup::Host host;
        host.initWindow = step(QStringLiteral("window"));
        host.showAlreadyRunning = step(QStringLiteral("already running"));
        host.startSyncTimer = [s = step(QStringLiteral("sync timer"))](const QString&) { s(); };
        host.startSnapshotTimer = step(QStringLiteral("snapshot timer"));
        // Doesn't go through the step helper, so it can't be made to throw and its record entry
        // shows plainly whether the timers were stopped.
        host.stopTimers = [this] { record.calls << QStringLiteral("timers stopped"); };
        host.applyThemeMode = [s = step(QStringLiteral("theme"))](bool) { s(); };
        host.launch = step(QStringLiteral("launch"));
        return AppStartup::build({store, settings, currency, notifications, versions, startupPlugins, prefs, secrets},
                                 host);
    }

    // The order of these members matters: the temporary folder comes first, and each service is
    // built from ones declared above it. They are destroyed in reverse, so no service outlives
    // what it refers to.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    SecureStore secureStore;
    PreferencesStore preferences{PreferencesStore::defaultFilePath(), secureStore};
    SettingsService settings{preferences};
    CurrencyFormat currency{settings};
    StartupPlugins startupPlugins;
    NotificationDatabaseService notificationStore{home.path()};
    NotificationService notifications{notificationStore};
    // The address is this machine's own, so the version check in these runs asks no outside
    // server.
    VersionCheckService versions{QStringLiteral("http://127.0.0.1:9/api/v1"), {}, 500ms};
    Record record;
};

}  // namespace

TEST_F(StartupFixture, RunsEveryStepInItsOrderAndLaunches)
{
    LogCapture log;
    const auto result = sequence().run();
    EXPECT_EQ(result.outcome, StartupSequence::Outcome::completed);
    EXPECT_EQ(record.calls, (QStringList{"window", "backup folder", "shifts", "accounting", "units", "cloud",
                                         "sync timer", "snapshot timer", "variant links", "sanitize moves",
                                         "recompute quantities", "theme", "launch"}));
    // The branch server is off by default: no host, no inbox.
    const QStringList expected{
        "🛑 MAIN STARTING - SQLite CONFIGURATION",
        "🖥️ Desktop platform detected: linux",
        "✅ Database Factory set: " + AppStartup::databaseFactory(),
        "✅ SQLite Pre-check OK: " + AppStartup::sqliteVersion(),
        "🚀 App starting...",
        "🚀 DesktopHelper initialized",
        "🚀 Backup configured",
        "Running without Firebase (linux build)",
        "🚀 Initializing POS Session service...",
        "🚀 POS Session service initialized",
        "🚀 Initializing Accounting defaults...",
        "🚀 Accounting defaults initialized",
        "🚀 Initializing UOM defaults...",
        "🚀 UOM defaults initialized",
        "🚀 Initializing notification service...",
        "🚀 Notification service initialized",
        "🚀 Checking for app updates...",
        "🚀 Version check completed",
        "🚀 Checking branch server setting...",
        "🚀 Initializing Cloud Sync Service...",
        "🚀 Cloud Sync Service initialized",
        "🚀 Startup: Running automated database repair...",
        "✅ Startup: Database repair complete.",
        "🚀 Launching MyApp...",
    };
    // The expected lines appear in this order among the others.
    const QStringList lines = log.lines();
    // The next search starts just after the line found last, so a line that is missing or comes
    // too early fails, while unlisted lines in between are allowed. The check must end the test on
    // a miss, because with -1 the next search would start again from the top.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = lines.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString();
        at = found + 1;
    }
    // The notification service is a real one and leaves no entry in the record, so its own state
    // is checked instead.
    EXPECT_TRUE(notifications.isInitialized());
}

// Each case makes one step throw. Shifts, accounting, cloud and theme end start-up, while a
// failing backup folder, units or stock repair is only logged and the app still launches. The
// three repairs form a chain: when variant links throws, the two after it are skipped.
TEST_F(StartupFixture, AThrowingStepEndsStartUpOrIsLoggedAsItsKindSays)
{
    struct Case {
        const char* throwing;
        StartupSequence::Outcome outcome;
        // The step named in the failure text is the sequence's own name, which can differ from the
        // stub's: "cloud" is reported as "cloud service" and "theme" as "theme mode".
        const char* line;    // logged for the failure
        QStringList notRun;  // later steps that did not run
        bool timersStopped;
    };
    using O = StartupSequence::Outcome;
    const Case cases[] = {
        {"backup folder",
         O::completed,
         "⚠️ The backup folder could not be made private: Exception: boom",
         {},
         false},
        {"shifts",
         O::failed,
         "❌ STARTUP FAILED: Exception: boom\n    in start-up step: shifts",
         {"accounting", "cloud", "sync timer", "launch"},
         true},
        {"accounting",
         O::failed,
         "❌ STARTUP FAILED: Exception: boom\n    in start-up step: accounting defaults",
         {"units", "launch"},
         true},
        {"units", O::completed, "⚠️ UOM defaults initialization failed: Exception: boom", {}, false},
        {"cloud",
         O::failed,
         "❌ STARTUP FAILED: Exception: boom\n    in start-up step: cloud service",
         {"sync timer", "launch"},
         true},
        {"variant links",
         O::completed,
         "❌ StartupWarning: Auto-repair failed (non-fatal): Exception: boom",
         {"sanitize moves", "recompute quantities"},
         false},
        {"sanitize moves",
         O::completed,
         "❌ StartupWarning: Auto-repair failed (non-fatal): Exception: boom",
         {"recompute quantities"},
         false},
        // After the timers started: they are stopped again.
        {"theme", O::failed, "❌ STARTUP FAILED: Exception: boom\n    in start-up step: theme mode", {"launch"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwing);
        // The cases run on one fixture, so the calls of the case before must be cleared or they
        // would count as this one's.
        record = {};
        LogCapture log;
        const auto result = sequence(QString::fromUtf8(c.throwing)).run();
        EXPECT_EQ(result.outcome, c.outcome);
        // The list is searched for a whole entry, so the failure text and the step's name after
        // the line break must be logged together as one entry.
        EXPECT_TRUE(log.lines().contains(QString::fromUtf8(c.line))) << log.lines().join('\n').toStdString();
        for (const QString& step : c.notRun) EXPECT_FALSE(record.has(step)) << step.toStdString();
        // The timers are also stopped when start-up fails before they were started, as in the
        // "shifts" case, so the host's function has to cope with timers that aren't running.
        EXPECT_EQ(record.has("timers stopped"), c.timersStopped);
        if (c.outcome == O::failed) {
            EXPECT_EQ(result.error, "Exception: boom");
        } else {
            EXPECT_TRUE(record.has("launch"));
        }
        // The units step logs its closing line even when it failed, so that line alone doesn't
        // show that the units were set up.
        if (QString::fromUtf8(c.throwing) == "units") {
            EXPECT_TRUE(log.lines().contains("🚀 UOM defaults initialized"));
        }
    }
}

TEST_F(StartupFixture, TheFirstStartGivesTheLabelPrinterTheFormerlySharedPrinterType)
{
    // Only the shared printer type is stored, which is the state in which the label type is still
    // to be copied.
    settings.setPrinterType(QStringLiteral("thermal"));
    {
        // The inner block ends this capture before the second run, so the message of the first
        // start can't be found in the log of the second.
        LogCapture log;
        EXPECT_EQ(sequence().run().outcome, StartupSequence::Outcome::completed);
        EXPECT_TRUE(log.contains("✅ Label printer type now kept apart from the receipt printer's"));
    }
    EXPECT_EQ(settings.getLabelPrinterType(), "thermal");
    // If the second start copied again, the label type would become "receipt". It stays "thermal",
    // and the message isn't logged a second time.
    settings.setPrinterType(QStringLiteral("receipt"));
    LogCapture log;
    EXPECT_EQ(sequence().run().outcome, StartupSequence::Outcome::completed);
    EXPECT_FALSE(log.contains("✅ Label printer type now kept apart from the receipt printer's"));
    EXPECT_EQ(settings.getLabelPrinterType(), "thermal");
}

// The currency a shop chose before (stored in the settings file) shows on
// the first screen, before the till or any dashboard has opened.
TEST_F(StartupFixture, StartUpReadsTheCurrencyFormat)
{
    preferences.setString(QStringLiteral("selected_country_code"), QStringLiteral("SA"));
    preferences.setString(QStringLiteral("server_currency_position"), QStringLiteral("after"));
    // Storing the settings doesn't change a format object that already exists: 5 still shows as
    // "5.00" with no symbol until start-up reads the format. Afterwards the position "after" puts
    // the symbol behind the number and a space.
    ASSERT_EQ(currency.format(5), "5.00");
    EXPECT_EQ(sequence().run().outcome, StartupSequence::Outcome::completed);
    EXPECT_EQ(currency.format(5), QStringLiteral("5.00 ") + CountriesData::findByCountryCode("SA")->currencySymbol);

    // A currency setting that cannot be read is logged; start-up goes on.
    preferences.setString(QStringLiteral("server_currency_decimals"), QStringLiteral("two"));
    LogCapture log;
    EXPECT_EQ(sequence().run().outcome, StartupSequence::Outcome::completed);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("⚠️ The currency format could not be read: ")).size() == 1);
}

TEST_F(StartupFixture, ADamagedSettingsOrSecretsFileEndsStartUpNamingItAndTouchesNothing)
{
    struct Case {
        const char* what;
        QString path;
        QByteArray text;
        QString named;
    };
    // The brackets match, so this is well-formed JSON. Only its 65000 levels of nesting make it
    // unreadable, and the loader must report that as damage rather than run out of stack.
    const QByteArray deep = "{\"auth_token\":" + QByteArray(65000, '[') + QByteArray(65000, ']') + "}";
    const std::vector<Case> cases{
        {"secrets cut off", SecureStore::defaultFilePath(), "{\"auth_token\":\"tok",
         QStringLiteral("The secure store ")},
        {"secrets nested too deep", SecureStore::defaultFilePath(), deep, QStringLiteral("The secure store ")},
        {"settings that are no object", PreferencesStore::defaultFilePath(), "[1]",
         QStringLiteral("The preferences file ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed before each case. Otherwise the damaged secrets file of one case
        // would still be there to fail the next, which is about the settings file.
        QFile::remove(SecureStore::defaultFilePath());
        QFile::remove(PreferencesStore::defaultFilePath());
        ASSERT_TRUE(TestFiles::write(c.path, c.text));
        // Loaded afresh from the files just written.
        SecureStore caseSecrets;
        PreferencesStore casePreferences(PreferencesStore::defaultFilePath(), caseSecrets);
        record = {};
        LogCapture log;
        const auto result = sequenceOver(casePreferences, caseSecrets).run();
        EXPECT_EQ(result.outcome, StartupSequence::Outcome::failed);
        // The could-not-start screen shows this text: the file and what to do.
        EXPECT_TRUE(
            result.error.startsWith(QStringLiteral("Exception: ") + c.named + c.path + QStringLiteral(" is damaged (")))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("Put back a good copy of it"))) << result.error.toStdString();
        // A damaged settings file is found in this step too, so the step's name alone doesn't tell
        // which file is meant. That is why the error text must name the path.
        EXPECT_TRUE(log.contains(QStringLiteral("in start-up step: secure store")));
        // Nothing ran that could create users or roles or write over the file.
        EXPECT_EQ(record.calls, (QStringList{"window", "timers stopped"}));
        // The bytes are compared, so even a rewrite that meant to repair the file would fail here.
        EXPECT_EQ(TestFiles::read(c.path), c.text);
    }
}

TEST_F(StartupFixture, SecretsAnOlderVersionLeftAmongTheSettingsMoveAtStartUp)
{
    // The token is planted in the settings file and the test never reads it, so only start-up
    // itself can have moved it.
    ASSERT_TRUE(
        TestFiles::write(PreferencesStore::defaultFilePath(), R"({"auth_token":"old-token","business_name":"Shop"})"));
    EXPECT_EQ(sequence().run().outcome, StartupSequence::Outcome::completed);
    EXPECT_FALSE(TestFiles::read(PreferencesStore::defaultFilePath()).contains("old-token"));
    EXPECT_TRUE(TestFiles::read(SecureStore::defaultFilePath()).contains("old-token"));
    // Both folders are readable only by this user.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask leaves only the group's and others' bits. A folder open to its owner alone gives
    // nothing, while one that the group may read and enter leaves two bits set and fails.
    EXPECT_EQ(QFile::permissions(QFileInfo(PreferencesStore::defaultFilePath()).absolutePath()) & others,
              QFileDevice::Permissions());
    // The same holds for the data folder, which is a separate check because it is not the folder
    // of the settings file.
    EXPECT_EQ(QFile::permissions(store.dataDirectoryPath()) & others, QFileDevice::Permissions());
}

TEST_F(StartupFixture, BranchServerStartsWithItsSettingAndAFailedHostStartsNoInbox)
{
    settings.setBranchServerEnabled(true);
    settings.setBranchServerPort(8181);
    // Declared outside the block because the plugin set below writes to it during the run.
    BranchServerLaunch seen;
    {
        LogCapture log;
        auto seq = sequence();
        // Set after building, since building puts the recording stub in this place. It still takes
        // effect, because the sequence looks up the plugin when it runs.
        startupPlugins.branchServerHost = [&](const BranchServerLaunch& launch) { seen = launch; };
        EXPECT_EQ(seq.run().outcome, StartupSequence::Outcome::completed);
        EXPECT_TRUE(record.has("inbox"));
        EXPECT_TRUE(log.contains("🚀 Branch server running on port 8181"));
        EXPECT_EQ(seen.port, 8181);
        EXPECT_EQ(seen.dataDirectory, store.dataDirectoryPath());
        EXPECT_EQ(seen.appVersion, "dev");
        // The test sets no branch id, so start-up must come up with one itself before it starts
        // the server.
        EXPECT_FALSE(seen.branchId.isEmpty());
    }
    record = {};
    LogCapture log;
    // Building again replaces the plugin set above by a stub, this time one that throws. The inbox
    // depends on a running host and is left out, but the app launches all the same.
    EXPECT_EQ(sequence("branch host").run().outcome, StartupSequence::Outcome::completed);
    EXPECT_FALSE(record.has("inbox"));
    EXPECT_TRUE(log.contains("⚠️ Branch server failed to start: Exception: boom"));
    EXPECT_TRUE(record.has("launch"));
}

// The data folder's start-up repairs (the first start on a year of data
// builds its kept indexes: minutes) run while the window's events are
// handled; what they throw still stops the start-up with its own message.
TEST_F(StartupFixture, TheDataFoldersRepairsRunWhileTheWindowsEventsAreHandled)
{
    // Atomic because the repair may run on another thread than the event that sets it.
    std::atomic<bool> handled = false;
    std::atomic<bool> seenDuringTheRepair = false;
    // The repair waits up to five seconds for an event to be handled. If it ran on the window's
    // thread with no events served, the event could never arrive, the wait would run out and the
    // flag would stay false.
    SimpleDatabaseService::registerStartupRepair(950, "slowRepairForTheTest", [&](SimpleDatabaseService&) {
        QElapsedTimer waited;
        waited.start();
        while (!handled && waited.elapsed() < 5000) std::this_thread::sleep_for(5ms);
        seenDuringTheRepair = handled.load();
    });
    // Repairs are registered for the whole process, not for one service. Left in place, this one
    // would run in later tests and write to variables that no longer exist.
    const auto unregister = qScopeGuard([] { SimpleDatabaseService::unregisterStartupRepair("slowRepairForTheTest"); });
    // The zero delay only queues the event. It fires when events are next handled, which in this
    // test can happen only inside run().
    QTimer::singleShot(0, [&] { handled = true; });
    EXPECT_EQ(sequence().run().outcome, StartupSequence::Outcome::completed);
    EXPECT_TRUE(seenDuringTheRepair);
}

TEST_F(StartupFixture, ARepairThatThrowsStopsTheStartWithItsOwnMessage)
{
    SimpleDatabaseService::registerStartupRepair(950, "failingRepairForTheTest", [](SimpleDatabaseService&) {
        throw PosError(QStringLiteral("the stored orders could not be read"));
    });
    // Removed even when a check fails, so that this repair can't stop the start-up of the tests
    // that follow.
    const auto unregister =
        qScopeGuard([] { SimpleDatabaseService::unregisterStartupRepair("failingRepairForTheTest"); });
    LogCapture log;
    const auto result = sequence().run();
    EXPECT_EQ(result.outcome, StartupSequence::Outcome::failed);
    // The message may have other text around it, but the repair's own words must reach the user.
    EXPECT_TRUE(result.error.contains(QStringLiteral("the stored orders could not be read")))
        << result.error.toStdString();
    EXPECT_FALSE(record.has("launch"));
}

TEST_F(StartupFixture, ASecondProcessHoldingTheDataFolderLeavesOnlyTheAlreadyRunningScreen)
{
    // The folder must exist before the helper process can take its lock in it.
    QDir().mkpath(home.dataDir());
    HelperProcess first(QStringLiteral("instance_lock_helper"), {home.dataDir(), QStringLiteral("hold")});
    // Waits until the helper reports that it owns the folder. Starting earlier would be a race
    // that this process could win.
    ASSERT_EQ(first.readLine(), QStringLiteral("owner"));

    LogCapture log;
    const auto result = sequence().run();
    EXPECT_EQ(result.outcome, StartupSequence::Outcome::stopped);
    // Only the window is prepared before the lock is tested. No timer had started, and this path
    // doesn't stop any either.
    EXPECT_EQ(record.calls, (QStringList{"window", "already running"}));
    EXPECT_TRUE(log.lines().contains("⛔ Another instance owns the data directory — refusing to start."));
    EXPECT_FALSE(notifications.isInitialized());
    // The refused start must not have created or opened a database in a folder that another
    // process is using.
    EXPECT_FALSE(QFile::exists(home.dataDir() + "/tesk_core.db"));
    // The helper is ended only after all checks, so it holds the lock throughout the run. Its exit
    // code shows that it finished normally.
    EXPECT_EQ(first.finish(), 0);
}
