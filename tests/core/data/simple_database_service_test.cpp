/*
 * Tests a table store that keeps records in SQLite, mirrors tables to JSON files in the data
 * folder and takes timed snapshots of some of them. The fixture supplies a temporary folder, a
 * store that opens itself at the first table call, and a clock that stands still until a test
 * moves it. Writers queue on a lock per table and the mirror files follow later, so a check on a
 * file's content has to flush the mirrors first. The later tests close the store, swap folders
 * beneath it or run a second process, then check which records, ids and lock files remain.
 */
#include "core/data/simple_database_service.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/import_decision.h"
#include "core/data/table_mirror.h"
#include "support/held_write.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Timestamps expected below are derived from this moment: a snapshot taken now is named
// 20250131_140509, and one taken 15 minutes later 20250131_142009.
const QDateTime kStart(QDate(2025, 1, 31), QTime(14, 5, 9));

// Turns the PosError that branch() throws while no context is set into false. Any other exception
// passes through, so a different failure is not mistaken for a missing context.
bool knowsItsBranch(const SimpleDatabaseService& store)
{
    try {
        (void)store.branch();
        return true;
    } catch (const PosError&) {
        return false;
    }
}

// The member order matters: the store is built from folder, and folder from home. Destruction runs
// the other way, so the store is gone before its temporary folder is.
struct StoreTest : ::testing::Test {
    TempDataFolder home;
    QString folder = home.dataDir();
    // Held by pointer so that a test can destroy the store early and open another one on the same
    // folder.
    std::unique_ptr<SimpleDatabaseService> store = std::make_unique<SimpleDatabaseService>(folder);

    void SetUp() override { Clock::setFixed(kStart); }
    void TearDown() override { Clock::reset(); }

    // Counts from kStart, not from the previous call: at(20) followed by at(21) moves the clock by
    // one minute.
    void at(qint64 minutes) const { Clock::setFixed(kStart.addSecs(minutes * 60)); }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // A file of the data folder once every mirror has caught up with its table.
    QByteArray fileText(const QString& name) const
    {
        store->flushMirrors();
        // The marker keeps a file that is absent apart from one that exists but is empty.
        return QFileInfo::exists(path(name)) ? TestFiles::read(path(name)) : QByteArray("<missing>");
    }
    // Parsing with exceptions off yields a discarded value for bad text. That equals no list, so a
    // damaged mirror shows up as a failed comparison instead of an exception.
    Json fileJson(const QString& name) const { return Json::parse(fileText(name).toStdString(), nullptr, false); }
    QStringList snapshotNames(const std::string& table) const
    {
        QStringList names;
        for (const auto& info : store->listTableVersions(table)) names << info.fileName();
        return names;
    }
};

// Ids start at firstId but names start at 0 whatever the id: orders(3, 10) gives ids 10, 11 and 12
// named "Order 0" to "Order 2". With the same firstId, a shorter list is the beginning of a longer
// one.
std::vector<Json> orders(int count, int firstId = 1)
{
    std::vector<Json> list;
    for (int i = 0; i < count; ++i) list.push_back(Json{{"id", firstId + i}, {"name", "Order " + std::to_string(i)}});
    return list;
}

// Resets the initialisation hooks when a test ends.
struct HookReset {
    std::vector<std::string> repairs;
    // The hooks are static, so they would outlive the test and run for the next store that
    // initialises, calling lambdas whose captured locals no longer exist.
    ~HookReset()
    {
        SimpleDatabaseService::setImportDecision({});
        for (const auto& name : repairs) SimpleDatabaseService::unregisterStartupRepair(name);
    }
};

}  // namespace

// The import record, the branch id and the lock file must all come from one initialize() on an
// empty folder. The id in the branch context has to equal the stored one, and analytics_cache gets
// an empty mirror although the test wrote no such table.
TEST_F(StoreTest, FirstInitialisationRecordsFreshInstallAndIdentity)
{
    LogCapture log;
    store->initialize();
    ASSERT_TRUE(store->isInitialized());
    EXPECT_FALSE(store->anotherInstanceRunning());
    EXPECT_EQ(store->dataDirectoryPath(), folder);
    EXPECT_TRUE(log.contains(QStringLiteral("Database initialized at: ") + folder));

    AppDatabase& db = store->appDb();
    EXPECT_EQ(db.getMigrationState(QStringLiteral("json_migration_completed_at")), Time::toLocalIso(kStart));
    EXPECT_EQ(db.getMigrationState(QStringLiteral("json_migration_clean")), QStringLiteral("fresh_install"));
    EXPECT_EQ(store->branch().branchId(), db.getMigrationState(QStringLiteral("branch_id")));
    EXPECT_EQ(fileText(QStringLiteral("analytics_cache.json")), QByteArray("[]"));
    EXPECT_EQ(fileText(QStringLiteral(".vaxel_pos.lock")), QByteArray::number(static_cast<qint64>(::getpid())));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("tesk_core.db"))));

    // A later start keeps the first start's record.
    store.reset();
    // The clock now reads 15:05:09, so a second start that wrote the record anew would no longer
    // match kStart.
    at(60);
    SimpleDatabaseService again(folder);
    again.initialize();
    EXPECT_EQ(again.appDb().getMigrationState(QStringLiteral("json_migration_completed_at")), Time::toLocalIso(kStart));
}

// One unreadable file holds back the whole start, even though customers.json is fine. The import
// is not marked as done, so the next table call tries it again from the files as they then are.
TEST_F(StoreTest, LegacyJsonTablesAreImportedOnceAndAnUnreadableOneStopsTheStart)
{
    // The store has not been used yet, so the test makes the folder itself before it puts files
    // there.
    QDir().mkpath(folder);
    auto put = [&](const char* name, const QByteArray& text) {
        ASSERT_TRUE(TestFiles::write(path(QString::fromLatin1(name)), text));
    };
    put("customers.json", R"([{"id":1,"name":"Ann"},{"id":2,"name":"Bob"}])");
    // Blank text is no JSON list. For a legacy table it counts as unreadable, not as an empty
    // table, because taking it as empty could hide lost orders.
    put("pos_orders.json", "   ");

    LogCapture log;
    try {
        store->initialize();
        FAIL() << "an unreadable legacy table stops the start";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("JSON → SQLite migration could not read table(s) pos_orders and no recovery copy")))
            << e.what();
    }
    EXPECT_FALSE(store->isInitialized());
    EXPECT_TRUE(log.contains(QStringLiteral("Error initializing database: JSON → SQLite migration")));

    // Mending the file is enough: readTable() below starts the initialisation again, with no
    // explicit call to initialize().
    put("pos_orders.json", R"([{"id":7}])");
    EXPECT_EQ(store->readTable("pos_orders"), (std::vector<Json>{Json{{"id", 7}}}));
    // Two rows and not four: the failed first attempt must not leave customers behind that the
    // second one then doubles.
    EXPECT_EQ(store->readTable("customers").size(), 2u);
    EXPECT_EQ(store->appDb().getMigrationState(QStringLiteral("json_migration_clean")), QStringLiteral("true"));
}

// Fixes the order of a start: the import decision, then the branch context, then the repairs by
// ascending number, then the analytics_cache mirror. Both repairs write through the store while it
// is still initialising. Since calls holds three entries, those writes did not set off a second
// round.
TEST_F(StoreTest, HooksRunInTheirPlacesAndUseTheStore)
{
    HookReset reset{{"test-second", "test-first"}};
    std::vector<std::string> calls;
    SimpleDatabaseService::setImportDecision([&](SimpleDatabaseService& s) {
        calls.push_back(knowsItsBranch(s) ? "import after context" : "import");
        // Sets the completion mark but leaves json_migration_clean out, so the last check can tell
        // this decision from the built-in one.
        s.appDb().setMigrationState(QStringLiteral("json_migration_completed_at"), QStringLiteral("x"));
    });
    // Registered first but numbered 20, so it has to run after the repair numbered 10. It appends
    // to the list that one writes, which makes the final table ids 1 and 2.
    SimpleDatabaseService::registerStartupRepair(20, "test-second", [&](SimpleDatabaseService& s) {
        calls.push_back("second");
        s.updateTable("customers", [](std::vector<Json> r) {
            r.push_back(Json{{"id", 2}});
            return r;
        });
    });
    SimpleDatabaseService::registerStartupRepair(10, "test-first", [&](SimpleDatabaseService& s) {
        calls.push_back(knowsItsBranch(s) ? "first" : "first without context");
        EXPECT_FALSE(s.hasMirror("analytics_cache"));
        s.writeTable("customers", {Json{{"id", 1}}});
    });
    store->initialize();
    EXPECT_EQ(calls, (std::vector<std::string>{"import", "first", "second"}));
    EXPECT_EQ(store->readTable("customers"), (std::vector<Json>{Json{{"id", 1}}, Json{{"id", 2}}}));
    EXPECT_TRUE(store->hasMirror("analytics_cache"));
    // The built-in decision did not run.
    EXPECT_FALSE(store->appDb().getMigrationState(QStringLiteral("json_migration_clean")));
}

// The exception must reach the caller of readTable() with its own text and leave the store
// uninitialised, so that a later call starts over instead of working on a half-opened store.
TEST_F(StoreTest, FailedInitialisationIsLoggedAndRetriedByTheNextCall)
{
    HookReset reset;
    int runs = 0;
    SimpleDatabaseService::setImportDecision([&](SimpleDatabaseService& s) {
        if (++runs == 1) throw std::runtime_error("JSON import refused");
        // From the second run on, the hook hands over to the regular import, so the retry can
        // finish normally.
        ImportDecision::run(s.dataDirectoryPath(), s.appDb());
    });
    LogCapture log;
    try {
        store->readTable("customers");
        FAIL() << "the initialisation should fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "JSON import refused");
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Error initializing database: JSON import refused")));
    EXPECT_FALSE(store->isInitialized());

    EXPECT_TRUE(store->readTable("customers").empty());
    EXPECT_TRUE(store->isInitialized());
    // One failed run plus one successful run. A store that remembered the failure would have
    // stopped at 1.
    EXPECT_EQ(runs, 2);
}

// Lines up two writers behind a held lock so that their order is certain, then checks that the
// table ends with the later list.
TEST_F(StoreTest, QueuedWritesEndInCallOrderWithBakHoldingTheFirst)
{
    const auto first = orders(2);
    const auto second = orders(3, 10);
    // Gives the mirror a first content, id 100, so that the later mirror writes have something to
    // move into the .bak.
    store->writeTable("customers", orders(1, 100));

    HeldWrite held(*store, "customers");
    auto w1 = std::async(std::launch::async, [&] { store->writeTable("customers", first); });
    // The count includes the holder: 1 for the held lock, 2 once the first writer waits, 3 once
    // the second does. Waiting for 2 before starting the second writer is what fixes their order,
    // as threads may otherwise arrive in either one.
    ASSERT_TRUE(store->writeLocks().waitUntilQueued("customers", 2, 10s));
    auto w2 = std::async(std::launch::async, [&] { store->writeTable("customers", second); });
    ASSERT_TRUE(store->writeLocks().waitUntilQueued("customers", 3, 10s));
    held.release();
    ASSERT_EQ(w1.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(w2.wait_for(10s), std::future_status::ready);
    // get() rethrows whatever the writer threw. wait_for() reports ready for a failed writer too,
    // so on its own it would not show the failure.
    w1.get();
    w2.get();

    EXPECT_EQ(store->readTable("customers"), second);
    EXPECT_EQ(fileJson(QStringLiteral("customers.json")), Json(second));
    // The copy is the mirror before its last write: the first list, or, when
    // both writes came while the writer paused and became one mirror write,
    // the list before them; or the second list itself, when the writer read
    // the table after both writes for the first one's mirror and then wrote
    // it again for the second's. Never a mixture or a cut-off list.
    const Json bak = fileJson(QStringLiteral("customers.json.bak"));
    EXPECT_TRUE(bak == Json(first) || bak == Json(orders(1, 100)) || bak == Json(second)) << bak.dump();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("customers.json.tmp"))));
    // Zero means that the holder and both writers have left the queue.
    EXPECT_EQ(store->writeLocks().queued("customers"), 0u);
}

TEST_F(StoreTest, FailedReplaceReleasesTheLockForTheNextWriter)
{
    const std::vector<Json> before{Json{{"id", 1}, {"token_hash", "a"}}};
    // Both records carry token_hash "x", which this table refuses. The clash appears only within
    // the new list, so the write has to undo its own work to bring the old row back.
    const std::vector<Json> clash{Json{{"id", 1}, {"token_hash", "x"}}, Json{{"id", 2}, {"token_hash", "x"}}};
    const std::vector<Json> after{Json{{"id", 3}, {"token_hash", "b"}}};
    store->writeTable("api_clients", before);
    const QByteArray mirrorBefore = fileText(QStringLiteral("api_clients.json"));

    // Alone: the table and its mirror stay as they were.
    EXPECT_THROW(store->writeTable("api_clients", clash), std::exception);
    EXPECT_EQ(store->readTable("api_clients"), before);
    EXPECT_EQ(fileText(QStringLiteral("api_clients.json")), mirrorBefore);
    // A .bak appears with the second mirror write. Its absence shows that the refused write did
    // not touch the mirror, not even to write the same content again.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("api_clients.json.bak"))));

    // Queued: the writer behind the failing one runs normally.
    HeldWrite held(*store, "api_clients");
    // The exception stays in the future until get(), so the failing writer can finish its turn in
    // the queue without disturbing the test thread.
    auto failing = std::async(std::launch::async, [&] { store->writeTable("api_clients", clash); });
    ASSERT_TRUE(store->writeLocks().waitUntilQueued("api_clients", 2, 10s));
    auto next = std::async(std::launch::async, [&] { store->writeTable("api_clients", after); });
    ASSERT_TRUE(store->writeLocks().waitUntilQueued("api_clients", 3, 10s));
    held.release();
    ASSERT_EQ(failing.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(next.wait_for(10s), std::future_status::ready);
    EXPECT_THROW(failing.get(), std::exception);
    next.get();
    EXPECT_EQ(store->readTable("api_clients"), after);
    EXPECT_EQ(fileJson(QStringLiteral("api_clients.json")), Json(after));
}

// The change receives the current list and returns the list to store. Whatever it throws reaches
// the caller, and the table then keeps its former content.
TEST_F(StoreTest, UpdateTableWritesTheChangedListAndNothingWhenTheChangeFails)
{
    store->writeTable("pos_orders", orders(2));
    store->updateTable("pos_orders", [](std::vector<Json> records) {
        records[1]["state"] = "paid";
        records.push_back(Json{{"id", 3}});
        return records;
    });
    auto stored = store->readTable("pos_orders");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1]["state"], "paid");
    EXPECT_EQ(fileJson(QStringLiteral("pos_orders.json")), Json(stored));

    EXPECT_THROW(store->updateTable("pos_orders",
                                    [](std::vector<Json>) -> std::vector<Json> { throw std::runtime_error("no"); }),
                 std::runtime_error);
    // Asking again for the lock it holds is refused instead of waiting forever.
    EXPECT_THROW(store->updateTable("pos_orders",
                                    [&](std::vector<Json> records) {
                                        store->writeTable("pos_orders", {});
                                        return records;
                                    }),
                 std::exception);
    EXPECT_EQ(store->readTable("pos_orders"), stored);
    // Neither failed update may leave its place in the queue behind. The empty write that follows
    // would otherwise have to wait for a lock nobody gives back.
    EXPECT_EQ(store->writeLocks().queued("pos_orders"), 0u);
    store->writeTable("pos_orders", {});
    EXPECT_TRUE(store->readTable("pos_orders").empty());
}

// Here the list is changed in place and the returned bool decides. On false the edits are dropped,
// so clearing the records in the first call has no effect on the table.
TEST_F(StoreTest, UpdateTableIfWritesOnlyWhenTheChangeAsksForIt)
{
    store->writeTable("customers", orders(2));
    store->writeTable("customers", orders(2));  // leaves a .bak
    // The mirrors must be finished before the .bak is removed, or a write still pending could put
    // it back. Once it is gone, a new .bak would give away a mirror write that should not have
    // happened.
    store->flushMirrors();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("customers.json.bak"))));

    EXPECT_FALSE(store->updateTableIf("customers", [](std::vector<Json>& records) {
        records.clear();
        return false;
    }));
    EXPECT_EQ(store->readTable("customers"), orders(2));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("customers.json.bak"))));

    // An exception counts as no change: the table still holds the two orders, and the call after
    // it gets the lock.
    EXPECT_THROW(store->updateTableIf("customers", [](std::vector<Json>&) -> bool { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(store->readTable("customers"), orders(2));

    EXPECT_TRUE(store->updateTableIf("customers", [](std::vector<Json>& records) {
        records.push_back(Json{{"id", 3}});
        return true;
    }));
    std::vector<Json> expected = orders(2);
    expected.push_back(Json{{"id", 3}});
    EXPECT_EQ(store->readTable("customers"), expected);
    EXPECT_EQ(fileJson(QStringLiteral("customers.json")), Json(expected));
    EXPECT_EQ(store->writeLocks().queued("customers"), 0u);
}

// The lock stays held during both reads, one from another thread and one from the test's own, so a
// read that needed the write lock could not return. Both must see the last stored list.
TEST_F(StoreTest, ReadersDoNotWaitForAWriter)
{
    store->writeTable("customers", orders(2));
    HeldWrite held(*store, "customers");
    auto read = std::async(std::launch::async, [&] { return store->readTable("customers"); });
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(read.get(), orders(2));
    EXPECT_EQ(store->readTable("customers"), orders(2));
}

// appDb() gives the same connection on repeated calls from one thread and a different one on
// another thread. What one connection commits has to be visible to the other.
TEST_F(StoreTest, EachThreadHasItsOwnConnection)
{
    store->writeTable("customers", orders(1));
    AppDatabase* mine = &store->appDb();
    EXPECT_EQ(&store->appDb(), mine);
    auto other = std::async(std::launch::async, [&] {
        AppDatabase* theirs = &store->appDb();
        store->writeTable("customers", orders(2));
        return std::make_pair(theirs, store->readTable("customers"));
    });
    ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
    const auto [theirs, seen] = other.get();
    // Only the addresses are compared. The other thread may have ended by now, so its connection
    // must not be used here.
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(seen, orders(2));
    EXPECT_EQ(store->readTable("customers"), orders(2));
}

// A thread's connection is closed by a hook that ends with the thread; a
// destructor that runs after it (a later one of the thread's, or, on the main
// thread, one of the program's statics: a store a static holds flushes its
// mirrors as it goes) may still use the store.
TEST_F(StoreTest, AThreadMayUseTheStoreAfterItsConnectionWasClosed)
{
    store->writeTable("customers", orders(3));
    struct ReadsAtThreadEnd {
        SimpleDatabaseService* store = nullptr;
        std::promise<std::size_t>* read = nullptr;
        ~ReadsAtThreadEnd()
        {
            // An exception leaving a destructor would end the program, so it is passed on through
            // the promise and reappears at done.get() in the test.
            try {
                store->writeTable("products", orders(1));
                read->set_value(store->readTable("customers").size());
            } catch (...) {
                read->set_exception(std::current_exception());
            }
        }
    };
    for (int thread = 0; thread < 3; ++thread) {
        std::promise<std::size_t> read;
        std::thread([&] {
            // Made before the thread's first store call, so ended after the hook that call makes.
            thread_local ReadsAtThreadEnd atEnd;
            // The object is created empty when its declaration is reached, so the pointers are
            // filled in afterwards. Both targets outlive the thread, because join() returns after
            // its thread_local destructors have run.
            atEnd.store = store.get();
            atEnd.read = &read;
            EXPECT_EQ(store->readTable("customers").size(), 3u);
        }).join();
        auto done = read.get_future();
        ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(done.get(), 3u);
    }
    // Every round replaces products with the same single order, so one order is left after three
    // threads, not three.
    EXPECT_EQ(store->readTable("products"), orders(1));
}

TEST_F(StoreTest, MirrorIsTheCompactListAndBakTheOneBefore)
{
    // The non-ASCII name, the fraction, the null and the nested array check that the mirror is
    // exactly what dump() writes, without indentation. Comparing text instead of parsed values
    // makes spacing and number format count.
    const std::vector<Json> first{Json{{"id", 1}, {"name", "Café ☕"}, {"price", 1.5}, {"qty", 2}}};
    const std::vector<Json> second{Json{{"id", 2}, {"name", nullptr}, {"tags", Json::array({"a"})}}};
    store->writeTable("customers", first);
    EXPECT_EQ(fileText(QStringLiteral("customers.json")), QByteArray::fromStdString(Json(first).dump()));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("customers.json.bak"))));
    // The first mirror is certain to be on disk here, because fileText() flushed it. Two writes
    // without a flush between them may be merged into one mirror write, and the .bak would then
    // not hold the first list.
    store->writeTable("customers", second);
    EXPECT_EQ(fileText(QStringLiteral("customers.json")), QByteArray::fromStdString(Json(second).dump()));
    EXPECT_EQ(fileText(QStringLiteral("customers.json.bak")), QByteArray::fromStdString(Json(first).dump()));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("customers.json.tmp"))));
    // Only the five money and stock tables keep snapshots.
    EXPECT_TRUE(store->listTableVersions("customers").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("versions"))));
}

// The table in SQLite is what counts. A mirror that cannot be written leaves a warning in the log,
// but the write itself succeeds and does not throw.
TEST_F(StoreTest, FailedMirrorIsLoggedAndTheWriteStillCounts)
{
    store->writeTable("pos_orders", orders(1));
    const QStringList before = snapshotNames("pos_orders");
    // A folder in the mirror's place refuses the rename.
    QFile::remove(path(QStringLiteral("pos_orders.json")));
    QDir().mkpath(path(QStringLiteral("pos_orders.json/blocked")));
    // Half an hour later a snapshot would be due, so an unchanged list of snapshots is the result
    // of the failed mirror and not of the interval.
    at(30);
    LogCapture log;
    store->writeTable("pos_orders", orders(2));
    store->flushMirrors();
    EXPECT_EQ(store->readTable("pos_orders"), orders(2));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ JSON mirror failed for \"pos_orders\": ")));
    EXPECT_EQ(snapshotNames("pos_orders"), before);
}

// Snapshots fall at 0, 15, 30 and so on up to 165 minutes, twelve in all. Keeping ten drops those
// of 14:05:09 and 14:20:09, so the oldest left is 14:35:09 and the newest 16:50:09.
TEST_F(StoreTest, SnapshotsAtMostEveryFifteenMinutesAndTenKept)
{
    store->writeTable("pos_orders", orders(1));
    EXPECT_EQ(snapshotNames("pos_orders"), QStringList{QStringLiteral("pos_orders.20250131_140509.json")});
    at(5);
    store->writeTable("pos_orders", orders(2));
    EXPECT_EQ(snapshotNames("pos_orders").size(), 1);
    // Exactly 15 minutes after the first snapshot is enough for the next one, whereas 5 minutes
    // were not.
    at(15);
    store->writeTable("pos_orders", orders(3));
    EXPECT_EQ(snapshotNames("pos_orders").first(), QStringLiteral("pos_orders.20250131_142009.json"));

    for (int i = 2; i < 12; ++i) {
        at(15 * i);
        store->writeTable("pos_orders", orders(i + 2));
        // Settles this round's snapshot before the clock moves on; otherwise it could carry the
        // next round's time.
        store->flushMirrors();
    }
    const QFileInfoList kept = store->listTableVersions("pos_orders");
    ASSERT_EQ(kept.size(), 10);
    EXPECT_EQ(kept.first().fileName(), QStringLiteral("pos_orders.20250131_165009.json"));
    EXPECT_EQ(kept.last().fileName(), QStringLiteral("pos_orders.20250131_143509.json"));
    // The newest snapshot is a copy of the mirror it was taken from.
    EXPECT_EQ(Json::parse(TestFiles::read(kept.first().absoluteFilePath()).toStdString()), Json(orders(13)));
}

// An emptied table is stored and mirrored as usual, but it gets no snapshot while the newest one
// holds records. Repeated empty writes could otherwise push out the copies that are still worth
// restoring.
TEST_F(StoreTest, EmptyWriteNeverEvictsASnapshotHoldingRecords)
{
    store->writeTable("payments", orders(3));
    // The interval has passed, so the missing snapshot is due to the empty list alone.
    at(30);
    LogCapture log;
    store->writeTable("payments", {});
    EXPECT_TRUE(store->readTable("payments").empty());
    EXPECT_EQ(fileText(QStringLiteral("payments.json")), QByteArray("[]"));
    EXPECT_TRUE(log.contains(
        QStringLiteral("⚠️ Skipping \"payments\" snapshot: 0 rows would evict a snapshot holding 3 rows")));
    EXPECT_EQ(snapshotNames("payments"), QStringList{QStringLiteral("payments.20250131_140509.json")});

    // When the newest snapshot is empty itself, the normal rules apply.
    store->writeTable("journal_entries", {});
    at(45);
    store->writeTable("journal_entries", {});
    store->flushMirrors();
    // Only 5 minutes after the snapshot of 14:50:09, so the interval applies again and the list
    // stays at two.
    at(50);
    store->writeTable("journal_entries", {});
    EXPECT_EQ(snapshotNames("journal_entries"), (QStringList{QStringLiteral("journal_entries.20250131_145009.json"),
                                                             QStringLiteral("journal_entries.20250131_143509.json")}));
}

TEST_F(StoreTest, SnapshotRecordCount)
{
    struct Case {
        const char* text;
        // No value means that the text is not a readable list, which is different from a list with
        // 0 records.
        std::optional<long long> count;
    };
    // Only the outermost elements count, whatever their kind: [{"a":[1,2]},{}] gives 2. Empty and
    // blank text give 0, while an object, a bare number and a cut-off list give no count.
    const std::vector<Case> cases{
        {"", 0},    {"  \n", 0}, {"[]", 0},  {"[{\"a\":[1,2]},{}]", 2}, {"[1,\"x\",null]", 3},
        {"{}", {}}, {"[1,", {}}, {"42", {}}, {"not json", {}},
    };
    QDir().mkpath(folder);
    for (const auto& c : cases) {
        ASSERT_TRUE(TestFiles::write(path(QStringLiteral("count.json")), c.text));
        EXPECT_EQ(TableMirror::countRecords(path(QStringLiteral("count.json"))), c.count) << c.text;
    }
}

// The table name must be followed directly by the dot. payment_methods, payment_reconciliations
// and paymentsX begin much the same and carry later dates, so a looser match would put them at the
// head of the list.
TEST_F(StoreTest, VersionsOfATableAreItsOwnNewestFirst)
{
    store->initialize();
    const QString versions = path(QStringLiteral("versions"));
    QDir().mkpath(versions + QStringLiteral("/payments.20250103_000000.json"));  // a folder is no snapshot
    for (const char* name :
         {"payments.20250101_000000.json", "payments.20250102_000000.json", "payment_methods.20250104_000000.json",
          "payment_reconciliations.20250105_000000.json", "paymentsX.20250106_000000.json"}) {
        ASSERT_TRUE(TestFiles::write(versions + QLatin1Char('/') + QString::fromLatin1(name), {}));
    }
    EXPECT_EQ(snapshotNames("payments"), (QStringList{QStringLiteral("payments.20250102_000000.json"),
                                                      QStringLiteral("payments.20250101_000000.json")}));
}

// A restore returns the number of rows it put back and renews the mirror as well. A source that is
// missing or unusable must be refused before the table changes.
TEST_F(StoreTest, RestoreTableVersion)
{
    store->writeTable("pos_orders", orders(2));
    const QString snapshot = store->listTableVersions("pos_orders").first().absoluteFilePath();
    at(20);
    store->writeTable("pos_orders", orders(5));

    const QString missing = path(QStringLiteral("versions/pos_orders.19990101_000000.json"));
    try {
        store->restoreTableVersion("pos_orders", missing);
        FAIL() << "a missing snapshot cannot be restored";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Snapshot not found: ") + missing);
    }
    const QString notRecords = path(QStringLiteral("not_records.json"));
    // Valid JSON, but the second element is a number and not a record. The whole file is refused,
    // and the one good record is not taken over.
    ASSERT_TRUE(TestFiles::write(notRecords, "[{\"id\":1}, 2]"));
    EXPECT_THROW(store->restoreTableVersion("pos_orders", notRecords), std::exception);
    EXPECT_EQ(store->readTable("pos_orders"), orders(5));

    LogCapture log;
    EXPECT_EQ(store->restoreTableVersion("pos_orders", snapshot), 2u);
    EXPECT_EQ(store->readTable("pos_orders"), orders(2));
    EXPECT_EQ(fileJson(QStringLiteral("pos_orders.json")), Json(orders(2)));
    EXPECT_TRUE(
        log.contains(QStringLiteral("✅ Restored \"pos_orders\" from ") + snapshot + QStringLiteral(" (2 rows)")));
}

TEST_F(StoreTest, RestoreKeepsWhatItReplacesAsASnapshotWhateverTheInterval)
{
    store->writeTable("pos_orders", orders(2));
    const QString older = store->listTableVersions("pos_orders").first().absoluteFilePath();
    at(20);
    store->writeTable("pos_orders", orders(5));
    store->flushMirrors();  // a snapshot is stamped when its mirror is written
    at(21);                 // the next snapshot is not due for another 14 minutes
    store->writeTable("pos_orders", orders(7));
    // One snapshot from minute 0 and one from minute 20. The seven orders written at minute 21 are
    // therefore in no snapshot until the restore makes one.
    ASSERT_EQ(store->listTableVersions("pos_orders").size(), 2);

    EXPECT_EQ(store->restoreTableVersion("pos_orders", older), 2u);
    const QFileInfoList listed = store->listTableVersions("pos_orders");
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed.first().fileName(), QStringLiteral("pos_orders.20250131_142609.json"));

    // The copy holds the seven orders that were replaced, and puts them back.
    EXPECT_EQ(store->restoreTableVersion("pos_orders", listed.first().absoluteFilePath()), 7u);
    EXPECT_EQ(store->readTable("pos_orders"), orders(7));
    // A second copy in the same second keeps the first.
    const QStringList names = snapshotNames("pos_orders");
    ASSERT_EQ(names.size(), 4);
    // The copy with the suffix _2 counts as the newer one and is listed first. It holds the two
    // orders that the second restore replaced.
    EXPECT_EQ(names.first(), QStringLiteral("pos_orders.20250131_142609_2.json"));
    EXPECT_EQ(fileJson(QStringLiteral("versions/pos_orders.20250131_142609_2.json")), Json(orders(2)));
}

TEST_F(StoreTest, RestoreIsRefusedWhenItsRecoveryCopyCannotBeMade)
{
    store->writeTable("pos_orders", orders(2));
    const QString kept = path(QStringLiteral("kept.json"));
    // Copied out of the versions folder, which is removed below. The source stays readable, so the
    // recovery copy is the one thing that can fail.
    ASSERT_TRUE(QFile::copy(store->listTableVersions("pos_orders").first().absoluteFilePath(), kept));
    at(1);
    store->writeTable("pos_orders", orders(5));
    // Lets pending mirror work finish before the versions folder is replaced by a file.
    store->flushMirrors();
    // A file stands where the snapshots' folder belongs: no copy can be made.
    const QString versions = path(QStringLiteral("versions"));
    ASSERT_TRUE(QDir(versions).removeRecursively());
    ASSERT_TRUE(TestFiles::write(versions, "not a folder"));
    try {
        store->restoreTableVersion("pos_orders", kept);
        ADD_FAILURE() << "the restore went ahead without a recovery copy";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Could not keep a recovery copy of \"pos_orders\": ")))
            << e.what();
    }
    EXPECT_EQ(store->readTable("pos_orders"), orders(5));
    EXPECT_EQ(fileJson(QStringLiteral("pos_orders.json")), Json(orders(5)));
}

TEST_F(StoreTest, RestoreOfAnotherTillsFilesKeepsThisTillsIds)
{
    // The restored folder holds another till's mirrors, once alone (as a
    // backup brings them: the core database is rebuilt by the import) and
    // once with that till's core database and its ids.
    for (const bool withDatabase : {false, true}) {
        SCOPED_TRACE(withDatabase ? "with the other till's database" : "mirrors only");
        TempDataFolder otherHome;
        const QString otherFolder = otherHome.dataDir();
        QString otherBranch;
        {
            // The inner block closes this store before its files are removed or its folder is
            // renamed.
            SimpleDatabaseService other(otherFolder);
            other.writeTable("customers", orders(4));
            otherBranch = other.branch().branchId();
        }
        if (!withDatabase) {
            // The trailing * also catches the files SQLite may keep beside a database, such as
            // -wal and -shm.
            for (const QString& f : QDir(otherFolder).entryList({QStringLiteral("tesk_core.db*")}, QDir::Files)) {
                QFile::remove(otherFolder + QLatin1Char('/') + f);
            }
        }
        store->writeTable("customers", orders(1));
        // A copy, because prepareForRestore() drops the store's context and the ids are still
        // needed for the comparison.
        const BranchContext mine = store->branch();
        ASSERT_NE(mine.branchId(), otherBranch);

        // Closes the store before the folder is renamed beneath it. Until the restore is complete
        // there must be no table call, since that would open the store again.
        store->prepareForRestore();
        EXPECT_FALSE(store->isInitialized());
        EXPECT_FALSE(knowsItsBranch(*store));
        const QString aside =
            folder + (withDatabase ? QStringLiteral(".pre_restore_2") : QStringLiteral(".pre_restore_1"));
        ASSERT_TRUE(QDir().rename(folder, aside));
        ASSERT_TRUE(QDir().rename(otherFolder, folder));

        store->reinitializeAfterRestore();
        ASSERT_TRUE(store->isInitialized());
        EXPECT_EQ(store->readTable("customers"), orders(4));
        // Without the other database, this shows that the rebuilt one did not get new ids; with
        // it, that the other till's stored ids were overwritten. The context and the database must
        // agree afterwards.
        EXPECT_EQ(store->appDb().getMigrationState(QStringLiteral("branch_id")), mine.branchId());
        EXPECT_EQ(store->appDb().getMigrationState(QStringLiteral("terminal_id")), mine.terminalId());
        EXPECT_EQ(store->branch().branchId(), mine.branchId());
        EXPECT_EQ(store->branch().terminalId(), mine.terminalId());

        // Put this till's own folder back for the next round.
        store->prepareForRestore();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().rename(aside, folder));
    }
}

TEST_F(StoreTest, EveryStoreKeepsTheIdsOfItsOwnFolder)
{
    // Two data folders open in one process: the one opened later does not
    // change the ids the first stamps its records with.
    store->initialize();
    // Taken by value before the second store opens, so a later change to the first store's ids
    // would show.
    const BranchContext mine = store->branch();
    TempDataFolder otherHome;
    SimpleDatabaseService other(otherHome.dataDir());
    other.initialize();
    EXPECT_NE(other.branch().terminalId(), mine.terminalId());
    EXPECT_EQ(store->branch().terminalId(), mine.terminalId());
    EXPECT_EQ(store->branch().branchId(), store->appDb().getMigrationState(QStringLiteral("branch_id")));
    EXPECT_EQ(other.branch().branchId(), other.appDb().getMigrationState(QStringLiteral("branch_id")));
}

// Closing for a restore is not final: the next table call opens the same folder again and finds
// the same records and the same branch id.
TEST_F(StoreTest, TableOperationAfterPrepareForRestoreOpensTheStoreAgain)
{
    store->writeTable("customers", orders(1));
    const QString branch = store->branch().branchId();
    store->prepareForRestore();
    EXPECT_EQ(store->readTable("customers"), orders(1));
    EXPECT_TRUE(store->isInitialized());
    EXPECT_EQ(store->branch().branchId(), branch);
}

// A second start is no exception: initialize() returns normally, reports the other instance and
// leaves the store closed. Table calls do throw, and neither path may create the database file.
TEST_F(StoreTest, AnotherLiveProcessKeepsTheStoreClosed)
{
    QDir().mkpath(folder);
    HelperProcess other(QStringLiteral("instance_lock_helper"), {folder, QStringLiteral("hold")});
    // The helper prints this word before the store is started, so the lock is sure to be taken by
    // then.
    ASSERT_EQ(other.readLine(), QStringLiteral("owner"));

    store->initialize();
    EXPECT_TRUE(store->anotherInstanceRunning());
    EXPECT_FALSE(store->isInitialized());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tesk_core.db"))));
    EXPECT_EQ(fileText(QStringLiteral(".vaxel_pos.lock")), QByteArray::number(other.pid()));
    try {
        store->readTable("customers");
        FAIL() << "no database is open";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("another running copy"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tesk_core.db"))));

    ASSERT_EQ(other.finish(), 0);
    // The refusal is not remembered. Once the helper has ended, the same store object takes the
    // lock and opens.
    store->initialize();
    EXPECT_FALSE(store->anotherInstanceRunning());
    EXPECT_TRUE(store->isInitialized());
}

// A table name becomes part of a file name, so empty names, dot names and names with either kind
// of slash are refused for reading as well as writing. A mirror for "../escape" would land beside
// the data folder.
TEST_F(StoreTest, TableNamesThatWouldLeaveTheDataFolderAreRefused)
{
    for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b"}) {
        EXPECT_THROW(store->writeTable(name, orders(1)), std::exception) << name;
        EXPECT_THROW(store->readTable(name), std::exception) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("escape.json"))));
    // A well-formed name that nobody has written to is no error and reads as an empty list.
    EXPECT_TRUE(store->readTable("unknown_table").empty());
}
