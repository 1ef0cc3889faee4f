/*
 * Checks the order of the periodic cloud tasks and how their failures are kept apart. The fixture
 * installs tasks that record their calls or throw on demand, and each test then triggers a tick, a
 * reconnect or a manual sync and compares the recorded calls and the log. No task error may escape
 * to the caller.
 */
#include "core/shell/periodic_work.h"
#include "core/common/pos_error.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

namespace {

class PeriodicWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PeriodicWork::Tasks tasks;
        tasks.syncTick = [this](const QString& version) { run("sync " + version, "sync"); };
        tasks.financialSnapshot = [this] { run("financial", "financial"); };
        tasks.outboxDelivery = [this](const QString& token) { run("outbox [" + token + "]", "outbox"); };
        tasks.stockSnapshot = [this] { run("stock", "stock"); };
        // The tasks are static state and hold this fixture's address, so TearDown has to replace
        // them before the object is gone.
        PeriodicWork::setTasks(tasks);
    }
    void TearDown() override { PeriodicWork::setTasks({}); }

    // Throws before recording, so calls lists only the tasks that got through; a failed one shows
    // up in the log alone.
    void run(const QString& call, const QString& name)
    {
        if (failing.contains(name)) throw PosError(name + " down");
        calls << call;
    }

    TestGraph<SettingsServices> graph;
    SettingsService& settings = graph.settings;
    QStringList failing;
    QStringList calls;
};

}  // namespace

TEST_F(PeriodicWorkTest, SnapshotTickHalvesFailSeparately)
{
    settings.setAuthToken("tok");
    failing = {"financial"};
    LogCapture log;
    PeriodicWork::snapshotTick(settings);
    // The snapshot and the outbox delivery share one half, so the failed snapshot also stops the
    // delivery. The stock snapshot is the other half and still runs.
    EXPECT_EQ(calls, QStringList{"stock"});
    EXPECT_TRUE(log.lines().contains("⏱ Periodic sync: emitting snapshot + flushing outbox..."));
    EXPECT_TRUE(log.lines().contains("⏱ Periodic sync error: Exception: financial down"));

    calls.clear();
    failing = {"stock"};
    LogCapture second;
    PeriodicWork::snapshotTick(settings);
    EXPECT_EQ(calls, (QStringList{"financial", "outbox [tok]"}));
    EXPECT_TRUE(second.lines().contains("⏱ Cloud stock snapshot error: Exception: stock down"));
}

TEST_F(PeriodicWorkTest, SyncTickAndReconnectLogAndSwallowTheirFailures)
{
    failing = {"sync"};
    LogCapture log;
    PeriodicWork::syncTick("1.0.0");
    EXPECT_TRUE(log.lines().contains("⏱ Cloud sync tick error: Exception: sync down"));

    // Losing the connection does nothing; its return delivers, then syncs.
    failing = {"outbox"};
    PeriodicWork::onConnectionStatus(false, "1.0.0", settings);
    EXPECT_TRUE(calls.isEmpty());
    PeriodicWork::onConnectionStatus(true, "1.0.0", settings);
    // The outbox is tried first and fails, yet the sync still runs with the version it was given.
    EXPECT_EQ(calls, QStringList{"sync 1.0.0"});
    EXPECT_TRUE(log.lines().contains("❌ Error flushing outbox on reconnect: Exception: outbox down"));
    failing = {"sync"};
    calls.clear();
    PeriodicWork::onConnectionStatus(true, "1.0.0", settings);
    // No token is stored in this test, and on reconnect the outbox is still called, with an empty
    // one. The brackets make that visible.
    EXPECT_EQ(calls, QStringList{"outbox []"});
    EXPECT_TRUE(log.lines().contains("❌ Error running cloud sync tick on reconnect: Exception: sync down"));
}

// The manual sync of a till that is not enrolled: the snapshot, then the
// delivery only with a stored token; a failed snapshot still delivers.
TEST_F(PeriodicWorkTest, SyncNowEmitsTheSnapshotThenDeliversOnlyWithAToken)
{
    // Without a stored token the delivery is left out altogether, unlike on reconnect.
    PeriodicWork::syncNow(settings);
    EXPECT_EQ(calls, QStringList{"financial"});

    settings.setAuthToken("tok");
    calls.clear();
    failing = {"financial"};
    LogCapture log;
    PeriodicWork::syncNow(settings);
    EXPECT_EQ(calls, QStringList{"outbox [tok]"});
    EXPECT_TRUE(log.lines().contains("❌ Sync now: snapshot error: Exception: financial down"));

    calls.clear();
    failing = {"outbox"};
    PeriodicWork::syncNow(settings);
    EXPECT_EQ(calls, QStringList{"financial"});
    EXPECT_TRUE(log.lines().contains("❌ Sync now: outbox error: Exception: outbox down"));
}
