#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_read_transaction.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"
#include "support/held_write.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct MirrorsBehindTest : ::testing::Test {
    TempDataFolder home;
    QString folder = home.dataDir();
    std::unique_ptr<SimpleDatabaseService> store = std::make_unique<SimpleDatabaseService>(folder);

    void TearDown() override { store.reset(); }

    // The mirror as the file holds it now, without waiting for the writer.
    Json mirrorNow(const std::string& table) const { return TestFiles::mirror(folder, table); }
    // The mirror once every stale one is written.
    Json flushedMirror(const std::string& table) const
    {
        store->flushMirrors();
        return mirrorNow(table);
    }
    Json rows(const std::string& table) const { return Json(store->readTable(table)); }
    std::vector<QString> staleMarks(AppDatabase& db) const
    {
        std::vector<QString> keys;
        for (const auto& [key, value] : db.migrationStateEntries()) {
            if (key.startsWith(QStringLiteral("mirror_stale:"))) keys.push_back(key);
        }
        return keys;
    }
};

Json order(long long id) { return Json{{"id", id}, {"name", "Order " + std::to_string(id)}, {"state", "draft"}}; }

// Whether the condition came true before the time-out, looked at every few milliseconds.
bool becomesTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

Json pagedOrder(long long id) { return Json{{"id", id}, {"name", "Order " + std::to_string(id)}, {"state", "draft"}}; }

std::vector<Json> pagedOrders(long long count, long long firstId = 1)
{
    std::vector<Json> list;
    for (long long i = 0; i < count; ++i) list.push_back(pagedOrder(firstId + i));
    return list;
}

// The files of a table's pages by name, with the inode each stands for: a
// page written anew is a new file.
std::map<QString, ino_t> pageFiles(const QString& folder, const std::string& table)
{
    std::map<QString, ino_t> files;
    for (const QString& file : TableMirror(folder).files(table)) {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) == 0) files[QFileInfo(file).fileName()] = info.st_ino;
    }
    return files;
}

}  // namespace

TEST_F(MirrorsBehindTest, AWriteReturnsBeforeItsMirrorAndTheWriterCatchesUp)
{
    store->setMirrorMinimumPause(1h);
    // The first write of a table leaves its mirror at once.
    store->appendRecords("pos_orders", {order(1)});
    EXPECT_FALSE(store->isMirrorStale("pos_orders"));
    EXPECT_EQ(mirrorNow("pos_orders"), rows("pos_orders"));

    // Later ones mark it stale; the writer waits out its pause.
    store->appendRecords("pos_orders", {order(2)});
    EXPECT_TRUE(store->mergeRecord("pos_orders", 1, Json{{"state", "paid"}}));
    EXPECT_TRUE(store->isMirrorStale("pos_orders"));
    EXPECT_EQ(mirrorNow("pos_orders"), Json::array({order(1)}));
    EXPECT_FALSE(store->waitForMirrors(0ms));

    // After the pause one mirror write takes in the whole burst.
    store->setMirrorMinimumPause(1ms);
    ASSERT_TRUE(store->waitForMirrors(10s));
    EXPECT_FALSE(store->isMirrorStale("pos_orders"));
    EXPECT_EQ(mirrorNow("pos_orders"), rows("pos_orders"));
    EXPECT_TRUE(staleMarks(store->appDb()).empty());
}

TEST_F(MirrorsBehindTest, MirrorsAreWrittenAtOnceBeforeARestoreAndAtACleanEnd)
{
    struct Case {
        const char* what;
        std::function<void(MirrorsBehindTest&)> step;
    };
    const std::vector<Case> cases{
        {"flush", [](MirrorsBehindTest& t) { t.store->flushMirrors(); }},
        {"listing the snapshots", [](MirrorsBehindTest& t) { (void)t.store->listTableVersions("pos_orders"); }},
        {"prepareForRestore", [](MirrorsBehindTest& t) { t.store->prepareForRestore(); }},
        {"the store's end", [](MirrorsBehindTest& t) { t.store.reset(); }},
    };
    long long next = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!store) store = std::make_unique<SimpleDatabaseService>(folder);
        store->setMirrorMinimumPause(1h);
        store->appendRecords("pos_orders", {order(next++)});
        store->appendRecords("pos_orders", {order(next++)});
        const Json expected = rows("pos_orders");
        ASSERT_NE(mirrorNow("pos_orders"), expected);
        c.step(*this);
        EXPECT_EQ(mirrorNow("pos_orders"), expected);
        if (store) {
            EXPECT_FALSE(store->isMirrorStale("pos_orders"));
        }
    }
}

TEST_F(MirrorsBehindTest, MarksLeftByARunThatEndedWithoutItsMirrorsAreWrittenAtTheNextStart)
{
    store->setMirrorMinimumPause(1h);
    store->writeTable("customers", {order(1)});
    store->writeTable("customers", {order(1), order(2)});
    store->appendRecords("pos_orders", {order(1)});
    store->appendRecords("pos_orders", {order(2)});
    // The marks are committed with the rows.
    EXPECT_EQ(staleMarks(store->appDb()).size(), 2u);
    store.reset();

    // What a run that ended before its writer got to them leaves: rows ahead
    // of the files, and their marks.
    {
        const auto db = AppDatabase::open(folder);
        SqliteRecordRepository(*db, manifestFor("pos_orders")).append({order(3)});
        SqliteRecordRepository(*db, manifestFor("customers")).append({order(3)});
        db->setMigrationState(QStringLiteral("mirror_stale:pos_orders"), QStringLiteral("1"));
        db->setMigrationState(QStringLiteral("mirror_stale:customers"), QStringLiteral("2"));
    }
    store = std::make_unique<SimpleDatabaseService>(folder);
    store->initialize();
    EXPECT_EQ(mirrorNow("pos_orders"), Json::array({order(1), order(2), order(3)}));
    EXPECT_EQ(mirrorNow("customers"), Json::array({order(1), order(2), order(3)}));
    EXPECT_TRUE(staleMarks(store->appDb()).empty());
}

// A mirror by pages replaces each page whole: a writer killed at any moment,
// in the middle of a page too, leaves every page a whole JSON array of the
// records it held, and the next start brings the pages up to date.
TEST_F(MirrorsBehindTest, AWriterKilledAmidItsPagesLeavesEveryPageWholeAndTheNextStartCatchesUp)
{
    store.reset();
    // A table large enough to be mirrored by pages, its mirror left to the
    // first helper's start.
    std::vector<Json> large;
    for (long long i = 0; i < TableMirror::kPagedFrom + 500; ++i) large.push_back(order(900000 + i));
    {
        const auto db = AppDatabase::open(folder);
        db->ensureTable("pos_orders");
        SqliteRecordRepository(*db, manifestFor("pos_orders")).append(large);
        db->setMigrationState(QStringLiteral("mirror_stale:pos_orders"), QStringLiteral("1"));
    }
    const auto storedRows = [&] {
        const auto db = AppDatabase::open(folder);
        return Json(SqliteRecordRepository(*db, manifestFor("pos_orders")).readAll());
    };
    std::mt19937 random(23);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The helper's writer follows its appends with no pause of its own.
        HelperProcess helper(QStringLiteral("store_append_helper"),
                             {folder, QStringLiteral("pos_orders"), QString::number(1 + round * 100000),
                              QStringLiteral("100000"), QStringLiteral("0")});
        const int wanted = std::uniform_int_distribution<int>(20, 200)(random);
        for (int i = 0; i < wanted; ++i) ASSERT_FALSE(helper.readLine().isEmpty()) << "the helper stopped answering";
        ASSERT_TRUE(helper.kill());
        ASSERT_TRUE(TableMirror(folder).byPages("pos_orders"));
        const Json left = mirrorNow("pos_orders");
        ASSERT_TRUE(left.is_array()) << "a page was left cut short";
        const Json stored = storedRows();
        ASSERT_LE(left.size(), stored.size());
        // The records before the last page the writer touched stand as stored.
        EXPECT_EQ(Json(std::vector<Json>(left.begin(), left.begin() + static_cast<long>(large.size()))),
                  Json(std::vector<Json>(stored.begin(), stored.begin() + static_cast<long>(large.size()))));
    }
    SimpleDatabaseService next(folder);
    next.initialize();
    EXPECT_EQ(mirrorNow("pos_orders"), storedRows());
}

TEST_F(MirrorsBehindTest, AKilledWriterLosesNoAcknowledgedRecordAndTheNextStartCatchesUp)
{
    store.reset();
    std::mt19937 random(18);
    std::vector<long long> acknowledged;
    Json storedAtKill;  // the rows the last killed helper left
    // The rows as the database holds them, read without claiming the folder.
    const auto storedRows = [&] {
        const auto db = AppDatabase::open(folder);
        return Json(SqliteRecordRepository(*db, manifestFor("pos_orders")).readAll());
    };
    constexpr int kRounds = 3;
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round == kRounds) {
            // The last start is the program's own.
            SimpleDatabaseService next(folder);
            next.initialize();
            EXPECT_EQ(mirrorNow("pos_orders"), storedAtKill);
            EXPECT_TRUE(staleMarks(next.appDb()).empty());
            break;
        }
        HelperProcess helper(
            QStringLiteral("store_append_helper"),
            {folder, QStringLiteral("pos_orders"), QString::number(1 + round * 100000), QStringLiteral("100000")});
        const int wanted = std::uniform_int_distribution<int>(5, 60)(random);
        for (int i = 0; i < wanted; ++i) {
            const QString line = helper.readLine();
            ASSERT_FALSE(line.isEmpty()) << "the helper stopped answering";
            acknowledged.push_back(line.toLongLong());
            // Its start brought the mirror the killed one left behind up to
            // date; its own first append may have reached the mirror since.
            if (i == 0 && round > 0) {
                const Json mirror = mirrorNow("pos_orders");
                ASSERT_TRUE(mirror.is_array());
                ASSERT_GE(mirror.size(), storedAtKill.size());
                EXPECT_EQ(Json(std::vector<Json>(mirror.begin(), mirror.begin() + storedAtKill.size())), storedAtKill);
            }
        }
        ASSERT_TRUE(helper.kill());

        storedAtKill = storedRows();
        std::vector<long long> ids;
        for (const Json& r : storedAtKill) ids.push_back(r["id"].get<long long>());
        for (long long id : acknowledged) {
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " was lost";
        }
        EXPECT_NE(mirrorNow("pos_orders"), storedAtKill);
    }
}

TEST_F(MirrorsBehindTest, ReadersNeverSeeHalfACallOrHalfAUnit)
{
    store->writeTable("pos_orders", {});
    store->writeTable("payments", {});
    constexpr int kRounds = 60;
    constexpr int kBatch = 7;
    std::atomic<bool> done{false};
    auto writer = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            std::vector<Json> batch;
            for (int j = 0; j < kBatch; ++j) batch.push_back(order(i * kBatch + j + 1));
            store->appendRecords("pos_orders", batch);
            store->inUnit({"pos_orders", "payments"}, [&](StoreUnit& unit) {
                unit.table("payments").append(Json{{"id", i + 1}});
                unit.table("pos_orders").merge(i * kBatch + 1, Json{{"state", "paid"}});
            });
        }
        done = true;
    });
    int reads = 0;
    while (!done.load() || reads == 0) {
        ++reads;
        EXPECT_EQ(store->countRecords("pos_orders") % kBatch, 0u);
        store->withDatabase([&](AppDatabase& db) {
            // One moment of both tables: the unit's two changes are both there or neither.
            SqliteReadTransaction read(db.sql());
            SqliteRecordRepository orders(db, manifestFor("pos_orders"));
            SqliteRecordRepository payments(db, manifestFor("payments"));
            EXPECT_EQ(orders.count("state", "paid"), payments.count());
            read.end();
        });
        if (reads > 100000) break;
    }
    ASSERT_EQ(writer.wait_for(60s), std::future_status::ready);
    writer.get();
    EXPECT_EQ(store->countRecords("payments"), static_cast<std::size_t>(kRounds));
}

TEST_F(MirrorsBehindTest, RowLevelWritersOfOneTableRunInCallOrder)
{
    store->appendRecords("pos_orders", {order(1)});
    HeldWrite held(*store, "pos_orders");
    auto a = std::async(std::launch::async, [&] { store->appendRecords("pos_orders", {order(2)}); });
    ASSERT_TRUE(store->writeLocks().waitUntilQueued("pos_orders", 2, 10s));
    auto b = std::async(std::launch::async, [&] { store->mergeRecord("pos_orders", 2, Json{{"state", "paid"}}); });
    ASSERT_TRUE(store->writeLocks().waitUntilQueued("pos_orders", 3, 10s));
    held.release();
    ASSERT_EQ(a.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(b.wait_for(10s), std::future_status::ready);
    a.get();
    b.get();
    // The merge found the record that the append queued before it had stored.
    EXPECT_EQ(store->findRecord("pos_orders", 2).value()["state"], "paid");
    store->flushMirrors();
    EXPECT_EQ(mirrorNow("pos_orders"), rows("pos_orders"));
}

TEST_F(MirrorsBehindTest, AMirrorWaitsOutAnotherConnectionsWriteLockAndIsNeverGivenUp)
{
    store->appendRecords("pos_orders", {order(1)});
    store->setMirrorMinimumPause(1h);
    store->appendRecords("pos_orders", {order(2)});
    ASSERT_TRUE(store->isMirrorStale("pos_orders"));

    // Another connection takes the write lock, as a long write of many rows does.
    SqliteDatabase other = SqliteDatabase::openPlain(folder + "/" + AppDatabase::kFileName);
    other.exec("BEGIN IMMEDIATE");
    LogCapture log;
    const auto failures = [&log] {
        return log.lines().filter(QStringLiteral("JSON mirror failed for \"pos_orders\"")).size();
    };
    store->setMirrorMinimumPause(1ms);
    // Tried, failed, kept pending and tried again.
    ASSERT_TRUE(becomesTrue([&] { return failures() >= 2; }, 20s));
    EXPECT_TRUE(log.contains(QStringLiteral("(kept pending, tried again in")));
    EXPECT_TRUE(store->isMirrorStale("pos_orders"));
    EXPECT_EQ(staleMarks(store->appDb()).size(), 1u);

    other.exec("ROLLBACK");
    ASSERT_TRUE(store->waitForMirrors(30s));
    EXPECT_EQ(mirrorNow("pos_orders"), rows("pos_orders"));
    EXPECT_TRUE(staleMarks(store->appDb()).empty());
}

// A change to a large table that grows with business rewrites the pages it
// touched, whatever the table's size: one record appended and one changed
// write two pages, at six thousand records as at thirty thousand, for the
// sales as for the vendor bills.
TEST_F(MirrorsBehindTest, AChangeRewritesThePagesItTouchedWhateverTheTablesSize)
{
    store->setMirrorMinimumPause(std::chrono::hours(1));
    for (const char* const table : {"pos_orders", "purchase_orders"}) {
        for (const long long size : {6000LL, 30000LL}) {
            SCOPED_TRACE(std::string(table) + " " + std::to_string(size));
            const long long first = size == 6000 ? 1 : 100001;
            store->writeTable(table, pagedOrders(size, first));
            ASSERT_EQ(flushedMirror(table), rows(table));
            ASSERT_TRUE(TableMirror(folder).byPages(table));
            EXPECT_FALSE(QFileInfo::exists(TableMirror(folder).mirrorPath(table)));
            const auto before = pageFiles(folder, table);

            store->appendRecords(table, {pagedOrder(first + size)});
            ASSERT_TRUE(store->mergeRecord(table, first + 2500, Json{{"state", "paid"}}));
            EXPECT_EQ(flushedMirror(table), rows(table));
            const auto after = pageFiles(folder, table);
            std::vector<QString> rewritten;
            qint64 bytes = 0;
            for (const auto& [name, inode] : after) {
                const auto was = before.find(name);
                if (was != before.end() && was->second == inode) continue;
                rewritten.push_back(name);
                bytes += QFileInfo(TableMirror(folder).pagesPath(table) + "/" + name).size();
            }
            EXPECT_EQ(rewritten.size(), 2u);
            EXPECT_LE(bytes,
                      2 * TableMirror::kPageRows * static_cast<qint64>(pagedOrder(first + size).dump().size() + 1));
        }
    }
}

// A data folder from before, its large table mirrored in one file, keeps
// that file as its mirror until the table's next write, which puts the
// pages in its place; a store started without its database imports the
// pages; a piece left from a cut-off page write is passed over. So for the
// orders, mirrored by pages before, as for the vendor bills, whose earlier
// program kept them in one file whatever their number.
TEST_F(MirrorsBehindTest, AWholeMirrorOfBeforeGivesWayToPagesThatAFreshDatabaseImports)
{
    for (const char* const name : {"pos_orders", "purchase_orders"}) {
        const std::string table = name;
        SCOPED_TRACE(table);
        const TableMirror mirrors(folder);
        const QString file = mirrors.mirrorPath(table);
        if (!store) store = std::make_unique<SimpleDatabaseService>(folder);
        store->writeTable(table, pagedOrders(5000));
        store->flushMirrors();
        store.reset();
        {
            // The folder as an older program left it: one file, no pages, no marks.
            const auto db = AppDatabase::open(folder);
            const std::string marks = TableMirror::pageMarksTable(table);
            db->sql().exec("DROP TABLE \"" + marks + "\"");
            for (const char* event : {"insert", "update", "delete"})
                db->sql().exec("DROP TRIGGER \"" + marks + "_" + event + "\"");
            const Json all = TestFiles::mirror(folder, table);
            ASSERT_EQ(all.size(), 5000u);
            ASSERT_TRUE(QDir(mirrors.pagesPath(table)).removeRecursively());
            ASSERT_TRUE(TestFiles::write(file, QByteArray::fromStdString(all.dump())));
            ASSERT_TRUE(TestFiles::write(file + ".bak", "[]"));
        }
        store = std::make_unique<SimpleDatabaseService>(folder);
        store->initialize();
        EXPECT_EQ(TestFiles::mirror(folder, table), rows(table));
        EXPECT_EQ(*mirrors.recordCount(table), 5000);

        store->appendRecords(table, {pagedOrder(5001)});
        EXPECT_EQ(flushedMirror(table), rows(table));
        EXPECT_TRUE(mirrors.byPages(table));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(QFileInfo::exists(file + ".bak"));
        EXPECT_EQ(*mirrors.recordCount(table), 5001);

        const Json stored = rows(table);
        store.reset();
        ASSERT_TRUE(TestFiles::write(mirrors.pagesPath(table) + "/00000002.json.tmp", "[{\"id\":"));
        ASSERT_TRUE(QFile::remove(folder + "/" + AppDatabase::kFileName));
        store = std::make_unique<SimpleDatabaseService>(folder);
        store->initialize();
        EXPECT_EQ(rows(table), stored);
        store.reset();
    }
}
