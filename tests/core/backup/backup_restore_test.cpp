/*
 * Runs a backup service on a temporary till folder and checks what restoring, undoing, importing
 * and exporting archives leave on disk and in the store. The fixture fills a small till with one
 * customer row and one image, and a test then makes or plants an archive, lets the service act on
 * it and compares tables, state entries, folder names and log lines. The clock is the fixture's
 * own variable, so the time stamps in folder names can be predicted and are moved on by hand.
 * Refused or failed restores are compared with the state before them, down to the folders left
 * beside the data. Some tests replace the rename step, the limits or a start-up repair to force a
 * failure at a chosen point.
 */
#include "core/backup/backup_service.h"
#include "core/common/app_paths.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/json_to_sqlite_migrator.h"
#include "core/data/repair_marks.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"
#include "core/data/zip_reader.h"
#include "core/data/zip_writer.h"
#include "support/crafted_zip.h"
#include "support/fresh_till.h"
#include "support/log_capture.h"
#include "support/peak_memory.h"
#include "support/startup_repairs_scope.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The pinned time shows up in folder names: 2025-03-14 09:30:05 becomes the suffix
// 20250314_093005. A test that moves the clock by one second therefore expects 093006, and
// changing this value means changing the names written out in the tests.
const QDateTime kStart(QDate(2025, 3, 14), QTime(9, 30, 5));

// Ids run from 1 to count, and a count of 0 gives an empty list. Tests tell data sets apart by
// their row count alone, so the archive and the till it is restored on need different counts.
std::vector<Json> backupRows(int count)
{
    std::vector<Json> list;
    for (int i = 1; i <= count; ++i) list.push_back(Json{{"id", i}});
    return list;
}

// The upload step answers "skipped" at once, so making a backup in these tests ends with the local
// archive.
BackupService::Upload noUpload()
{
    return [](const BackupInfo&, const QString&) { return Json{{"success", false}, {"skipped", true}}; };
}

// Every file below a folder, relative to it, with its content.
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    // The map is keyed by relative path, so two folders compare equal when they hold the same
    // files with the same bytes, in whatever order the disk lists them. Empty subfolders leave no
    // trace here, and a folder that does not exist gives an empty map just as an empty one does.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = TestFiles::read(path);
    }
    return files;
}

// The members are built in the order they stand in: the store needs the folder of home, the
// preferences need the secure store, and the service needs both store and preferences. They are
// destroyed in reverse, so the service goes before what it was built on and the folder goes last.
// Keep this order when adding members.
struct RestoreTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    SecureStore secureStore;
    PreferencesStore preferences{home.filePath(QStringLiteral("config/preferences.json")), secureStore};
    BackupService service{store, preferences, noUpload()};
    // Read through the clock's lambda at each call, so assigning to it moves the time for the
    // service at once. A test adds a second before an action whose time stamp must differ from the
    // one before.
    QDateTime now = kStart;
    QString branchId;
    QString terminalId;

    void SetUp() override
    {
        // The clock is pinned before the first table is written, so that nothing the fixture sets
        // up is stamped with the real time by way of Clock.
        Clock::set([this] { return now; });
        writeFreshTillTables(store);
        store.writeTable("customers", backupRows(1));
        ASSERT_TRUE(TestFiles::write(imagesDir() + QStringLiteral("/old.png"), "old image"));
        // The ids are noted once the till has its tables. Later tests compare them with both the
        // state entries and the branch context, since a restore has to keep the two in step.
        branchId = store.branch().branchId();
        terminalId = store.branch().terminalId();
    }
    // The lambda given to the clock holds a pointer to this fixture. It has to be taken out before
    // the fixture is destroyed, or the next reader of the clock would go through a dangling
    // pointer.
    void TearDown() override { Clock::reset(); }

    QString dataDir() const { return home.dataDir(); }
    QString imagesDir() const { return AppPaths::imagesDir(); }
    QString backupFile(const QString& name) const { return QDir(AppPaths::backupsDir()).absoluteFilePath(name); }
    // The data and images folders and those beside them, by name.
    QStringList folders() const
    {
        // The wildcard also catches staging folders such as "vaxel_pos_data.restoring" and copies
        // kept aside, so an exact comparison with this list proves that nothing was left behind.
        // Sorting by name puts the plain folder first and the stamped copies in order of time.
        return QDir(home.path())
            .entryList({QStringLiteral("vaxel_pos_data*"), QStringLiteral("vaxel_pos_images*")},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A till that has stored no history yet counts as 0, because the missing preference is read as
    // an empty JSON array.
    qsizetype historySize() const
    {
        return static_cast<qsizetype>(
            Json::parse(preferences.getString(QStringLiteral("backup_history")).value_or("[]").toStdString()).size());
    }

    // A backup made by another till (its own ids, tables, sync state and
    // images), placed in this till's backup folder.
    QString otherTillBackup(int customers)
    {
        // The inner block bounds the life of the second till: its archive has to be copied out
        // before otherHome goes. Inside the block AppPaths answers for the other till's folders,
        // which is why the target of the copy is spelled out through home. What comes back is the
        // bare file name, the form restoreBackup accepts.
        QString zip;
        {
            TempDataFolder otherHome;
            SimpleDatabaseService other(otherHome.dataDir());
            writeFreshTillTables(other);
            SecureStore otherSecrets;
            PreferencesStore otherPreferences(otherHome.filePath(QStringLiteral("config/preferences.json")),
                                              otherSecrets);
            other.writeTable("customers", backupRows(customers));
            // A row written alone, never mirrored.
            SqliteRecordRepository(other.appDb(), manifestFor("pos_cloud_outbox"))
                .insert(Json{{"client_op_id", "op-1"}, {"seq", 41}, {"status", "pending"}});
            // The value 41 is used for the counter and for both repair marks. The counter is
            // expected to arrive on the restoring till, while the marks must not, so the same
            // number shows that they are treated by key and not by value.
            other.setMigrationState(QStringLiteral("pos_cloud_seq_counter"), QStringLiteral("41"));
            // How far that till's stock repairs had looked at its own moves.
            other.setMigrationState(QString::fromLatin1(RepairMarks::kStockMovesChecked), QStringLiteral("41"));
            other.setMigrationState(QString::fromLatin1(RepairMarks::kStockQuantitiesChecked), QStringLiteral("41"));
            EXPECT_TRUE(TestFiles::write(AppPaths::imagesDir() + QStringLiteral("/products/tea.png"), "tea"));
            const BackupInfo info = BackupService(other, otherPreferences, noUpload()).createBackup(false);
            zip = QDir(AppPaths::backupsDir()).absoluteFilePath(info.fileName);
            QDir().mkpath(home.filePath(QStringLiteral("vaxel_pos_backups")));
            const QString name = QStringLiteral("other_till.zip");
            // QFile::copy does not overwrite, so a second call in the same test would fail this
            // check: the name other_till.zip is fixed.
            EXPECT_TRUE(QFile::copy(zip, home.filePath(QStringLiteral("vaxel_pos_backups/") + name)));
            zip = name;
        }
        BranchContext::load(store.appDb());  // this till's context again
        return zip;
    }

    QString plantZip(const QString& name, const std::vector<std::pair<QString, QByteArray>>& entries) const
    {
        // Entry names go into the archive as given, with no check here, so a test can plant names
        // with ".." or names of reserved tables. The backup folder is created first because a till
        // that has made no backup may not have one.
        QDir().mkpath(AppPaths::backupsDir());
        ZipWriter zip(backupFile(name));
        for (const auto& [entry, data] : entries) zip.addData(entry, data);
        // A ZIP keeps its directory at the end of the file, so the archive has to be closed before
        // the service can read it.
        zip.close();
        return name;
    }
};

// Follows one archive from another till through the whole restore. Tables, sync state and images
// come from the archive, branch and terminal ids stay those of this till, and the former folders
// are kept aside under the time of the restore.
TEST_F(RestoreTest, AnotherTillsBackupBringsItsDataAndStateButKeepsThisTillsIds)
{
    const QString zip = otherTillBackup(3);
    // The counter starts at 7 here and at 41 in the backup, so reading 41 afterwards shows that
    // the entry was replaced and neither kept nor merged.
    store.setMigrationState(QStringLiteral("pos_cloud_seq_counter"), QStringLiteral("7"));
    const qsizetype history = historySize();
    const LogCapture log;

    service.restoreBackup(zip);

    EXPECT_EQ(store.readTable("customers").size(), 3u);
    // The outbox row was inserted through the repository and not through writeTable, so no mirror
    // file was written for it at that moment. Finding it here shows that the backup takes such
    // rows from the database as well.
    const auto outbox = store.readTable("pos_cloud_outbox");
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0]["client_op_id"], "op-1");
    EXPECT_EQ(store.migrationState(QStringLiteral("pos_cloud_seq_counter")), QStringLiteral("41"));
    EXPECT_EQ(store.migrationState(QStringLiteral("branch_id")), branchId);
    EXPECT_EQ(store.migrationState(QStringLiteral("terminal_id")), terminalId);
    // The next start's stock repairs look at the restored moves whole.
    EXPECT_FALSE(store.migrationState(QString::fromLatin1(RepairMarks::kStockMovesChecked)).has_value());
    EXPECT_FALSE(store.migrationState(QString::fromLatin1(RepairMarks::kStockQuantitiesChecked)).has_value());
    EXPECT_EQ(store.branch().branchId(), branchId);
    EXPECT_EQ(store.branch().terminalId(), terminalId);

    // The comparison is exact: old.png must be gone from the live folder, so the images are
    // exchanged as a whole and not mixed with those of the backup. The old picture is looked up in
    // the copy kept aside further down.
    EXPECT_EQ(filesBelow(imagesDir()), (std::map<QString, QByteArray>{{QStringLiteral("products/tea.png"), "tea"}}));
    EXPECT_EQ(folders(),
              (QStringList{
                  QStringLiteral("vaxel_pos_data"), QStringLiteral("vaxel_pos_data.pre_restore_20250314_093005"),
                  QStringLiteral("vaxel_pos_images"), QStringLiteral("vaxel_pos_images.pre_restore_20250314_093005")}));
    EXPECT_EQ(TestFiles::read(home.filePath(QStringLiteral("vaxel_pos_images.pre_restore_20250314_093005/old.png"))),
              "old image");
    EXPECT_TRUE(
        log.contains(QStringLiteral("✅ Restored 5 tables from \"other_till.zip\". Previous data kept at "
                                    "\"vaxel_pos_data.pre_restore_20250314_093005\".")))
        << log.lines().join('\n').toStdString();
    // Restoring adds no entry to the backup history, whereas an import does.
    EXPECT_EQ(historySize(), history);
}

// Without a state entry in the archive the counter of 7 disappears instead of surviving from the
// old data: a counter kept beside foreign tables would describe rows that are no longer there. The
// branch id is carried over even so.
TEST_F(RestoreTest, AnArchiveWithoutTheStateEntryRestoresTheTablesAlone)
{
    store.setMigrationState(QStringLiteral("pos_cloud_seq_counter"), QStringLiteral("7"));
    service.restoreBackup(plantZip(
        QStringLiteral("old.zip"),
        {{QStringLiteral("database/customers.json"), "[{\"id\":5}]"}, {QStringLiteral("metadata.json"), "{}"}}));
    EXPECT_EQ(store.readTable("customers"), (std::vector<Json>{Json{{"id", 5}}}));
    EXPECT_FALSE(store.migrationState(QStringLiteral("pos_cloud_seq_counter")).has_value());
    EXPECT_EQ(store.migrationState(QStringLiteral("branch_id")), branchId);
    EXPECT_TRUE(filesBelow(imagesDir()).empty());  // a backup without images gives an empty folder
}

// An entry whose path climbs out of its folder is passed over with a log line, and the restore
// goes on with the rest. Both kinds of entry are tried, one below "database/" and one below
// "images/".
TEST_F(RestoreTest, UnsafeEntriesAreSkippedAndTheRestIsRestored)
{
    const LogCapture log;
    service.restoreBackup(
        plantZip(QStringLiteral("unsafe.zip"), {{QStringLiteral("database/../outside.json"), "[{\"id\":9}]"},
                                                {QStringLiteral("database/customers.json"), "[{\"id\":2}]"},
                                                {QStringLiteral("images/../../x.png"), "x"},
                                                {QStringLiteral("images/ok.png"), "ok"}}));

    EXPECT_TRUE(log.contains(QStringLiteral("🛑 Skipping unsafe archive entry: database/../outside.json")));
    EXPECT_TRUE(log.contains(QStringLiteral("🛑 Skipping unsafe archive entry: images/../../x.png")));
    EXPECT_EQ(store.readTable("customers"), (std::vector<Json>{Json{{"id", 2}}}));
    EXPECT_EQ(filesBelow(imagesDir()), (std::map<QString, QByteArray>{{QStringLiteral("ok.png"), "ok"}}));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("outside.json"))));
    // The picture's name climbs two levels, so where it would land depends on the folder it is
    // resolved against. Both candidates are looked at: the folder above the till's home, and the
    // home itself.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(home.path()).absolutePath() + QStringLiteral("/x.png")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("x.png"))));
}

// Runs a list of archives that must be turned away before anything on the till changes. The cases
// share one store, so a change left by one of them would also show in the checks of those that
// follow.
TEST_F(RestoreTest, RefusedArchivesLeaveDataAndImagesAsTheyWere)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> entries;
        ArchiveExtractor::Limits limits;
        // Compared with the end of the message, so a case may give the full text or just its
        // closing part, as the ones on size, entry count and state do.
        QString message;
        std::size_t maxTables = 0;  // 0: the default cap
    };
    const QString noTables = QStringLiteral("Backup \"case.zip\" contains no database tables — nothing was changed.");
    const QString refused = QStringLiteral("Backup \"case.zip\" cannot be restored — nothing was changed: ");
    // One bad table next to a sound one spoils the whole archive.
    const auto withCustomers = [](const QString& entry, const QByteArray& data) {
        return std::vector<std::pair<QString, QByteArray>>{{QStringLiteral("database/customers.json"), R"([{"id":7}])"},
                                                           {entry, data}};
    };
    std::vector<std::pair<QString, QByteArray>> manyTables;
    // 300 tables stand against the cap of 100 that this case sets through maxTables. Each holds a
    // valid record, so the number of tables is the sole ground for the refusal.
    for (int i = 0; i < 300; ++i)
        manyTables.emplace_back(QStringLiteral("database/t%1.json").arg(i), QByteArray("[{\"id\":1}]"));
    // The brackets are balanced, so this is valid JSON that a parser could accept. It is the depth
    // of 65,000 arrays inside one record, against a limit of 512, that gets it refused.
    const QByteArray deep = "[{\"id\":1,\"x\":" + QByteArray(65000, '[') + QByteArray(65000, ']') + "}]";
    // The numbers in the messages follow from the data. The cut-off table is 16 bytes long, so the
    // parser runs out at byte 17. Records count from 0, so the 5 in [{"id":1},5] is record 1. The
    // limits are bytes, then entries: 2000 blanks break a limit of 1000 bytes with one entry, and
    // two tiny tables break a limit of one entry while staying far below 1000 bytes.
    const std::vector<Case> cases{
        {"a cut-off table",
         withCustomers(QStringLiteral("database/pos_orders.json"), R"([{"id":1},{"id":)"),
         {},
         refused + QStringLiteral("database/pos_orders.json: not JSON (cut off or malformed at byte 17).")},
        {"a table holding an object",
         withCustomers(QStringLiteral("database/payments.json"), R"({"id":1})"),
         {},
         refused + QStringLiteral("database/payments.json: not a JSON array but an object.")},
        {"the state table",
         withCustomers(QStringLiteral("database/migration_state.json"), R"([{"key":"a","value":"b"}])"),
         {},
         refused + QStringLiteral("database/migration_state.json: a name the database keeps for itself.")},
        {"an engine table",
         withCustomers(QStringLiteral("database/sqlite_sequence.json"), R"([{"name":"customers","seq":1}])"),
         {},
         refused + QStringLiteral("database/sqlite_sequence.json: a name the database keeps for itself.")},
        {"a name that is no table",
         withCustomers(QStringLiteral("database/bad name.json"), "[]"),
         {},
         refused + QStringLiteral("database/bad name.json: not a valid table name.")},
        {"a record nested 65,000 levels deep",
         withCustomers(QStringLiteral("database/products.json"), deep),
         {},
         refused + QStringLiteral("database/products.json: record 0 is nested more than 512 levels deep.")},
        {"an element that is no record",
         withCustomers(QStringLiteral("database/products.json"), R"([{"id":1},5])"),
         {},
         refused + QStringLiteral("database/products.json: record 1 is not a JSON object: number.")},
        {"more tables than a till holds",
         manyTables,
         {},
         QStringLiteral("Backup \"case.zip\" holds 300 tables, more than the 100 a till can hold — nothing was "
                        "changed."),
         100},
        {"metadata and images only",
         {{QStringLiteral("metadata.json"), "{\"created_at\":\"2025-01-01T00:00:00.000\"}"},
          {QStringLiteral("images/a.png"), "a"}},
         {},
         noTables},
        {"the pre-import archive", {{QStringLiteral("customers.json"), "[]"}}, {}, noTables},
        {"only unsafe tables", {{QStringLiteral("database/../customers.json"), "[]"}}, {}, noTables},
        {"too large",
         {{QStringLiteral("database/customers.json"), QByteArray(2000, ' ')}},
         {1000, 10},
         QStringLiteral("it unpacks to more than 1000 bytes")},
        {"too many entries",
         {{QStringLiteral("database/a.json"), "[]"}, {QStringLiteral("database/b.json"), "[]"}},
         {1000, 1},
         QStringLiteral("it holds 2 entries, more than the 1 allowed")},
        {"a bad state entry",
         {{QStringLiteral("database/customers.json"), "[]"}, {QStringLiteral("state/migration_state.json"), "[1]"}},
         {},
         QStringLiteral("The backup's state/migration_state.json is not a JSON object")},
    };
    const auto dataBefore = filesBelow(dataDir());
    // Equal file counts together with every former name still being present mean that the set of
    // names is unchanged. The contents are compared for the .json mirrors alone. The count check
    // comes before at(), which would throw on a missing name.
    const auto dataAsBefore = [&] {
        const auto files = filesBelow(dataDir());
        bool same = files.size() == dataBefore.size();
        for (const auto& [name, content] : dataBefore) {
            // The database's own files change as it is read; the mirrors do not.
            same = same && files.count(name) && (!name.endsWith(QLatin1String(".json")) || files.at(name) == content);
        }
        return same;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.setRestoreLimits(c.limits);
        // This cap belongs to the migrator as a whole and not to the service under test, so it
        // outlives the case. It is put back to 0, the default, right after the attempt.
        JsonToSqliteMigrator::setMaxTables(c.maxTables);
        plantZip(QStringLiteral("case.zip"), c.entries);
        try {
            service.restoreBackup(QStringLiteral("case.zip"));
            ADD_FAILURE() << "restored";
        } catch (const PosError& e) {
            EXPECT_TRUE(e.message().endsWith(c.message)) << e.what();
        }
        JsonToSqliteMigrator::setMaxTables(0);
        EXPECT_TRUE(dataAsBefore());
        EXPECT_EQ(filesBelow(imagesDir()), (std::map<QString, QByteArray>{{QStringLiteral("old.png"), "old image"}}));
        // Neither a staging folder nor a copy of the former data may appear: a refusal has to come
        // before the folders are exchanged and has to clear away what it unpacked.
        EXPECT_EQ(folders(), (QStringList{QStringLiteral("vaxel_pos_data"), QStringLiteral("vaxel_pos_images")}));
        EXPECT_EQ(store.readTable("customers").size(), 1u);
    }
    // The till starts again on the data it held.
    SimpleDatabaseService restarted(dataDir());
    // Opening the folder through a second service shows that the files on disk still make a
    // working till, which the already open store could not prove by itself.
    EXPECT_NO_THROW(restarted.initialize());
    EXPECT_EQ(restarted.readTable("customers").size(), 1u);
}

// A backup of a megabyte or two that unpacks to gigabytes is refused within
// seconds, in little memory, before anything changes.
TEST_F(RestoreTest, ASmallArchiveThatUnpacksToGigabytesIsRefusedQuickly)
{
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    // This table is sound and stands beside each oversized entry, so the refusal must come from
    // the other entry and must cover the whole archive.
    const CraftedEntry customers{"database/customers.json", R"([{"id":7}])"};
    struct Case {
        const char* what;
        CraftedEntry hostile;
        const char* refusal;
    };
    // The second case repeats the first with a declared size of 1000 bytes, and the refusal has to
    // be the same: the size an entry states about itself cannot be what decides. The third begins
    // with the PNG signature, so images are held to the same ratio as tables.
    const std::vector<Case> cases{
        {"a table of a gigabyte of white space", {"database/pos_orders.json", "[", kGiB, "]"}, "times its size"},
        {"that table declaring a kilobyte",
         {"database/pos_orders.json", "[", kGiB, "]", true, std::uint64_t(1000)},
         "times its size"},
        {"a picture of two gigabytes", {"images/big.png", "\x89PNG\r\n\x1a\n", 2 * kGiB}, "times its size"},
    };
    const auto dataBefore = filesBelow(dataDir());
    QDir().mkpath(AppPaths::backupsDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedZip::write(backupFile(QStringLiteral("small.zip")), {customers, c.hostile});
        // Confirms the premise of the test. One GiB out of a file below 3 MiB is more than 341
        // times its size.
        EXPECT_LT(QFileInfo(backupFile(QStringLiteral("small.zip"))).size(), 3 << 20);
        // Measuring starts after the archive has been written, so that the memory and time spent
        // on making it are not counted against the restore.
        const PeakMemory memory;
        // The steady clock is used because Clock stands still in this fixture.
        const auto started = std::chrono::steady_clock::now();
        try {
            service.restoreBackup(QStringLiteral("small.zip"));
            ADD_FAILURE() << "restored";
        } catch (const PosError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.refusal))) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        // 100 MiB is less than a tenth of the smallest content here, so unpacking an entry into
        // memory before refusing it would break this bound.
        EXPECT_LT(memory.growthMiB(), 100.0);
        EXPECT_EQ(filesBelow(dataDir()).count(QStringLiteral("pos_orders.json")),
                  dataBefore.count(QStringLiteral("pos_orders.json")));
        EXPECT_EQ(filesBelow(imagesDir()), (std::map<QString, QByteArray>{{QStringLiteral("old.png"), "old image"}}));
        EXPECT_EQ(folders(), (QStringList{QStringLiteral("vaxel_pos_data"), QStringLiteral("vaxel_pos_images")}));
        EXPECT_EQ(store.readTable("customers").size(), 1u);
    }
}

// A table padded with tens of megabytes of white space is checked and
// imported in flat memory, and a picture above the images folder's cap is
// left out while the rest is restored.
TEST_F(RestoreTest, WhiteSpaceCostsNoMemoryAndAnOversizedPictureIsLeftOut)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    LogCapture log;
    QDir().mkpath(AppPaths::backupsDir());
    // The padding sits between the two records, so both are found only if reading goes on past the
    // 48 MiB of blanks. The large picture has 21 MiB, or 22,020,096 bytes, just above the
    // 20,971,520 named in the log line below.
    CraftedZip::write(backupFile(QStringLiteral("padded.zip")),
                      {{"database/customers.json", R"([{"id":1},)", 48 * kMiB, R"({"id":2}])", false},
                       {"images/huge.png", "\x89PNG\r\n\x1a\n", 21 * kMiB, {}, false},
                       {"images/small.png", "small"}});
    const PeakMemory memory;
    service.restoreBackup(QStringLiteral("padded.zip"));
    // Half of the padding's 48 MiB: holding the table's text in memory even once would exceed it.
    EXPECT_LT(memory.growthMiB(), 24.0);
    EXPECT_EQ(store.readTable("customers").size(), 2u);
    EXPECT_EQ(filesBelow(imagesDir()), (std::map<QString, QByteArray>{{QStringLiteral("small.png"), "small"}}));
    EXPECT_TRUE(
        log.contains(QStringLiteral("🛑 Skipping archive entry larger than 20971520 bytes: images/huge.png")));
}

// Covers a failure that comes after the folders were exchanged, when the restore has to walk back.
// Data, images, ids and the open store must be as before, and the copy set aside must have
// returned to its place.
TEST_F(RestoreTest, RestoredDataThatCannotBeOpenedGivesWayToTheFormerData)
{
    // The restored tables pass every check, but opening them fails after the swap.
    const StartupRepairsScope failing([] {
        // The repair runs whenever a store opens its data, so it must fail on the restored set
        // alone. It throws at exactly five customers, and the former data with its one customer
        // still opens on the way back.
        SimpleDatabaseService::registerStartupRepair(9000, "test_five_customers_fail", [](SimpleDatabaseService& s) {
            if (s.readTable("customers").size() == 5) throw PosError(QStringLiteral("five customers do not open"));
        });
    });
    const QString zip =
        plantZip(QStringLiteral("r.zip"),
                 {{QStringLiteral("database/customers.json"), QByteArray::fromStdString(Json(backupRows(5)).dump())},
                  {QStringLiteral("images/new.png"), "new"}});
    try {
        service.restoreBackup(zip);
        ADD_FAILURE() << "restored";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The data of backup \"r.zip\" could not be opened (five customers do "
                                              "not open); the former data was put back — nothing was changed."));
    }
    EXPECT_TRUE(store.isInitialized());
    EXPECT_EQ(store.readTable("customers").size(), 1u);
    EXPECT_EQ(store.migrationState(QStringLiteral("branch_id")), branchId);
    EXPECT_EQ(store.branch().terminalId(), terminalId);
    EXPECT_EQ(filesBelow(imagesDir()), (std::map<QString, QByteArray>{{QStringLiteral("old.png"), "old image"}}));
    EXPECT_EQ(folders(), (QStringList{QStringLiteral("vaxel_pos_data"), QStringLiteral("vaxel_pos_images")}));
}

// A database file inside an archive is never put in place, and the journal beside it is left out
// too. The contents are plain text, so had either been used, the customers could not be read
// afterwards; they come from the JSON table.
TEST_F(RestoreTest, ADatabaseFileInTheArchiveIsLeftOutAndTheTablesAreImported)
{
    const LogCapture log;
    service.restoreBackup(
        plantZip(QStringLiteral("db.zip"), {{QStringLiteral("database/customers.json"), R"([{"id":7}])"},
                                            {QStringLiteral("database/tesk_core.db"), "not a database"},
                                            {QStringLiteral("database/tesk_core.db-wal"), "not a journal"}}));
    EXPECT_TRUE(log.contains(QStringLiteral("🛑 Skipping unsafe archive entry: database/tesk_core.db")));
    EXPECT_TRUE(log.contains(QStringLiteral("🛑 Skipping unsafe archive entry: database/tesk_core.db-wal")));
    EXPECT_EQ(store.readTable("customers"), (std::vector<Json>{Json{{"id", 7}}}));
    // The restored data folder is readable only by this user.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask picks out the rights of group and others, and the result has to be the empty set.
    // The owner's rights are not checked.
    EXPECT_EQ(QFile::permissions(dataDir()) & others, QFileDevice::Permissions());
}

// A table file named migration_state.json makes a restore refuse the whole archive. If a backup
// picked up such a stray file from the data folder, it would be a backup that its own till could
// not restore.
TEST_F(RestoreTest, FilesTheImportLeftAloneStayOutOfBackupsSoTheyRestore)
{
    ASSERT_TRUE(TestFiles::write(dataDir() + QStringLiteral("/migration_state.json"), R"([{"key":"a"}])"));
    ASSERT_TRUE(TestFiles::write(dataDir() + QStringLiteral("/sqlite_sequence.json.bak"), "[]"));
    store.writeTable("customers", backupRows(2));
    const BackupInfo info = service.createBackup(false);
    const QStringList entries = ZipReader(backupFile(info.fileName)).fileNames();
    EXPECT_FALSE(entries.contains(QStringLiteral("database/migration_state.json")));
    EXPECT_FALSE(entries.contains(QStringLiteral("database/sqlite_sequence.json.bak")));
    EXPECT_TRUE(entries.contains(QStringLiteral("database/customers.json")));

    // The till is set to one row after the backup held two, so the count of 2 at the end can come
    // from the archive alone.
    store.writeTable("customers", backupRows(1));
    now = now.addSecs(1);
    service.restoreBackup(info.fileName);
    EXPECT_EQ(store.readTable("customers").size(), 2u);
}

// A backup of a table mirrored in one file and one of a table mirrored by
// pages restore the records the table held, and so do the snapshots they
// carry: a file, or a folder of pages. Orders and shifts alike.
TEST_F(RestoreTest, BackupsOfMirrorsInOneFileAndByPagesRestoreTheSameRecords)
{
    // The row count is chosen around the threshold at which a mirror is split into pages, and
    // byPages states the form expected for it.
    struct Case {
        const char* name;
        long long rows;
        bool byPages;
    };
    int day = 0;
    for (const char* const tableName : {"pos_orders", "pos_sessions"}) {
        const std::string table = tableName;
        const QString name = QString::fromStdString(table);
        // Half the threshold stays in one file; a hundred rows above it forces pages. Both follow
        // the constant, so the cases still hold when it is changed.
        for (const Case& c : {Case{"one file", TableMirror::kPagedFrom / 2, false},
                              Case{"by pages", TableMirror::kPagedFrom + 100, true}}) {
            SCOPED_TRACE(table + ", " + c.name);
            // What the case before wrote is mirrored on its own day: a mirror
            // written late would take this day's snapshot in its place.
            store.flushMirrors();
            // A snapshot is due, even after the ones a restore unpacked with the
            // time of their unpacking.
            now = QDateTime::currentDateTime().addDays(++day);
            std::vector<Json> held;
            for (long long i = 1; i <= c.rows; ++i)
                held.push_back(Json{{"id", i}, {"name", "Record " + std::to_string(i)}});
            store.writeTable(table, held);
            const BackupInfo info = service.createBackup(false);
            // Checks the premise before the archive is looked at: if the mirror did not have the
            // intended form, the case would test the other one a second time. byPages is asked of
            // a fresh mirror object, so the answer comes from the data folder.
            ASSERT_EQ(TableMirror(dataDir()).byPages(table), c.byPages);
            const QStringList entries = ZipReader(backupFile(info.fileName)).fileNames();
            EXPECT_TRUE(entries.contains(QStringLiteral("database/") + name + QStringLiteral(".json")));
            // The dot after the table name keeps a longer name with the same beginning from
            // matching. The table itself is one "database/" entry in both forms; just the snapshot
            // shows the pages, as a folder in the archive.
            const auto pageEntry = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                return e.startsWith(QStringLiteral("versions/") + name + QLatin1Char('.')) &&
                       e.contains(QStringLiteral(".pages/"));
            });
            EXPECT_EQ(pageEntry != entries.end(), c.byPages);

            // The table is cut down to one row before the restore, and again before the snapshot
            // is put back, so that each of the two steps has to bring back the records by itself.
            store.writeTable(table, backupRows(1));
            now = now.addSecs(1);
            service.restoreBackup(info.fileName);
            EXPECT_EQ(Json(store.readTable(table)), Json(held));

            const QFileInfoList versions = store.listTableVersions(table);
            // The list may also hold snapshots from other moments, so the right one is found by
            // its form, folder or file, and by its record count. It must exist before it is
            // dereferenced, hence the ASSERT that follows.
            const auto kept = std::find_if(versions.begin(), versions.end(), [&](const QFileInfo& v) {
                return v.isDir() == c.byPages && TableMirror::countRecords(v.absoluteFilePath()) == c.rows;
            });
            ASSERT_NE(kept, versions.end());
            store.writeTable(table, backupRows(1));
            EXPECT_EQ(store.restoreTableVersion(table, kept->absoluteFilePath()), held.size());
            EXPECT_EQ(Json(store.readTable(table)), Json(held));
        }
    }
}

TEST_F(RestoreTest, NamesOutsideTheBackupFolderAndMissingFilesAreRefused)
{
    // This file exists, so the refusals below are about the name and not about a missing file. The
    // name is tried as a relative path that climbs out and as an absolute path.
    ASSERT_TRUE(TestFiles::write(home.filePath(QStringLiteral("elsewhere.zip")), "zip"));
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("missing.zip"), QStringLiteral("Backup file not found")},
        {QStringLiteral("../elsewhere.zip"), QStringLiteral("Not a backup file name: \"../elsewhere.zip\"")},
        {home.filePath(QStringLiteral("elsewhere.zip")),
         QStringLiteral("Not a backup file name: \"") + home.filePath(QStringLiteral("elsewhere.zip")) + '"'},
        {QStringLiteral(".."), QStringLiteral("Not a backup file name: \"..\"")},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Restore and export take the same kind of name, so each name goes through both and must
        // give the same message.
        for (const auto& call : std::vector<std::function<void()>>{[&] { service.restoreBackup(name); },
                                                                   [&] { service.exportBackup(name, home.path()); }}) {
            try {
                call();
                ADD_FAILURE() << "accepted";
            } catch (const PosError& e) {
                EXPECT_EQ(e.message(), message);
            }
        }
    }
    try {
        // An import takes a path to any folder, so a missing source has a message of its own and
        // the rule about backup names does not apply.
        service.importBackup(home.filePath(QStringLiteral("absent.zip")));
        ADD_FAILURE() << "imported";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Source file not found"));
    }
}

// Three restores are followed by undos until no copy is left. The restores run at 09:30:06, :07
// and :08 and set aside 1, 2 and 3 customers in turn. Two data copies are kept, so the one from
// :06 is gone and the undos lead back to 3 and then to 2 customers.
TEST_F(RestoreTest, RestoresKeepTwoDataCopiesAndUndoPutsTheFormerDataBack)
{
    for (int n = 2; n <= 4; ++n) {
        plantZip(QStringLiteral("b%1.zip").arg(n),
                 {{QStringLiteral("database/customers.json"), QByteArray::fromStdString(Json(backupRows(n)).dump())}});
        now = now.addSecs(1);
        service.restoreBackup(QStringLiteral("b%1.zip").arg(n));
    }
    EXPECT_EQ(store.readTable("customers").size(), 4u);
    // The two newest data copies; the undo below takes the newest of them.
    EXPECT_EQ(folders().filter(QStringLiteral("vaxel_pos_data.pre_restore_")),
              (QStringList{QStringLiteral("vaxel_pos_data.pre_restore_20250314_093007"),
                           QStringLiteral("vaxel_pos_data.pre_restore_20250314_093008")}));
    // The images copies are not cut down to two: all three are still there.
    EXPECT_EQ(folders().filter(QStringLiteral("vaxel_pos_images.pre_restore_")).size(), 3);

    const LogCapture log;
    now = now.addSecs(1);
    // Takes the newest copy, the one from :08 with 3 customers. The data in use, with 4, is not
    // deleted but moved to an "undone" folder stamped :09. That folder is not a pre-restore copy,
    // so the next undo goes on to the one from :07 instead of returning to the 4.
    service.undoLastRestore();
    EXPECT_EQ(store.readTable("customers").size(), 3u);
    EXPECT_EQ(store.migrationState(QStringLiteral("branch_id")), branchId);
    EXPECT_TRUE(log.contains(
        QStringLiteral("✅ Undid the last restore — recovered vaxel_pos_data.pre_restore_20250314_093008")));
    EXPECT_TRUE(folders().contains(QStringLiteral("vaxel_pos_data.undone_20250314_093009")));

    now = now.addSecs(1);
    service.undoLastRestore();
    EXPECT_EQ(store.readTable("customers").size(), 2u);
    EXPECT_TRUE(folders().contains(QStringLiteral("vaxel_pos_data.undone_20250314_093010")));

    // Both copies have been used up, so a third undo finds nothing. It must fail without touching
    // the 2 customers in use.
    try {
        service.undoLastRestore();
        ADD_FAILURE() << "undone";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No pre-restore copy available to undo."));
    }
    EXPECT_EQ(store.readTable("customers").size(), 2u);
}

// Lets each of the four renames of a restore fail in turn: a live folder moved aside or a staging
// folder moved into place, for data and for images. A failure on the data side fails the restore
// and keeps the old rows. One on the images side leaves the new data in place and logs a warning.
TEST_F(RestoreTest, AFailingRenameLeavesTheTillOnDataItCanUse)
{
    struct Case {
        const char* what;
        QString failingFrom;  // the rename from this folder fails
        bool restored;        // the restore reports success on the backup's data
        QString log;
    };
    const QString data = dataDir();
    const QString images = imagesDir();
    const std::vector<Case> cases{
        {"data aside", data, false, {}},
        {"staging into the data folder", data + QStringLiteral(".restoring"), false, {}},
        {"images aside", images, true, QStringLiteral("⚠️ Database restored but images could not be replaced: ")},
        {"staging into the images folder", images + QStringLiteral(".restoring"), true,
         QStringLiteral("⚠️ Database restored but images could not be replaced: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = plantZip(QStringLiteral("r.zip"), {{QStringLiteral("database/customers.json"),
                                                                QByteArray::fromStdString(Json(backupRows(5)).dump())},
                                                               {QStringLiteral("images/new.png"), "new"}});
        // Brings the till back to one customer, so that 5 afterwards means the backup's data and 1
        // the former data.
        store.writeTable("customers", backupRows(1));
        // The chosen rename reports failure without touching the disk; the others are really
        // carried out. Comparing the source folder is enough, because the four steps start from
        // four different folders.
        service.setFolderRename(
            [&](const QString& from, const QString& to) { return from != c.failingFrom && QDir().rename(from, to); });
        now = now.addSecs(1);
        const LogCapture log;
        bool failed = false;
        try {
            service.restoreBackup(zip);
        } catch (const PosError&) {
            failed = true;
        }
        EXPECT_EQ(failed, !c.restored);
        EXPECT_EQ(store.readTable("customers").size(), c.restored ? 5u : 1u);
        EXPECT_EQ(store.migrationState(QStringLiteral("branch_id")), branchId);
        // The old picture is expected in all four cases. Even when the data is replaced, a failure
        // on the images side has to keep or put back the former folder and not leave it missing or
        // half exchanged.
        EXPECT_EQ(filesBelow(images), (std::map<QString, QByteArray>{{QStringLiteral("old.png"), "old image"}}));
        EXPECT_TRUE(c.log.isEmpty() || log.contains(c.log));
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".restoring")));
        EXPECT_FALSE(QFileInfo::exists(images + QStringLiteral(".restoring")));
        if (c.restored) {
            // An empty function gives the service its normal rename back. That has to happen
            // before the undo, which renames folders itself and would run into the same failure.
            service.setFolderRename({});
            now = now.addSecs(1);
            service.undoLastRestore();  // back on the former data for the next case
        }
    }
    service.setFolderRename({});

    // The undo whose rename fails stays on the data in place.
    now = now.addSecs(1);
    service.restoreBackup(QStringLiteral("r.zip"));
    // This replacement moves nothing: it answers failure for the data folder and success for other
    // sources. The undo must give up when the data in use cannot be moved aside, and so stay on
    // the 5 customers.
    service.setFolderRename([&](const QString& from, const QString&) { return from != data; });
    EXPECT_THROW(service.undoLastRestore(), PosError);
    EXPECT_EQ(store.readTable("customers").size(), 5u);
}

TEST_F(RestoreTest, ATableReadDuringARestoreWaitsAndThenSeesTheRestoredData)
{
    const QString zip = otherTillBackup(3);
    std::future<std::size_t> read;
    // The listener runs inside the restore, at its start. It launches a read on another thread and
    // does not return until that read is held back, so the read is sure to overlap the restore and
    // does not depend on lucky timing. Other phases are ignored, or the future would be replaced
    // by a second read.
    const int listener = store.addRestoreListener([&](SimpleDatabaseService::RestorePhase phase) {
        if (phase != SimpleDatabaseService::RestorePhase::Started) return;
        read = std::async(std::launch::async, [&] { return store.readTable("customers").size(); });
        EXPECT_TRUE(store.waitUntilHeldBack(1, 10s));
    });
    service.restoreBackup(zip);
    // The listener refers to a local variable of this test, so it is removed before that variable
    // goes out of scope.
    store.removeRestoreListener(listener);
    ASSERT_TRUE(read.valid());
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
    // The till held 1 customer and the backup holds 3. Reading 1 would mean that the waiting read
    // was answered from the former data.
    EXPECT_EQ(read.get(), 3u);
}

TEST_F(RestoreTest, ImportReplacesABackupOfTheSameNameAndExportReplacesTheCopy)
{
    const QString source = home.filePath(QStringLiteral("chosen/import.zip"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    {
        ZipWriter zip(source);
        zip.addData(
            QStringLiteral("metadata.json"),
            R"({"created_at":"2025-01-02T03:04:05.000","type":"automatic","tables_count":2,"row_counts":{"pos_orders":4}})");
        zip.close();
    }
    // Type, time and counts come from the archive's metadata. The archive contains no tables at
    // all, yet reports 2 tables and 4 orders.
    const BackupInfo first = service.importBackup(source);
    EXPECT_EQ(first.fileName, QStringLiteral("import.zip"));
    EXPECT_EQ(first.type, QStringLiteral("automatic"));
    EXPECT_EQ(first.createdAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(first.tablesCount, 2);
    EXPECT_EQ(first.rowCount(QStringLiteral("pos_orders")), 4);

    // The same name again, now without metadata: replaced, listed as manual at the import time.
    {
        ZipWriter zip(source);
        zip.addData(QStringLiteral("database/customers.json"), "[]");
        zip.close();
    }
    const BackupInfo second = service.importBackup(source);
    EXPECT_EQ(second.type, QStringLiteral("manual"));
    EXPECT_EQ(second.createdAt, now);
    // Without metadata the count is 0 although the archive does hold a customers table: the
    // entries are not counted in its place.
    EXPECT_EQ(second.tablesCount, 0);
    EXPECT_EQ(second.fileSizeBytes, QFileInfo(source).size());
    EXPECT_EQ(TestFiles::read(backupFile(QStringLiteral("import.zip"))), TestFiles::read(source));
    // Both imports are in the history, even though the second replaced the file of the first.
    EXPECT_EQ(historySize(), 2);
    // Importing the backup folder's own file leaves it whole.
    EXPECT_EQ(service.importBackup(backupFile(QStringLiteral("import.zip"))).fileSizeBytes, second.fileSizeBytes);

    // Not a ZIP: the copy stays, the failure reaches the caller.
    ASSERT_TRUE(TestFiles::write(home.filePath(QStringLiteral("chosen/broken.zip")), "not a zip"));
    // The file is copied before it is read as an archive, so the import throws while broken.zip
    // already lies in the backup folder and stays there.
    EXPECT_THROW(service.importBackup(home.filePath(QStringLiteral("chosen/broken.zip"))), PosError);
    EXPECT_TRUE(QFileInfo::exists(backupFile(QStringLiteral("broken.zip"))));

    const QString outFolder = home.filePath(QStringLiteral("usb"));
    // A file of that name with other content is put in the target folder first. A plain
    // QFile::copy would refuse to overwrite it, so equal bytes at the end prove that the export
    // replaced it.
    ASSERT_TRUE(TestFiles::write(outFolder + QStringLiteral("/import.zip"), "stale"));
    EXPECT_EQ(service.exportBackup(QStringLiteral("import.zip"), outFolder), outFolder + QStringLiteral("/import.zip"));
    EXPECT_EQ(TestFiles::read(outFolder + QStringLiteral("/import.zip")), TestFiles::read(source));
}

}  // namespace
