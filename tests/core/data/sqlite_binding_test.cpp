/*
 * Tests a thin C++ layer over SQLite on temporary database files. Opening with options runs a
 * configure step, then a create or upgrade step chosen by the version stored in the file. The
 * other tests cover how JSON values are bound and read back, how a transaction undoes a failed
 * batch, and how identifiers are quoted.
 */
#include "core/data/sqlite_batch.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_error.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

TEST(SqliteBinding, VersionStepsRunOnceAndInOrder)
{
    TempDataFolder home;
    const QString path = home.filePath("x.db");
    std::vector<std::string> calls;
    SqliteOpenOptions options;
    options.version = 2;
    options.onConfigure = [&](SqliteDatabase&) { calls.push_back("configure"); };
    options.onCreate = [&](SqliteDatabase& db, int v) {
        calls.push_back("create " + std::to_string(v));
        db.exec("CREATE TABLE t (a)");
    };
    options.onUpgrade = [&](SqliteDatabase&, int from, int to) {
        calls.push_back("upgrade " + std::to_string(from) + "-" + std::to_string(to));
    };
    // The returned database is dropped at once, so the next open has to find version 2 in the file
    // and skip the create step.
    SqliteDatabase::open(path, options);
    EXPECT_EQ(calls, (std::vector<std::string>{"configure", "create 2"}));
    calls.clear();
    SqliteDatabase::open(path, options);
    EXPECT_EQ(calls, (std::vector<std::string>{"configure"}));
    calls.clear();
    options.version = 3;
    auto db = SqliteDatabase::open(path, options);
    EXPECT_EQ(calls, (std::vector<std::string>{"configure", "upgrade 2-3"}));
    EXPECT_EQ(db.userVersion(), 3);
}

// The create step and the version number succeed or fail together. Otherwise a file with version 1
// but half its tables would never be created properly.
TEST(SqliteBinding, FailedCreateLeavesNoVersion)
{
    TempDataFolder home;
    const QString path = home.filePath("y.db");
    SqliteOpenOptions options;
    options.version = 1;
    options.onCreate = [](SqliteDatabase& db, int) {
        db.exec("CREATE TABLE t (a)");
        throw std::runtime_error("boom");
    };
    EXPECT_THROW(SqliteDatabase::open(path, options), std::runtime_error);
    // Opened without version steps, so the check itself cannot create the table.
    auto db = SqliteDatabase::openPlain(path);
    EXPECT_EQ(db.userVersion(), 0);
    EXPECT_FALSE(db.tableExists("t"));
}

TEST(SqliteBinding, ValuesKeepTheirKindAndTransactionsRollBack)
{
    TempDataFolder home;
    auto db = SqliteDatabase::openPlain(home.filePath("z.db"));
    // The column has no declared type, so SQLite converts nothing: 2.0 stays a float. SQLite has
    // no boolean, which is why true comes back as 1.
    db.exec("CREATE TABLE v (x)");
    for (const Json& value : {Json(7), Json(2.0), Json("text"), Json(nullptr), Json(true)})
        db.execute("INSERT INTO v VALUES (?)", {value});
    const auto rows = db.query("SELECT x FROM v ORDER BY rowid");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0]["x"].is_number_integer());
    EXPECT_TRUE(rows[1]["x"].is_number_float());
    EXPECT_EQ(rows[2]["x"], "text");
    EXPECT_TRUE(rows[3]["x"].is_null());
    EXPECT_EQ(rows[4]["x"], 1);
    EXPECT_THROW(db.execute("INSERT INTO v VALUES (?)", {Json::array()}), SqliteError);

    EXPECT_THROW(db.transaction([&] {
        db.execute("DELETE FROM v");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(db.query("SELECT COUNT(*) AS n FROM v")[0]["n"], 5);

    db.exec("CREATE TABLE u (k TEXT UNIQUE)");
    SqliteBatch batch;
    batch.add("INSERT INTO u VALUES (?)", {"a"});
    batch.add("INSERT INTO u VALUES (?)", {"b"});
    // The second "a" breaks the UNIQUE rule after two rows went in. The transaction takes those
    // back as well, so the count is 0 and not 2.
    batch.add("INSERT INTO u VALUES (?)", {"a"});
    batch.add("INSERT INTO u VALUES (?)", {"c"});
    try {
        db.transaction([&] { batch.apply(db); });
        FAIL() << "the clash must stop the batch";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.isConstraint());
    }
    EXPECT_EQ(db.query("SELECT COUNT(*) AS n FROM u")[0]["n"], 0);
}

TEST(SqliteBinding, QuoteIdentifier)
{
    EXPECT_EQ(quoteIdentifier("pos_orders"), "\"pos_orders\"");
    // A quote inside the name is doubled, so it cannot end the identifier early.
    EXPECT_EQ(quoteIdentifier("a\"b"), "\"a\"\"b\"");
}
