/*
 * Exercises the export of a whole database to JSON files, one for each table and one for the
 * migration state, and the read transaction that holds a connection to one moment. The export test
 * fills a table through its repository, makes the target folder, and compares the written files
 * byte for byte. The transaction test opens two connections on one data folder, so that one can
 * write while the other is still reading.
 */
#include "core/data/table_export.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_read_transaction.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Counts on the connection it is given, so the answer is what that connection sees just then; two
// connections may differ.
long long rowCount(AppDatabase& db, const std::string& table)
{
    return db.sql().query("SELECT COUNT(*) AS n FROM " + quoteIdentifier(table)).front()["n"].get<long long>();
}

}  // namespace

TEST(TableExport, EveryTableAsItsMirrorHoldsItAndTheState)
{
    TempDataFolder home;
    const auto db = AppDatabase::open(home.dataDir());
    db->ensureTable("zz_custom");
    SqliteRecordRepository(*db, manifestFor("customers")).replaceAll({Json{{"id", 1}, {"name", "Ann"}}});
    // Comes without an id: the insert gives it 2 and puts it after the name, hence Bob's other key
    // order in the expected text.
    SqliteRecordRepository(*db, manifestFor("customers")).insert(Json{{"name", "Bob"}});
    db->setMigrationState(QStringLiteral("pos_cloud_seq_counter"), QStringLiteral("41"));
    // Set last yet expected first in the file, so the order of writing does not decide the order
    // of the keys.
    db->setMigrationState(QStringLiteral("branch_id"), QStringLiteral("b-1"));

    const QString folder = home.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString state = home.filePath(QStringLiteral("state.json"));
    const auto tables = TableExport::write(*db, folder, state);

    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t.name);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.size(), coreManifest().size() + 1);  // the manifest and the custom table; never migration_state
    EXPECT_EQ(names.back(), "zz_custom");
    const auto customers =
        std::find_if(tables.begin(), tables.end(), [](const auto& t) { return t.name == "customers"; });
    ASSERT_NE(customers, tables.end());
    EXPECT_EQ(customers->rows, 2);
    EXPECT_EQ(customers->file, folder + QStringLiteral("/customers.json"));
    EXPECT_EQ(TestFiles::read(customers->file), QByteArray(R"([{"id":1,"name":"Ann"},{"name":"Bob","id":2}])"));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/zz_custom.json")), QByteArray("[]"));
    EXPECT_EQ(TestFiles::read(state), QByteArray(R"({"branch_id":"b-1","pos_cloud_seq_counter":"41"})"));
}

TEST(SqliteReadTransaction, ReadsSeeOneMomentWhileAnotherConnectionWrites)
{
    TempDataFolder home;
    const auto reader = AppDatabase::open(home.dataDir());
    const auto writer = AppDatabase::open(home.dataDir());
    SqliteRecordRepository(*writer, manifestFor("customers")).replaceAll({Json{{"id", 1}}});
    {
        SqliteReadTransaction read(reader->sql());
        EXPECT_EQ(rowCount(*reader, "customers"), 1);
        SqliteRecordRepository(*writer, manifestFor("customers")).insert(Json{{"name", "Bob"}});
        EXPECT_EQ(rowCount(*reader, "customers"), 1);
        // Ended by hand; the destructor still runs at the brace and must cope with a transaction
        // already over.
        read.end();
    }
    EXPECT_EQ(rowCount(*reader, "customers"), 2);
    {
        SqliteReadTransaction read(reader->sql());  // ended by its destructor
        EXPECT_EQ(rowCount(*reader, "customers"), 2);
    }
    // SQLite does not nest BEGIN, so a transaction left open by the block above could make this
    // one throw.
    EXPECT_NO_THROW(SqliteReadTransaction(reader->sql()).end());
}
