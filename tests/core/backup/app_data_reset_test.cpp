#include "core/backup/app_data_reset.h"
#include "core/backup/backup_service.h"
#include "core/common/app_paths.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/instance_lock.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/zip_reader.h"
#include "support/fresh_till.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

std::vector<Json> rows(int count)
{
    std::vector<Json> list;
    for (int i = 1; i <= count; ++i) list.push_back(Json{{"id", i}});
    return list;
}

struct ResetTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    SecureStore secureStore;
    PreferencesStore preferences{home.filePath(QStringLiteral("config/preferences.json")), secureStore};
    BackupService backups{store, preferences, [](const BackupInfo&, const QString&) {
                              return Json{{"success", false}, {"skipped", true}};
                          }};
    AppDataReset reset{store, backups};

    void SetUp() override
    {
        writeFreshTillTables(store);
        store.writeTable("pos_orders", rows(40));
        store.writeTable("customers", rows(3));
        ASSERT_TRUE(TestFiles::write(AppPaths::imagesDir() + QStringLiteral("/logo.png"), "image"));
        preferences.setString(QStringLiteral("business_name"), QStringLiteral("Corner Shop"));
    }

    // Rows of a table as the database file on disk holds them.
    qint64 rowsOnDisk(const std::string& table) const
    {
        SqliteDatabase db = SqliteDatabase::openPlain(home.dataDir() + QStringLiteral("/") + AppDatabase::kFileName);
        const auto found = db.query("SELECT count(*) AS n FROM \"" + table + "\"");
        return found.front()["n"].get<qint64>();
    }
};

}  // namespace

TEST_F(ResetTest, EmptiesTheDataFolderAfterABackupAndTheTillGoesOnOnAFreshStore)
{
    const QString branchId = store.branch().branchId();
    const QString terminalId = store.branch().terminalId();
    ASSERT_TRUE(TestFiles::write(home.dataDir() + QStringLiteral("/stray.txt"), "left by someone"));

    const AppDataReset::Result result = reset.reset();

    // The backup before holds the data as it was.
    EXPECT_EQ(result.before.rowCount(QStringLiteral("pos_orders")), 40);
    ASSERT_TRUE(result.after.has_value());
    EXPECT_EQ(result.after->rowCount(QStringLiteral("pos_orders")), 0);
    EXPECT_EQ(backups.getAvailableBackups().size(), 2u);

    // The folder holds only what a fresh store writes.
    EXPECT_FALSE(QFileInfo::exists(home.dataDir() + QStringLiteral("/stray.txt")));
    EXPECT_FALSE(QFileInfo::exists(home.dataDir() + QStringLiteral("/customers.json")));
    EXPECT_TRUE(store.readTable("customers").empty());
    EXPECT_TRUE(store.readTable("pos_orders").empty());
    // The lock is claimed again, in the new folder, by this process.
    EXPECT_EQ(TestFiles::read(home.dataDir() + QStringLiteral("/") + InstanceLock::kFileName).trimmed(),
              QByteArray::number(static_cast<qint64>(::getpid())));
    EXPECT_FALSE(store.anotherInstanceRunning());
    EXPECT_EQ(store.branch().branchId(), branchId);
    EXPECT_EQ(store.branch().terminalId(), terminalId);

    // A later sale reaches the database file in the folder, and the next
    // backup is not refused as a damaged store.
    store.writeTable("pos_orders", rows(1));
    EXPECT_EQ(rowsOnDisk("pos_orders"), 1);
    EXPECT_TRUE(QFileInfo::exists(home.dataDir() + QStringLiteral("/pos_orders.json")));
    EXPECT_NO_THROW(backups.createBackup(true));

    // What lies outside the data folder stays.
    EXPECT_TRUE(QFileInfo::exists(AppPaths::imagesDir() + QStringLiteral("/logo.png")));
    EXPECT_EQ(preferences.getString(QStringLiteral("business_name")), "Corner Shop");
}

TEST_F(ResetTest, AWriteOfAnotherThreadDuringTheResetWaitsAndLandsInTheFreshStore)
{
    std::future<void> write;
    const int listener = store.addRestoreListener([&](SimpleDatabaseService::RestorePhase phase) {
        if (phase != SimpleDatabaseService::RestorePhase::Started || write.valid()) return;
        write = std::async(std::launch::async, [&] { store.writeTable("payments", rows(2)); });
        EXPECT_TRUE(store.waitUntilHeldBack(1, 10s));
    });
    reset.reset();
    store.removeRestoreListener(listener);
    ASSERT_TRUE(write.valid());
    ASSERT_EQ(write.wait_for(10s), std::future_status::ready);
    write.get();
    EXPECT_EQ(store.readTable("payments").size(), 2u);
    EXPECT_EQ(rowsOnDisk("payments"), 2);
}

TEST_F(ResetTest, ABackupThatFailsDeletesNothing)
{
    // A file where the backup folder should be: no archive can be written.
    QDir(AppPaths::backupsDir()).removeRecursively();
    ASSERT_TRUE(TestFiles::write(AppPaths::backupsDir(), "not a folder"));
    try {
        reset.reset();
        FAIL() << "the reset went on without a backup";
    } catch (const PosError& e) {
        EXPECT_TRUE(e.message().startsWith("The backup before the reset failed: ")) << e.message().toStdString();
    }
    EXPECT_EQ(store.readTable("customers").size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(home.dataDir() + QStringLiteral("/customers.json")));
}

// The emptied store gets the defaults a first start sets up before the reset
// returns, and its backup holds them; defaults that fail are told, on the
// data that was reset all the same.
TEST_F(ResetTest, TheStartUpDefaultsAreSetUpAgainBeforeTheBackupOfTheEmptiedStore)
{
    AppDataReset withDefaults(store, backups, [this] { store.writeTable("product_uom", rows(2)); });
    const AppDataReset::Result result = withDefaults.reset();
    EXPECT_EQ(store.readTable("product_uom").size(), 2u);
    EXPECT_TRUE(store.readTable("customers").empty());
    ASSERT_TRUE(result.after.has_value());
    const ZipReader after(QDir(AppPaths::backupsDir()).absoluteFilePath(result.after->fileName));
    EXPECT_EQ(Json::parse(after.read(QStringLiteral("database/product_uom.json")).toStdString()).size(), 2u);

    store.writeTable("customers", rows(3));
    const std::size_t backupsBefore = backups.getAvailableBackups().size();
    AppDataReset failing(store, backups, [] { throw PosError(QStringLiteral("no units")); });
    try {
        failing.reset();
        FAIL() << "the failure of the defaults was not told";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), "The app data was reset, but its start-up defaults could not be set up again: no units");
    }
    EXPECT_TRUE(store.readTable("customers").empty());
    // Both backups were made: the one before, and the emptied store's.
    EXPECT_EQ(backups.getAvailableBackups().size(), backupsBefore + 2);
}
