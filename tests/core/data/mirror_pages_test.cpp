#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/table_mirror.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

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

struct MirrorPagesTest : ::testing::Test {
    TempDataFolder home;
    QString folder = home.dataDir();
    std::unique_ptr<SimpleDatabaseService> store = std::make_unique<SimpleDatabaseService>(folder);

    void TearDown() override
    {
        store.reset();
    }
    Json mirror(const std::string& table) const
    {
        store->flushMirrors();
        return TestFiles::mirror(folder, table);
    }
    Json rows(const std::string& table) const { return Json(store->readTable(table)); }
};

}  // namespace

// A change to a large table rewrites the pages it touched, whatever the
// table's size: one record appended and one changed write two pages, at
// six thousand records as at thirty thousand.
TEST_F(MirrorPagesTest, AChangeRewritesThePagesItTouchedWhateverTheTablesSize)
{
    store->setMirrorMinimumPause(std::chrono::hours(1));
    for (const long long size : {6000LL, 30000LL}) {
        SCOPED_TRACE(size);
        const long long first = size == 6000 ? 1 : 100001;
        store->writeTable("pos_orders", pagedOrders(size, first));
        ASSERT_EQ(mirror("pos_orders"), rows("pos_orders"));
        ASSERT_TRUE(TableMirror(folder).byPages("pos_orders"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/pos_orders.json"));
        const auto before = pageFiles(folder, "pos_orders");

        store->appendRecords("pos_orders", {pagedOrder(first + size)});
        ASSERT_TRUE(store->mergeRecord("pos_orders", first + 2500, Json{{"state", "paid"}}));
        EXPECT_EQ(mirror("pos_orders"), rows("pos_orders"));
        const auto after = pageFiles(folder, "pos_orders");
        std::vector<QString> rewritten;
        qint64 bytes = 0;
        for (const auto& [name, inode] : after) {
            const auto was = before.find(name);
            if (was != before.end() && was->second == inode) continue;
            rewritten.push_back(name);
            bytes += QFileInfo(TableMirror(folder).pagesPath("pos_orders") + "/" + name).size();
        }
        EXPECT_EQ(rewritten.size(), 2u);
        EXPECT_LE(bytes, 2 * TableMirror::kPageRows * static_cast<qint64>(pagedOrder(first + size).dump().size() + 1));
    }
}

// A data folder from before, its large table mirrored in one file, keeps
// that file as its mirror until the table's next write, which puts the
// pages in its place; a store started without its database imports the
// pages; a piece left from a cut-off page write is passed over.
TEST_F(MirrorPagesTest, AWholeMirrorOfBeforeGivesWayToPagesThatAFreshDatabaseImports)
{
    store->writeTable("pos_orders", pagedOrders(5000));
    store->flushMirrors();
    store.reset();
    {
        // The folder as an older program left it: one file, no pages, no marks.
        const auto db = AppDatabase::open(folder);
        db->sql().exec("DROP TABLE \"pos_orders__mirror_pages\"");
        for (const char* event : {"insert", "update", "delete"})
            db->sql().exec(std::string("DROP TRIGGER \"pos_orders__mirror_pages_") + event + "\"");
        const Json all = TestFiles::mirror(folder, "pos_orders");
        ASSERT_TRUE(QDir(TableMirror(folder).pagesPath("pos_orders")).removeRecursively());
        ASSERT_TRUE(TestFiles::write(folder + "/pos_orders.json", QByteArray::fromStdString(all.dump())));
        ASSERT_TRUE(TestFiles::write(folder + "/pos_orders.json.bak", "[]"));
    }
    store = std::make_unique<SimpleDatabaseService>(folder);
    store->initialize();
    EXPECT_EQ(TestFiles::mirror(folder, "pos_orders"), rows("pos_orders"));
    EXPECT_EQ(*TableMirror(folder).recordCount("pos_orders"), 5000);

    store->appendRecords("pos_orders", {pagedOrder(5001)});
    EXPECT_EQ(mirror("pos_orders"), rows("pos_orders"));
    EXPECT_TRUE(TableMirror(folder).byPages("pos_orders"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/pos_orders.json"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/pos_orders.json.bak"));
    EXPECT_EQ(*TableMirror(folder).recordCount("pos_orders"), 5001);

    const Json stored = rows("pos_orders");
    store.reset();
    ASSERT_TRUE(TestFiles::write(TableMirror(folder).pagesPath("pos_orders") + "/00000002.json.tmp", "[{\"id\":"));
    ASSERT_TRUE(QFile::remove(folder + "/" + AppDatabase::kFileName));
    store = std::make_unique<SimpleDatabaseService>(folder);
    store->initialize();
    EXPECT_EQ(rows("pos_orders"), stored);
}
