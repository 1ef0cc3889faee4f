/*
 * Checks how BackupService makes, refuses, lists, prunes, imports and closes off backup archives,
 * using real files in a temporary folder. The fixture sets the program's clock, opens the database
 * and writes the tables of a new till. A test then plants mirror files or older archives, calls
 * the service, and reads back the zip, the folder listing and the backup_history preference.
 * Folder and history are checked side by side: a refused backup must add to neither, and a pruned
 * one must vanish from both. The upload callback records the paths it is given and answers that
 * the upload was skipped.
 */
#include "core/backup/backup_service.h"
#include "core/common/app_paths.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/json_backup.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/data/zip_reader.h"
#include "core/data/zip_writer.h"
#include "support/fresh_till.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Names and metadata both derive from this value: the file name keeps whole seconds
// (20250314_093005), while created_at also keeps the milliseconds (09:30:05.123).
const QDateTime kNow(QDate(2025, 3, 14), QTime(9, 30, 5, 123));

// Ids run from 1 to count, so the array has exactly count rows; 0 gives an empty array. The guard
// cases care only about that number.
Json records(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) list.push_back(Json{{"id", i}});
    return list;
}

// Member order matters, because C++ builds members from top to bottom and destroys them in
// reverse. The store needs the folder from home, preferences takes secureStore, and service takes
// store and preferences and pushes into uploaded through the captured this. So service has to stay
// below all of them.
struct BackupTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    SecureStore secureStore;
    PreferencesStore preferences{home.filePath(QStringLiteral("config/preferences.json")), secureStore};
    std::vector<QString> uploaded;
    BackupService service{
        store, preferences, [this](const BackupInfo& info, const QString& path) {
            uploaded.push_back(path);
            EXPECT_TRUE(path.endsWith(info.fileName));
            // The answer reports no success, yet the tests still expect a finished archive and a
            // history entry: a backup does not depend on its upload.
            return Json{{"success", false}, {"message", "Backup upload is disabled"}, {"skipped", true}};
        }};

    void SetUp() override
    {
        // Set before anything is written, since the expected names of archives and version
        // snapshots contain this time.
        Clock::setFixed(kNow);
        store.appDb();  // open before files are planted, so that none is taken for a legacy table
        writeFreshTillTables(store);
    }
    // The clock is shared by the whole program, so a time left set would carry over into later
    // tests of the same process.
    void TearDown() override { Clock::reset(); }

    QString dataFile(const QString& name) const { return QDir(home.dataDir()).absoluteFilePath(name); }
    QString backupFile(const QString& name) const { return QDir(AppPaths::backupsDir()).absoluteFilePath(name); }
    // Writes a table's JSON file past the store, so that a test can put text there that is no
    // valid table, such as a cut-off array. On failure ASSERT_TRUE ends only this helper; the
    // calling test goes on.
    void plantMirror(const QString& table, const QByteArray& text) const
    {
        ASSERT_TRUE(TestFiles::write(dataFile(table + QStringLiteral(".json")), text));
    }
    // An earlier backup whose metadata holds these row counts (none: no row_counts).
    void plantBackup(const QString& name, const QDateTime& created, const std::optional<Json>& rowCounts) const
    {
        // The folder may be gone, since the guard test removes it before each case; mkpath also
        // succeeds if it is already there.
        QDir().mkpath(AppPaths::backupsDir());
        Json meta{{"created_at", Time::toLocalIso(created)}, {"type", "automatic"}};
        // An empty object still counts as present: Json::object() writes an empty row_counts, and
        // only std::nullopt leaves the key out.
        if (rowCounts) meta["row_counts"] = *rowCounts;
        ZipWriter zip(backupFile(name));
        // This is the sole entry. It is enough for the listing, the retention and the guard, which
        // here need the date, the type and the counts but no tables.
        zip.addData(QStringLiteral("metadata.json"), QByteArray::fromStdString(meta.dump()));
        zip.close();
    }
    QStringList backupNames() const { return QDir(AppPaths::backupsDir()).entryList(QDir::Files, QDir::Name); }
    // Before the first backup the preference is absent; the fallback "[]" then gives an empty
    // array, so that callers can ask for its size without a special case.
    Json history() const
    {
        return Json::parse(preferences.getString(QStringLiteral("backup_history")).value_or("[]").toStdString());
    }
};

Json entryJson(const ZipReader& zip, const QString& name) { return Json::parse(zip.read(name).toStdString()); }

// The access bits of a file or folder (0755, 0600 ...).
unsigned modeOf(const QString& path)
{
    // The word struct is needed because stat is also the name of the function called below. The
    // fields start at zero, so a failed call is reported and gives 0, which matches no mode
    // expected here. The mask drops the file type bits: a folder's 040700 becomes 0700.
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

TEST_F(BackupTest, ArchiveHoldsTablesSnapshotsImagesStateAndMetadataInOrder)
{
    // The mirrors wait for the backup to bring them up to date.
    store.setMirrorMinimumPause(std::chrono::hours(1));
    // Each write replaces the whole table: after the second call pos_orders has 2 rows, and its
    // .bak holds the 1 row of the first.
    store.writeTable("pos_orders", {Json{{"id", 1}}});
    store.writeTable("pos_orders", {Json{{"id", 1}}, Json{{"id", 2}}});  // leaves a .bak
    store.writeTable("products", {Json{{"id", 1}, {"name", "Tea"}, {"qty_available", 3}}});
    // Rows written one at a time never reach a mirror.
    SqliteRecordRepository(store.appDb(), manifestFor("products")).updateById(1, Json{{"qty_available", 7}});
    SqliteRecordRepository(store.appDb(), manifestFor("pos_cloud_outbox"))
        .insert(Json{{"client_op_id", "op-1"}, {"seq", 41}, {"status", "pending"}});
    store.setMigrationState(QStringLiteral("pos_cloud_seq"), QStringLiteral("41"));
    // Neither this file nor the report in the subfolder may appear among the entries below: lying
    // in the data folder is not enough to be packed.
    ASSERT_TRUE(TestFiles::write(dataFile(QStringLiteral("notes.txt")), "not a table"));
    ASSERT_TRUE(TestFiles::write(dataFile(QStringLiteral("migration_reports/report.json")), "{}"));
    ASSERT_TRUE(TestFiles::write(AppPaths::imagesDir() + QStringLiteral("/products/tea.png"), "png-bytes"));
    ASSERT_TRUE(TestFiles::write(AppPaths::imagesDir() + QStringLiteral("/logo.png"), "logo"));

    const BackupInfo info = service.createBackup(false);

    EXPECT_EQ(info.fileName, QStringLiteral("backup_20250314_093005.zip"));
    const ZipReader zip(backupFile(info.fileName));
    // The lists are compared position by position, so the order counts as well: mirrored tables
    // with their .bak files, the outbox, the snapshot, the images, the state, and the metadata
    // last.
    EXPECT_EQ(zip.fileNames(),
              (QStringList{QStringLiteral("database/analytics_cache.json"), QStringLiteral("database/partners.json"),
                           QStringLiteral("database/pos_orders.json"), QStringLiteral("database/pos_orders.json.bak"),
                           QStringLiteral("database/products.json"), QStringLiteral("database/products.json.bak"),
                           QStringLiteral("database/pos_cloud_outbox.json"),
                           QStringLiteral("versions/pos_orders.20250314_093005.json"),
                           QStringLiteral("images/logo.png"), QStringLiteral("images/products/tea.png"),
                           QStringLiteral("state/migration_state.json"), QStringLiteral("metadata.json")}));
    EXPECT_EQ(entryJson(zip, QStringLiteral("database/pos_orders.json")).size(), 2u);
    EXPECT_EQ(entryJson(zip, QStringLiteral("database/pos_orders.json.bak")).size(), 1u);
    // The table write gave 3 and the single-row update 7, so this fails if the backup packs a
    // mirror that was not brought up to date.
    EXPECT_EQ(entryJson(zip, QStringLiteral("database/products.json"))[0]["qty_available"], 7);
    EXPECT_EQ(entryJson(zip, QStringLiteral("database/pos_cloud_outbox.json"))[0]["client_op_id"], "op-1");
    EXPECT_EQ(entryJson(zip, QStringLiteral("state/migration_state.json"))["pos_cloud_seq"], "41");
    EXPECT_EQ(zip.read(QStringLiteral("images/products/tea.png")), QByteArray("png-bytes"));
    // Comparing text pins key order as well as values. The 5 tables are analytics_cache, partners,
    // pos_orders, products and pos_cloud_outbox; .bak files and the snapshot are not counted.
    // row_counts follows a list of its own: pos_sessions and payments stand there with 0 although
    // the archive has no file for them.
    EXPECT_EQ(zip.read(QStringLiteral("metadata.json")).toStdString(),
              R"({"created_at":"2025-03-14T09:30:05.123","type":"manual","tables_count":5,"images_count":2,)"
              R"("row_counts":{"pos_orders":2,"pos_sessions":0,"payments":0,"products":1},"version":"1.1.0"})");

    EXPECT_EQ(info.fileSizeBytes, QFileInfo(backupFile(info.fileName)).size());
    EXPECT_EQ(info.tablesCount, 5);
    EXPECT_EQ(info.imagesCount, 2);
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].dump(), info.toJson().dump());
    EXPECT_EQ(uploaded, (std::vector<QString>{backupFile(info.fileName)}));
    EXPECT_EQ(backupNames(), QStringList{info.fileName});  // no staging left behind
    EXPECT_TRUE(QDir(AppPaths::backupsDir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// mirrors names just the tables that differ from the default, a readable empty array. reason holds
// only the middle of the expected message; the test puts the constant text around it.
struct GuardCase {
    const char* label;
    std::vector<std::pair<QString, std::optional<QByteArray>>> mirrors;  // none: no mirror file
    std::vector<std::pair<QString, std::optional<Json>>> earlier;        // newest first, one second apart
    const char* reason;                                                  // null: accepted
};

TEST_F(BackupTest, GuardRefusesDamagedDataAndLeavesBackupsUntouched)
{
    const QByteArray hundred = QByteArray::fromStdString(records(100).dump());
    // Two kinds of damage are told apart. Text that is not a whole JSON array is refused even with
    // no earlier backup, while a readable table is judged by its fall from an earlier count. Half
    // is the limit: 100 to 49 loses 51% and is refused, 100 to 50 loses exactly 50% and passes. A
    // missing file counts as 0 rows, which is a refusal when there were 5 before.
    const std::vector<GuardCase> cases = {
        {"blank mirror, first backup", {{"pos_orders", "  \n"}}, {}, "table(s) unreadable or truncated: pos_orders"},
        {"object and empty mirrors",
         {{"payments", "{}"}, {"products", ""}},
         {},
         "table(s) unreadable or truncated: payments, products"},
        {"cut-off mirror", {{"pos_sessions", "[{\"id\":1},"}}, {}, "table(s) unreadable or truncated: pos_sessions"},
        {"missing mirror after rows",
         {{"pos_sessions", std::nullopt}},
         {{"backup_ref.zip", Json{{"pos_sessions", 5}}}},
         "pos_sessions dropped to 0 rows (was 5 in backup_ref.zip)"},
        {"shrank below half",
         {{"pos_orders", QByteArray::fromStdString(records(49).dump())}},
         {{"backup_ref.zip", Json{{"pos_orders", 100}}}},
         "pos_orders shrank from 100 to 49 rows (more than 50%)"},
        {"newest without counts is passed over",
         {{"pos_orders", QByteArray::fromStdString(records(2).dump())}},
         {{"backup_new.zip", std::nullopt}, {"backup_old.zip", Json{{"pos_orders", 10}}}},
         "pos_orders shrank from 10 to 2 rows (more than 50%)"},
        {"half is accepted",
         {{"pos_orders", QByteArray::fromStdString(records(50).dump())}},
         {{"backup_ref.zip", Json{{"pos_orders", 100}}}},
         nullptr},
        {"earlier zero is never refused", {}, {{"backup_ref.zip", Json{{"products", 0}}}}, nullptr},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with no archives, no history and an empty array in each guarded mirror.
        // Otherwise the archive left by an accepted case could become the reference for the next
        // one.
        QDir(AppPaths::backupsDir()).removeRecursively();
        preferences.remove(QStringLiteral("backup_history"));
        for (const QString& table : BackupService::guardedTables()) plantMirror(table, "[]");
        for (const auto& [table, text] : c.mirrors) {
            if (text)
                plantMirror(table, *text);
            else
                QFile::remove(dataFile(table + QStringLiteral(".json")));
        }
        // The first entry is dated 60 seconds before kNow and the second 61, so backup_new.zip is
        // newer than backup_old.zip. As it has no counts, the 2 rows are compared with the 10 of
        // the older one.
        for (std::size_t i = 0; i < c.earlier.size(); ++i)
            plantBackup(c.earlier[i].first, kNow.addSecs(-60 - static_cast<qint64>(i)), c.earlier[i].second);
        const QStringList before = backupNames();

        if (!c.reason) {
            EXPECT_NO_THROW(service.createBackup(true));
            EXPECT_EQ(backupNames().size(), before.size() + 1);
            continue;
        }
        try {
            service.createBackup(true);
            // Reached only when nothing was thrown. ADD_FAILURE records that and lets the
            // remaining cases run, whereas an exception of an unrelated type would end the whole
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const BackupValidationException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Refusing to create backup — the database looks damaged: ") +
                                       QString::fromUtf8(c.reason) +
                                       QStringLiteral(". Existing backups were left untouched. Recover the data "
                                                      "first, or call createBackup(force: true) to keep this state "
                                                      "anyway."));
            EXPECT_EQ(e.display(), e.message());  // the refusal alone, no "Exception: "
        }
        // A refusal must leave no trace: no new archive, no old one pruned, and no history entry.
        EXPECT_EQ(backupNames(), before);
        EXPECT_FALSE(preferences.contains(QStringLiteral("backup_history")));
    }
    // force keeps the damaged state anyway.
    plantMirror(QStringLiteral("pos_orders"), "");
    // An empty mirror is refused as unreadable in the cases above; the second argument, force,
    // lets it through.
    EXPECT_NO_THROW(service.createBackup(false, true));
}

TEST_F(BackupTest, RetentionKeepsTheNewestAndNeverThePreImportArchive)
{
    // Three dated backups compete for two places: the new one and the one from a day before stay,
    // and the one from two days before goes.
    preferences.setInt(QStringLiteral("max_backups_to_keep"), 2);
    QDir().mkpath(AppPaths::backupsDir());
    {
        ZipWriter zip(backupFile(QStringLiteral("pre_sqlite_20240101_000000.zip")));
        zip.addData(QStringLiteral("pos_orders.json"), "[]");
        zip.close();
        QFile f(backupFile(QStringLiteral("pre_sqlite_20240101_000000.zip")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Having no metadata, this archive can be dated only by its file time, and 2020 makes it
        // the oldest in the folder. If it took part in the retention, it would be the first to go.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    // This cannot be opened as an archive, so it has no backup date to rank by. It must stay on
    // disk without using up one of the two places.
    ASSERT_TRUE(TestFiles::write(backupFile(QStringLiteral("broken.zip")), "not a zip"));
    plantBackup(QStringLiteral("backup_oldest.zip"), kNow.addDays(-2), Json::object());
    plantBackup(QStringLiteral("backup_older.zip"), kNow.addDays(-1), Json::object());
    // Recorded in the history, so that the retention must drop it from there too.
    service.importBackup(backupFile(QStringLiteral("backup_oldest.zip")));
    ASSERT_EQ(history().size(), 1u);

    const BackupInfo info = service.createBackup(true);

    EXPECT_EQ(backupNames(),
              (QStringList{info.fileName, QStringLiteral("backup_older.zip"), QStringLiteral("broken.zip"),
                           QStringLiteral("pre_sqlite_20240101_000000.zip")}));
    // The entry of the imported backup_oldest.zip went together with its file, which leaves one
    // entry and not two.
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0]["fileName"], info.fileName.toStdString());
}

TEST_F(BackupTest, BackupsAtOnceRunOneAtATimeUnderTheirOwnNames)
{
    // Sized before the threads start and not resized afterwards, so each thread fills its own
    // element without a lock.
    std::vector<BackupInfo> made(2);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < made.size(); ++i)
        threads.emplace_back([&, i] { made[i] = service.createBackup(true); });
    for (auto& t : threads) t.join();

    // Both backups fall in the same second of the set clock and would want the same name, so one
    // of them gets the suffix _2. Which thread that is can change from run to run, hence the sort.
    QStringList names{made[0].fileName, made[1].fileName};
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("backup_20250314_093005.zip"),
                                  QStringLiteral("backup_20250314_093005_2.zip")}));
    EXPECT_EQ(backupNames(), names);
    EXPECT_EQ(history().size(), 2u);
}

TEST_F(BackupTest, ListingReadsMetadataSkipsUnreadableArchivesAndCountsThem)
{
    QDir().mkpath(AppPaths::backupsDir());
    // The count that is not a number is dropped on reading and the good one beside it is kept, so
    // one bad value does not cost the archive its place in the list.
    plantBackup(QStringLiteral("backup_a.zip"), kNow.addDays(-1), Json{{"pos_orders", 3}, {"bad", "x"}});
    {
        ZipWriter zip(backupFile(QStringLiteral("plain.zip")));
        zip.addData(QStringLiteral("images/x.png"), "x");
        zip.close();
    }
    {
        // Metadata without created_at gets the archive skipped and logged. That differs from
        // plain.zip, which has no metadata at all and is listed under its file time.
        ZipWriter zip(backupFile(QStringLiteral("no_created_at.zip")));
        zip.addData(QStringLiteral("metadata.json"), R"({"type":"manual"})");
        zip.close();
    }
    ASSERT_TRUE(TestFiles::write(backupFile(QStringLiteral("notes.ZIP")), "ignored"));
    const LogCapture log;

    const std::vector<BackupInfo> list = service.getAvailableBackups();

    ASSERT_EQ(list.size(), 2u);
    // The plain archive carries its modification time, which is now (the
    // program's clock is fixed in the past).
    EXPECT_EQ(list[0].fileName, QStringLiteral("plain.zip"));
    EXPECT_EQ(list[0].type, QStringLiteral("manual"));
    EXPECT_TRUE(list[0].rowCounts.empty());
    EXPECT_EQ(list[1].fileName, QStringLiteral("backup_a.zip"));
    EXPECT_EQ(list[1].type, QStringLiteral("automatic"));
    EXPECT_EQ(list[1].rowCounts, (BackupInfo::RowCounts{{QStringLiteral("pos_orders"), 3}}));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Error reading backup file ") + backupFile(QStringLiteral("no_created_at.zip"))));

    // The figures cover the same two archives as the listing, so the skipped files add nothing to
    // the count or the size. plain.zip is the manual one, the type given when there is no
    // metadata.
    const Json stats = service.getBackupStatistics();
    EXPECT_EQ(stats["total_backups"], 2);
    EXPECT_EQ(stats["manual_backups"], 1);
    EXPECT_EQ(stats["automatic_backups"], 1);
    EXPECT_EQ(stats["total_size_bytes"], list[0].fileSizeBytes + list[1].fileSizeBytes);
    EXPECT_EQ(stats["latest_backup"], Time::toLocalIso(list[0].createdAt).toStdString());

    BackupInfo sized;
    // 1572864 is 1.5 × 1024 × 1024, so a megabyte here is 1048576 bytes, shown with two decimals.
    sized.fileSizeBytes = 1572864;
    EXPECT_EQ(sized.fileSizeMB(), QStringLiteral("1.50"));

    // The name leads out of the backup folder; the database file in the data folder must still
    // exist afterwards.
    service.deleteBackup(QStringLiteral("../vaxel_pos_data/tesk_core.db"));
    EXPECT_TRUE(QFileInfo::exists(dataFile(QStringLiteral("tesk_core.db"))));
}

}  // namespace

// Backups hold the password hashes and all the business's data: the folder
// and every archive in it are the user's alone, those made now and those an
// older version left open.
TEST_F(BackupTest, BackupsAreTheUsersAloneAndOlderOnesAreClosed)
{
    const QString folder = AppPaths::backupsDir();
    plantBackup(QStringLiteral("backup_20250101_080000.zip"), kNow.addDays(-1), std::nullopt);
    plantBackup(QStringLiteral("pre_sqlite_20240101_080000.zip"), kNow.addDays(-2), std::nullopt);
    // The modes are set outright so that folder and files start out readable by others, whatever
    // the umask is and however the archives were written.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    for (const QString& name : backupNames())
        ASSERT_EQ(::chmod(QFile::encodeName(backupFile(name)).constData(), 0644), 0);

    // Static, so existing archives can be closed without a service object or a new backup. It
    // covers pre_sqlite archives as well as ordinary ones.
    BackupService::protectBackupFolder();
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const QString& name : backupNames()) EXPECT_EQ(modeOf(backupFile(name)), 0600u) << name.toStdString();

    // Made from now on: a new folder, a backup, an imported one, the archive
    // made before the import of legacy tables.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const BackupInfo made = service.createBackup(false);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(backupFile(made.fileName)), 0600u);
    const QString outside = home.filePath(QStringLiteral("chosen/brought.zip"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).absolutePath()));
    ASSERT_TRUE(QFile::copy(backupFile(made.fileName), outside));
    // QFile::copy carries the permissions over, so the copy would already be 0600. Opening it to
    // 0644 makes the import show that it sets the mode itself.
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    EXPECT_EQ(modeOf(backupFile(service.importBackup(outside).fileName)), 0600u);
    EXPECT_EQ(modeOf(createJsonBackup(home.dataDir())), 0600u);
}
