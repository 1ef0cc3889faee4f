/*
 * Checks the barrier that keeps table operations out while the data folder of a store is swapped
 * for a restored one. The barrier is an object returned by beginRestore and lasts as long as its
 * scope. Inside it the store is closed, the folders are renamed and the store is opened again,
 * while operations on other threads wait and afterwards see the new data. The tests also cover a
 * restore that throws, one that cannot start because a write is running, and a second attempt by
 * the same thread. A listener in the fixture records each phase.
 */
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "support/held_write.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using Phase = SimpleDatabaseService::RestorePhase;

namespace {

std::vector<Json> rows(int count)
{
    std::vector<Json> list;
    for (int i = 1; i <= count; ++i) list.push_back(Json{{"id", i}});
    return list;
}

struct RestoreBarrierTest : ::testing::Test {
    TempDataFolder home;
    QString folder = home.dataDir();
    std::unique_ptr<SimpleDatabaseService> store = std::make_unique<SimpleDatabaseService>(folder);
    std::vector<std::pair<Phase, bool>> heard;  // phase, barrier still up
    // Declared after heard and store because the callback uses both. Asking restoreRunning inside
    // the callback records whether the barrier was up at that very moment.
    int listener = store->addRestoreListener([this](Phase p) { heard.emplace_back(p, store->restoreRunning()); });

    // A data folder written by another store, holding `count` customers.
    QString otherFolder(const TempDataFolder& otherHome, int count) const
    {
        // The other store is destroyed on return, so it no longer uses the folder when the test
        // renames it. The caller owns otherHome and must keep it alive until then.
        SimpleDatabaseService other(otherHome.dataDir());
        other.writeTable("customers", rows(count));
        return otherHome.dataDir();
    }
};

TEST_F(RestoreBarrierTest, OperationsOfOtherThreadsWaitAndThenSeeTheRestoredData)
{
    TempDataFolder otherHome;
    const QString restored = otherFolder(otherHome, 3);
    store->writeTable("customers", rows(1));
    const QString branch = store->branch().branchId();

    // Declared outside the barrier's scope: the futures of std::async wait for their threads when
    // destroyed, so on an early return the barrier has to fall first or those threads would never
    // finish.
    std::vector<std::future<std::vector<Json>>> reads;
    const auto issue = [&](auto op) { reads.push_back(std::async(std::launch::async, op)); };
    {
        auto barrier = store->beginRestore();
        EXPECT_EQ(heard, (std::vector<std::pair<Phase, bool>>{{Phase::Started, true}}));
        // Issued while the store is still open, then while it is closed (they
        // would initialise it again on a half-swapped folder).
        issue([&] { return store->readTable("customers"); });
        // Makes sure the first read is already waiting before the store is closed, so both
        // situations are really tested.
        ASSERT_TRUE(store->waitUntilHeldBack(1, 10s));
        store->prepareForRestore();
        issue([&] {
            (void)store->readTable("partners");
            return store->readTable("customers");
        });
        issue([&] {
            store->updateTable("customers", [](std::vector<Json> r) { return r; });
            return store->readTable("customers");
        });
        issue([&] {
            store->initialize();
            return store->readTable("customers");
        });
        // Each task stops at its first store call, so four are held: the read from before the
        // closing and the three issued after it.
        ASSERT_TRUE(store->waitUntilHeldBack(reads.size(), 10s));

        // The live folder moves aside first, because the restored one needs its name.
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".pre_restore_1")));
        ASSERT_TRUE(QDir().rename(restored, folder));
        for (auto& read : reads) EXPECT_EQ(read.wait_for(0s), std::future_status::timeout);
        // Runs while the barrier is still up, so the waiting operations are let go only onto a
        // store opened on the new folder.
        store->reinitializeAfterRestore();
    }
    for (auto& read : reads) {
        ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(read.get(), rows(3));
    }
    // The restored folder was written by another store, yet this store must keep its own branch
    // id.
    EXPECT_EQ(store->branch().branchId(), branch);
    EXPECT_EQ(heard, (std::vector<std::pair<Phase, bool>>{{Phase::Started, true}, {Phase::Ended, false}}));
}

TEST_F(RestoreBarrierTest, AnExceptionInsideTheRestoreLiftsTheBarrier)
{
    store->writeTable("customers", rows(2));
    std::future<std::vector<Json>> read;
    try {
        auto barrier = store->beginRestore();
        read = std::async(std::launch::async, [&] { return store->readTable("customers"); });
        ASSERT_TRUE(store->waitUntilHeldBack(1, 10s));
        store->prepareForRestore();
        // Leaves after the store was closed and without reinitializeAfterRestore. The waiting read
        // must still get its two rows, so lifting the barrier has to leave the store usable.
        throw std::runtime_error("rename failed");
    } catch (const std::runtime_error&) {}
    EXPECT_FALSE(store->restoreRunning());
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(read.get(), rows(2));
    EXPECT_EQ(heard.back(), std::make_pair(Phase::Ended, false));
}

TEST_F(RestoreBarrierTest, RunningOperationsFinishFirstOrTheRestoreDoesNotStart)
{
    store->writeTable("customers", rows(1));
    {
        HeldWrite held(*store, "customers");
        try {
            // With no time to wait, the held write makes this fail at once. The failed start must
            // leave no barrier and tell no listener, and reads still work beside the held write.
            auto barrier = store->beginRestore(0ms);
            FAIL() << "a running write must stop the restore";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(),
                         "The restore cannot start; nothing was changed: a table operation of another task did not "
                         "finish within 0 seconds");
        }
        EXPECT_FALSE(store->restoreRunning());
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(store->readTable("customers"), rows(1));

        // With time to spare the barrier waits for the write to end.
        auto restore = std::async(std::launch::async, [&] {
            auto barrier = store->beginRestore();
            return store->writeLocks().queued("customers");
        });
        // The barrier goes up on the other thread before beginRestore returns, so the test polls
        // for it. It then stays up while that call waits for the held write.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!store->restoreRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_TRUE(store->restoreRunning());
        EXPECT_EQ(restore.wait_for(0s), std::future_status::timeout);
        held.release();
        ASSERT_EQ(restore.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(restore.get(), 0u);
    }
    // Only the second attempt is heard; the refused one left no Started without an Ended.
    EXPECT_EQ(heard, (std::vector<std::pair<Phase, bool>>{{Phase::Started, true}, {Phase::Ended, false}}));
}

TEST_F(RestoreBarrierTest, TheRestoringThreadCannotRaiseItTwiceOrFromInsideAnOperation)
{
    {
        auto barrier = store->beginRestore();
        // The second call has to throw instead of waiting for its own thread, and its failure must
        // not take down the first barrier.
        EXPECT_THROW((void)store->beginRestore(), std::exception);
        EXPECT_TRUE(store->restoreRunning());
    }
    // Here beginRestore would wait for the very update it is called from, which cannot end before
    // it returns, so it must throw.
    EXPECT_THROW(store->updateTable("customers",
                                    [&](std::vector<Json> r) {
                                        (void)store->beginRestore();
                                        return r;
                                    }),
                 std::exception);
    EXPECT_FALSE(store->restoreRunning());
    store->removeRestoreListener(listener);
    {
        auto barrier = store->beginRestore();
    }
    // Both entries come from the first block: the failed attempts added none, and the last restore
    // ran after the listener was removed.
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
