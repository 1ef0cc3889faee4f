/*
 * Runs the import of JSON table files into SQLite on real folders, with good, damaged, missing,
 * oddly named and too many files. A run archives the folder first, then reads table by table,
 * falls back to recovery copies and records the outcome in the database and in report files. Most
 * tests write the files, open the database in the same folder, run the migrator and compare its
 * report with the stored rows; some go through SimpleDatabaseService to see what a start does. The
 * main distinction is between bad records, which are reported and skipped, and an unreadable
 * table, which leaves the import unrecorded.
 */
#include "core/data/json_to_sqlite_migrator.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/json_backup.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/data/zip_reader.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <numeric>

namespace {

struct MigratorFixture : ::testing::Test {
    TempDataFolder home;
    // Not constant, because one test points it at a new folder for each of its cases; write()
    // follows it.
    QString data = home.dataDir();

    void SetUp() override
    {
        QDir().mkpath(data);
        // Archive names, report names and the completion time come from this instant, for example
        // 20250131_140509.
        Clock::setFixed(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 123)));
    }
    void TearDown() override { Clock::reset(); }

    void write(const QString& name, const QByteArray& text)
    {
        const QString path = data + "/" + name;
        // Lets a name contain a subfolder, such as "images/logo.png".
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Returns a reference into the report, so the report must outlive it and must not be
    // reassigned while the reference is in use.
    const TableMigrationResult& result(const MigrationReport& r, const QString& table)
    {
        for (const auto& t : r.tables) {
            if (t.table == table) return t;
        }
        // Static, because the reference has to stay valid after the return. The failure is
        // recorded and the test goes on with an empty result.
        static TableMigrationResult none;
        ADD_FAILURE() << "no result for " << table.toStdString();
        return none;
    }
};

}  // namespace

TEST_F(MigratorFixture, CleanImportAndRecordFailures)
{
    write("products.json", R"([{"id":1,"name":"Tea"},{"id":2,"name":"Cake"},{"id":3,"price":2.0}])");
    write("suppliers.json", "[]");
    write("my_extra.json", R"([{"id":9,"name":"x"}])");
    write(".vaxel_pos.lock", "123");
    write("images/logo.png", "PNG");
    auto db = AppDatabase::open(data);
    JsonToSqliteMigrator migrator(data, *db);
    MigrationReport report = migrator.run();

    EXPECT_TRUE(report.clean()) << report.toText().toStdString();
    // A core table without a file still gets a result; the extra one is my_extra, which the
    // manifest does not list.
    EXPECT_EQ(report.tables.size(), coreManifest().size() + 1);
    EXPECT_EQ(result(report, "products").rowsInDatabase, 3);
    EXPECT_EQ(result(report, "suppliers").rowsInDatabase, 0);
    EXPECT_EQ(result(report, "my_extra").rowsInDatabase, 1);
    const auto products = SqliteRecordRepository(*db, manifestFor("products")).readAll();
    ASSERT_EQ(products.size(), 3u);
    // The number keeps its decimal form on the way through the database, so 2.0 does not turn into
    // 2.
    EXPECT_EQ(products[2]["price"].dump(), "2.0");
    EXPECT_EQ(db->getMigrationState("json_migration_clean").value(), "true");
    EXPECT_EQ(db->getMigrationState("json_migration_completed_at").value(), "2025-01-31T14:05:09.123");

    // The archive holds every non-database file, subfolders and the lock file included.
    ASSERT_TRUE(report.backupPath.has_value());
    EXPECT_EQ(QFileInfo(*report.backupPath).fileName(), "pre_sqlite_20250131_140509.zip");
    EXPECT_EQ(QFileInfo(*report.backupPath).dir().dirName(), "vaxel_pos_backups");
    const ZipReader zip(*report.backupPath);
    QStringList names = zip.fileNames();
    // The order inside the archive is not part of the contract, so the names are sorted before
    // comparing.
    names.sort();
    EXPECT_EQ(names,
              (QStringList{".vaxel_pos.lock", "images/logo.png", "my_extra.json", "products.json", "suppliers.json"}));
    EXPECT_TRUE(QFile::exists(data + "/migration_reports/migration_20250131T140509.json"));
    EXPECT_TRUE(QFile::exists(data + "/migration_reports/migration_20250131T140509.txt"));

    // A second run over the same files gives the same contents.
    report = JsonToSqliteMigrator(data, *db).run();
    // Importing replaces a table's rows instead of adding to them; otherwise there would be six.
    EXPECT_EQ(SqliteRecordRepository(*db, manifestFor("products")).readAll().size(), 3u);
}

TEST_F(MigratorFixture, BadElementsRecoveryCopiesAndIgnoredNames)
{
    // Three records and one bare number: four elements are read, three migrated, and the failure
    // carries the zero-based index 3.
    write("products.json", R"([{"id":1},{"id":2},{"id":3},5])");
    write("product_categories.json.bak", R"([{"id":1,"name":"Drinks"}])");
    write("customers.json", "{not json");
    // With the main file broken, both copies are readable and hold different ids, so the id found
    // afterwards tells which was used: 4 means .tmp comes before .bak.
    write("customers.json.tmp", R"([{"id":4}])");
    write("customers.json.bak", R"([{"id":5}])");
    // This name, the upper-case extension and the folder named like a table file must not become
    // tables.
    write("products.json.old.json", R"([{"id":1}])");
    write("UPPER.JSON", R"([{"id":1}])");
    QDir().mkpath(data + "/folder.json");
    auto db = AppDatabase::open(data);
    const MigrationReport report = JsonToSqliteMigrator(data, *db).run();

    const auto& products = result(report, "products");
    EXPECT_EQ(products.rowsInSource, 4);
    EXPECT_EQ(products.rowsMigrated, 3);
    EXPECT_EQ(products.rowsInDatabase, 3);
    ASSERT_EQ(products.failures.size(), 1u);
    EXPECT_EQ(products.failures[0].index, 3);
    EXPECT_EQ(products.failures[0].reason, "not a JSON object: number");
    EXPECT_FALSE(products.clean());

    EXPECT_EQ(result(report, "product_categories").sourceStatus, SourceStatus::recovered);
    EXPECT_EQ(result(report, "product_categories").rowsInDatabase, 1);
    EXPECT_EQ(result(report, "customers").sourceStatus, SourceStatus::recovered);
    EXPECT_EQ(SqliteRecordRepository(*db, manifestFor("customers")).readAll()[0]["id"], 4);

    for (const auto& t : report.tables) {
        EXPECT_NE(t.table, "products.json.old");
        EXPECT_NE(t.table, "UPPER");
        EXPECT_NE(t.table, "folder");
    }
    // The import did finish, and the state says "false" because of the failed record. That differs
    // from an unreadable table, after which no state is written at all.
    EXPECT_EQ(db->getMigrationState("json_migration_clean").value(), "false");
}

// A table file that cannot be read, or a mirror by pages one of whose pages
// was cut short, stops the import until it is repaired.
TEST_F(MigratorFixture, UnreadableTableWritesNoStateUntilRepaired)
{
    struct Case {
        const char* what;
        QString table;
        QString broken;  // the file left unreadable, and then repaired
        // Content of an undamaged first page; empty for the case with a single file, and the later
        // branches tell the two cases apart by that.
        QByteArray intact;
    };
    const std::vector<Case> cases{
        {"a blank file", "pos_orders", "pos_orders.json", {}},
        {"a cut-off page", "purchase_orders", "purchase_orders.pages/00000001.json", R"([{"id":1,"name":"Bill 1"}])"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives case1 and case2 their own parent folders, so that neither sees the other's
        // database or backups.
        data = home.filePath(QStringLiteral("case%1/vaxel_pos_data").arg(++n));
        QDir().mkpath(data);
        if (!c.intact.isEmpty()) write(c.table + ".pages/00000000.json", c.intact);
        // The blank file has no JSON at all, while the page breaks off inside a string, as after
        // an interrupted write.
        write(c.broken, c.intact.isEmpty() ? QByteArray("   \n ") : QByteArray(R"([{"id":2001,"name":"Bi)"));
        auto db = AppDatabase::open(data);
        MigrationReport report = JsonToSqliteMigrator(data, *db).run();
        EXPECT_EQ(result(report, c.table).sourceStatus, SourceStatus::unreadable);
        // Both keys must be absent, not "false": a recorded completion would make the import look
        // done while a table is still missing.
        EXPECT_FALSE(db->getMigrationState("json_migration_completed_at").has_value());
        EXPECT_FALSE(db->getMigrationState("json_migration_clean").has_value());
        EXPECT_TRUE(report.toText().contains("[unreadable]"));

        write(c.broken, R"([{"id":2001,"name":"Record 2001"}])");
        report = JsonToSqliteMigrator(data, *db).run();
        // The single file brings its one record. The paged table brings two, one from the intact
        // page and one from the repaired page.
        EXPECT_EQ(result(report, c.table).rowsInDatabase, c.intact.isEmpty() ? 1 : 2);
        EXPECT_TRUE(db->getMigrationState("json_migration_completed_at").has_value());
    }
}

// The name is refused as a table name, yet the run goes on: the table gets a result with one
// failure and no rows, nothing is created in the database and the file stays where it was.
TEST_F(MigratorFixture, UnsafeFileNameIsLeftOutAndNamed)
{
    write("bad name;.json", R"([{"id":1}])");
    auto db = AppDatabase::open(data);
    const MigrationReport report = JsonToSqliteMigrator(data, *db).run();
    const auto& bad = result(report, "bad name;");
    EXPECT_EQ(bad.rowsInDatabase, 0);
    ASSERT_EQ(bad.failures.size(), 1u);
    EXPECT_TRUE(bad.failures[0].reason.contains("not a valid table name"));
    EXPECT_FALSE(db->sql().tableExists("bad name;"));
    EXPECT_FALSE(report.clean());
    EXPECT_TRUE(QFile::exists(data + "/bad name;.json"));
}

TEST_F(MigratorFixture, BackupRefusals)
{
    EXPECT_THROW(
        {
            try {
                createJsonBackup(home.filePath("absent"));
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Backup source does not exist: " + home.filePath("absent").toStdString());
                // The message is checked inside, and the exception is passed on so that
                // EXPECT_THROW still sees it.
                throw;
            }
        },
        std::exception);

    // Opening creates the database files, which do not count as data to back up, so the folder is
    // as good as empty.
    auto db = AppDatabase::open(data);  // only tesk_core.db* files
    try {
        createJsonBackup(data);
        // FAIL returns from the test without throwing, so the handler below sees only what the
        // backup itself throws.
        FAIL() << "nothing to back up must refuse";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Nothing to back up in " + data.toStdString() +
                                             " — refusing to migrate without a backup of existing data.");
    }
    // Either the backup folder is missing or it holds no file; an empty folder left behind is
    // accepted.
    EXPECT_FALSE(QDir(home.filePath("vaxel_pos_backups")).exists() &&
                 !QDir(home.filePath("vaxel_pos_backups")).entryList(QDir::Files).isEmpty());
    // Without an archive nothing is imported.
    EXPECT_THROW(JsonToSqliteMigrator(data, *db).run(), std::exception);
    EXPECT_FALSE(db->getMigrationState("json_migration_completed_at").has_value());
}

namespace {

// A list of count records {"id": first..} as JSON text.
QByteArray records(int count, int first = 1)
{
    Json list = Json::array();
    // For example, records(3, 1000) gives the ids 1000, 1001 and 1002.
    for (int i = 0; i < count; ++i) list.push_back(Json{{"id", first + i}});
    return QByteArray::fromStdString(list.dump());
}

// Arrays nested depth levels deep.
QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// A lower cap on the tables a folder may bring, for the scope's life.
struct TableCap {
    // The cap is a static setting, so it also reaches the migrator that a SimpleDatabaseService
    // runs by itself. That is why it must be undone when the scope ends.
    explicit TableCap(std::size_t cap) { JsonToSqliteMigrator::setMaxTables(cap); }
    ~TableCap() { JsonToSqliteMigrator::setMaxTables(0); }
};

std::vector<long long> idsOf(const std::vector<Json>& rows)
{
    std::vector<long long> ids;
    // A row without an id becomes -1, so it shows up in a comparison instead of being dropped.
    for (const Json& row : rows) ids.push_back(row.value("id", -1LL));
    return ids;
}

}  // namespace

TEST_F(MigratorFixture, ADeeplyNestedRecordIsAFailedRecordAndEveryStartGoesOn)
{
    // One record 65,000 levels deep, as a damaged or hostile file holds it.
    write("products.json", R"([{"id":1},{"id":2,"x":)" + nested(65000) + R"(},{"id":3}])");
    {
        // The inner scope closes the database before its file is removed below.
        auto db = AppDatabase::open(data);
        const MigrationReport report = JsonToSqliteMigrator(data, *db).run();
        const auto& products = result(report, "products");
        EXPECT_EQ(products.rowsInSource, 3);
        EXPECT_EQ(products.rowsMigrated, 2);
        ASSERT_EQ(products.failures.size(), 1u);
        // Index 1 is the record with id 2; its neighbours on both sides still come in.
        EXPECT_EQ(products.failures[0].index, 1);
        EXPECT_EQ(products.failures[0].reason, "nested more than 512 levels deep");
        // The report shows a null id although the file gives 2, since nothing of the rejected
        // record is kept.
        EXPECT_TRUE(report.toText().contains("record[1] id=null: nested more than 512 levels deep"));
    }
    // Without the database the first start below has to import again, while the second finds the
    // database already there.
    QFile::remove(data + "/tesk_core.db");
    // A start imports the rest; the file stays, and the next start goes on too.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        SimpleDatabaseService store(data);
        // A failed record must not stop a start, neither the one that imports nor the one after
        // it.
        ASSERT_NO_THROW(store.initialize());
        EXPECT_EQ(idsOf(store.readTable("products")), (std::vector<long long>{1, 3}));
    }
}

TEST_F(MigratorFixture, NamesTheDatabaseKeepsForItselfAreLeftAloneAndNamed)
{
    const QByteArray state = R"([{"key":"branch_id","value":"x"}])";
    const QByteArray sequence = R"([{"name":"customers","seq":9}])";
    write("migration_state.json", state);
    write("sqlite_sequence.json", sequence);
    write("SQLITE_stat1.json", "[]");
    // The same name in another case, which is a separate file on a case-sensitive file system.
    // SQLite compares table names without regard to case, so it must be refused as well.
    write("Migration_State.json", state);
    write("customers.json", records(2));

    SimpleDatabaseService store(data);
    ASSERT_NO_THROW(store.initialize());
    EXPECT_EQ(store.readTable("customers").size(), 2u);
    // Had the file been imported, its row would have set the database's own branch_id to "x".
    EXPECT_NE(store.migrationState("branch_id"), "x");
    EXPECT_EQ(TestFiles::read(data + "/migration_state.json"), state);
    EXPECT_EQ(TestFiles::read(data + "/sqlite_sequence.json"), sequence);

    QDir reports(data + "/migration_reports");
    const QStringList texts = reports.entryList({"*.txt"});
    // One start makes one import and so one text report, which has to name the four files left
    // out.
    ASSERT_EQ(texts.size(), 1);
    const QString report = QString::fromUtf8(TestFiles::read(reports.absoluteFilePath(texts[0])));
    for (const char* name : {"migration_state", "sqlite_sequence", "SQLITE_stat1", "Migration_State"}) {
        EXPECT_TRUE(report.contains(
            QStringLiteral("not imported: \"%1.json\": a name the database keeps for itself").arg(QLatin1String(name))))
            << name << "\n"
            << report.toStdString();
    }
}

TEST_F(MigratorFixture, MoreTablesThanATillHoldsAreRefusedBeforeAnythingChanges)
{
    // Makes t000.json to t299.json, each with one record whose id is the file's number, so a
    // table's content can be traced to its file.
    for (int i = 0; i < 300; ++i) write(QStringLiteral("t%1.json").arg(i, 3, 10, QLatin1Char('0')), records(1, i));
    {
        // Limited to this block: the cap must be lifted before the larger one below is set, or its
        // destructor would undo that one.
        const TableCap cap(100);
        SimpleDatabaseService store(data);
        try {
            store.initialize();
            // Reached only if initialize() did not throw. It records the failure without leaving
            // the block, so the checks below still run.
            ADD_FAILURE() << "started";
        } catch (const PosError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The data folder ") + data +
                                               QStringLiteral(" holds 300 table files, more than the 100 a till can "
                                                              "hold; nothing was imported or changed.")))
                << e.what();
        }
        // The count comes before the backup, so a refused folder does not even get an archive.
        EXPECT_FALSE(QDir(home.filePath("vaxel_pos_backups")).exists());
        auto db = AppDatabase::open(data);
        EXPECT_FALSE(db->sql().tableExists("t000"));
        EXPECT_FALSE(db->getMigrationState("json_migration_completed_at").has_value());
    }
    // Within the cap every table comes in.
    const TableCap cap(400);
    SimpleDatabaseService store(data);
    // The earlier refusal must leave nothing that keeps the same folder from being imported now.
    ASSERT_NO_THROW(store.initialize());
    EXPECT_EQ(idsOf(store.readTable("t000")), std::vector<long long>{0});
    EXPECT_EQ(idsOf(store.readTable("t299")), std::vector<long long>{299});
}

TEST_F(MigratorFixture, RecordsGoInInFileOrderAndABrokenFileLeavesNoneOfItsRows)
{
    write("products.json", records(250));
    // A main file cut off after 250 records: none of them stays; the copy is used.
    QByteArray cut = records(250);
    // Takes off the closing bracket, so that the next line can go on with a comma and a record
    // that breaks off. The error thus appears after 250 complete records have been read.
    cut.chop(1);
    write("customers.json", cut + ",{\"id\":");
    write("customers.json.bak", records(3, 1000));
    auto db = AppDatabase::open(data);
    const MigrationReport report = JsonToSqliteMigrator(data, *db).run();

    std::vector<long long> expected(250);
    std::iota(expected.begin(), expected.end(), 1);
    // Compares the order as well as the set: the rows must come back as 1 to 250, just as the file
    // lists them.
    EXPECT_EQ(idsOf(SqliteRecordRepository(*db, manifestFor("products")).readAll()), expected);
    EXPECT_EQ(result(report, "products").rowsInDatabase, 250);
    EXPECT_EQ(result(report, "customers").sourceStatus, SourceStatus::recovered);
    // Counts the copy alone; the 250 records read before the main file broke off are not added.
    EXPECT_EQ(result(report, "customers").rowsInSource, 3);
    EXPECT_EQ(idsOf(SqliteRecordRepository(*db, manifestFor("customers")).readAll()),
              (std::vector<long long>{1000, 1001, 1002}));
}
