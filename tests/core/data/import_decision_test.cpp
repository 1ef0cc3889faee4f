/*
 * Checks what start-up decides about old JSON tables: a folder without them is recorded as a fresh
 * install, while a table that cannot be read makes the decision throw. The two outcomes use
 * separate temporary homes, each with its own open database, and share one log capture.
 */
#include "core/data/import_decision.h"
#include "core/data/app_database.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct ImportDecisionTest : ::testing::Test {
    TempDataFolder home;
    // Declared after home because it opens a database in that folder; it is also destroyed, and so
    // closed, before home.
    std::unique_ptr<AppDatabase> db = AppDatabase::open(home.dataDir());
    LogCapture log;
};

}  // namespace

TEST_F(ImportDecisionTest, FreshInstallOrRefusalOfAnUnreadableTable)
{
    // A fresh folder records a fresh install and runs no import.
    ImportDecision::run(home.dataDir(), *db);
    EXPECT_EQ(db->getMigrationState("json_migration_clean").value(), "fresh_install");
    EXPECT_FALSE(QDir(home.filePath("vaxel_pos_backups")).exists());

    // An unreadable legacy table refuses start-up with the full message.
    TempDataFolder other;
    const auto legacy = AppDatabase::open(other.dataDir());
    QFile f(other.dataDir() + "/pos_orders.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Blanks are neither an empty list nor valid JSON, and no recovery copy lies beside the file.
    f.write("   ");
    f.close();
    try {
        ImportDecision::run(other.dataDir(), *legacy);
        FAIL() << "must refuse";
    } catch (const std::exception& e) {
        const std::string msg = e.what();
        // rfind with position 0 tests for a prefix. The backup path that follows varies with the
        // temporary folder, so the start and the end of the message are checked separately.
        EXPECT_EQ(msg.rfind("JSON → SQLite migration could not read table(s) pos_orders and no recovery copy was "
                            "usable. Data is preserved (backup: ",
                            0),
                  0u)
            << msg;
        EXPECT_NE(msg.find("). Refusing to continue with partial data — restore or repair the listed .json files "
                           "and restart."),
                  std::string::npos);
    }
    EXPECT_TRUE(log.contains("TESK JSON → SQLite migration report"));
}
