/*
 * Tests how the application database file is created, upgraded and written. Opening a folder
 * creates the file with every table and index of the manifest, or brings an older file up to
 * schema version 3 while keeping its rows. The upgrade tests first write an old file by hand
 * through a plain SQLite connection, close it, and then open it the normal way. The last test
 * needs no file: it checks how a JSON record is split into indexed columns plus its full text, and
 * how it is read back from that text alone.
 */
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/table_manifest.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Collects the names of one object type, "table" or "index". SQLite lists its own internal objects
// here too, so callers test for membership and do not compare the whole set.
std::set<std::string> names(SqliteDatabase& db, const char* type)
{
    std::set<std::string> out;
    for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type = ?", {type}))
        out.insert(row["name"].get<std::string>());
    return out;
}

// Reads the answer from the stored CREATE statement. A missing index also gives false, so
// existence has to be checked separately. SQLite keeps a null statement for the indexes it makes
// by itself, so pass only names of explicitly created ones.
bool indexIsUnique(SqliteDatabase& db, const std::string& index)
{
    const auto rows = db.query("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", {index});
    return !rows.empty() && rows[0]["sql"].get<std::string>().rfind("CREATE UNIQUE INDEX", 0) == 0;
}

// Returns the columns in declared order, or nothing for an unknown table. The table name is bound
// as a parameter, so it needs no quoting.
std::vector<std::string> columnsOf(SqliteDatabase& db, const std::string& table)
{
    std::vector<std::string> out;
    for (const auto& row : db.query("SELECT name FROM pragma_table_info(?)", {table}))
        out.push_back(row["name"].get<std::string>());
    return out;
}

}  // namespace

TEST(AppDatabase, FreshOpenCreatesFolderAndFullManifest)
{
    TempDataFolder home;
    // Neither of the parent folders exists yet; open() has to create the whole path.
    const QString folder = home.filePath("nested/missing/vaxel_pos_data");
    auto db = AppDatabase::open(folder);
    ASSERT_TRUE(QFileInfo::exists(folder + "/tesk_core.db"));
    auto& sql = db->sql();
    EXPECT_EQ(sql.userVersion(), 3);

    const auto tables = names(sql, "table");
    // The fixed counts, 49 tables here and 270 indexed columns below, make a change to the
    // manifest show up; both need updating when it changes on purpose.
    ASSERT_EQ(coreManifest().size(), 49u);
    for (const auto& t : coreManifest()) EXPECT_TRUE(tables.count(t.name)) << t.name;
    EXPECT_TRUE(tables.count("migration_state"));

    const auto indexes = names(sql, "index");
    size_t expected = 0;
    for (const auto& t : coreManifest()) {
        // Each table is laid out as pk, then the manifest columns in their order, then data. Every
        // manifest column also has an index of its own, named idx_<table>_<column>.
        std::vector<std::string> wantColumns{"pk"};
        for (const auto& c : t.columns) {
            const std::string idx = "idx_" + t.name + "_" + c.name;
            EXPECT_TRUE(indexes.count(idx)) << idx;
            EXPECT_EQ(indexIsUnique(sql, idx), c.unique) << idx;
            wantColumns.push_back(c.name);
            ++expected;
        }
        wantColumns.push_back("data");
        EXPECT_EQ(columnsOf(sql, t.name), wantColumns) << t.name;
    }
    EXPECT_EQ(expected, 270u);
    EXPECT_TRUE(indexIsUnique(sql, "idx_api_clients_token_hash"));
    EXPECT_TRUE(indexIsUnique(sql, "idx_terminal_order_inbox_client_op_id"));
    EXPECT_TRUE(indexIsUnique(sql, "idx_pos_cloud_outbox_client_op_id"));
    // SQLite stores the WAL mode in the file, but foreign key enforcement belongs to the
    // connection and is off by default in a standard build, so it has to be set on each open.
    EXPECT_EQ(sql.query("PRAGMA journal_mode")[0]["journal_mode"], "wal");
    EXPECT_EQ(sql.query("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
    // A new file has nothing to catch up on, so the resync mark is absent; the upgrade from
    // version 1 sets it.
    EXPECT_FALSE(db->getMigrationState("pos_cloud_full_resync_needed").has_value());

    // Reopening an up-to-date file changes nothing.
    db.reset();
    db = AppDatabase::open(folder);
    EXPECT_EQ(db->sql().userVersion(), 3);
}

TEST(AppDatabase, ColumnsIndexedTogetherHaveOneIndexThatAnOlderFileGetsWhenItOpens)
{
    TempDataFolder home;
    auto db = AppDatabase::open(home.dataDir());
    auto& sql = db->sql();
    // Ordering by seqno gives the columns in key order, which decides the queries an index can
    // serve. A missing index gives an empty list, so the comparisons below also prove that it
    // exists.
    const auto indexColumns = [&](const std::string& index) {
        std::vector<std::string> out;
        for (const auto& row : sql.query("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index}))
            out.push_back(row["name"].get<std::string>());
        return out;
    };
    std::size_t together = 0;
    for (const CoreTable& t : coreManifest()) {
        for (const IndexedTogether& index : t.together) {
            ++together;
            // A combined index can only name columns the table really has, and apart from pk and
            // data those come from the manifest's column list.
            for (const std::string& c : index.columns) {
                EXPECT_TRUE(std::any_of(t.columns.begin(), t.columns.end(),
                                        [&](const IndexedColumn& indexed) { return indexed.name == c; }))
                    << t.name << "." << c << " is not an indexed column";
            }
            EXPECT_EQ(indexColumns(index.indexName(t.name)), index.columns) << t.name;
        }
    }
    // Without this the loops above would pass untested if no table declared a combined index.
    EXPECT_GT(together, 0u);
    EXPECT_EQ(indexColumns("idx_pos_orders_for_delivery__state__delivery_man_id"),
              (std::vector<std::string>{"for_delivery", "state", "delivery_man_id"}));

    // A file written before the index existed gets it, over the rows it holds.
    sql.exec("DROP INDEX idx_pos_orders_for_delivery__state__delivery_man_id");
    sql.execute("INSERT INTO pos_orders (id, for_delivery, state, data) VALUES (1, 1, 'paid', '{}')");
    // ensureTable() has to add what is missing to an existing table, not only create absent
    // tables.
    db->ensureTable("pos_orders");
    EXPECT_FALSE(indexColumns("idx_pos_orders_for_delivery__state__delivery_man_id").empty());
    // With INDEXED BY, SQLite rejects the query when it cannot use the named index. A count of 1
    // therefore shows both that the index is back and that it holds the row inserted while it was
    // gone.
    EXPECT_EQ(
        sql.query(
            "SELECT COUNT(*) AS n FROM pos_orders INDEXED BY "
            "idx_pos_orders_for_delivery__state__delivery_man_id WHERE for_delivery = 1 AND state = 'paid'")[0]["n"],
        1);
}

TEST(AppDatabase, MigrationStateKeepsOneRowPerKey)
{
    TempDataFolder home;
    auto db = AppDatabase::open(home.dataDir());
    EXPECT_FALSE(db->getMigrationState("never").has_value());
    db->setMigrationState("k", "1");
    // Writing the same key again replaces the value: the read gives "2" and one row remains.
    db->setMigrationState("k", "2");
    EXPECT_EQ(db->getMigrationState("k").value(), "2");
    EXPECT_EQ(db->sql().query("SELECT COUNT(*) AS n FROM migration_state WHERE key = 'k'")[0]["n"], 1);
}

TEST(AppDatabase, EnsureTableOutsideManifestAndQuotedNames)
{
    TempDataFolder home;
    auto db = AppDatabase::open(home.dataDir());
    // A table the manifest does not know gets a default description with the two indexed columns
    // id and name.
    const CoreTable t = manifestFor("my_table");
    ASSERT_EQ(t.columns.size(), 2u);
    EXPECT_EQ(t.columns[0].name, "id");
    EXPECT_EQ(t.columns[0].sqlType, "INTEGER");
    EXPECT_EQ(t.columns[1].name, "name");
    EXPECT_EQ(t.columns[1].sqlType, "TEXT");

    db->ensureTable("my_table");
    EXPECT_EQ(columnsOf(db->sql(), "my_table"), (std::vector<std::string>{"pk", "id", "name", "data"}));
    const auto indexes = names(db->sql(), "index");
    EXPECT_TRUE(indexes.count("idx_my_table_id"));
    EXPECT_TRUE(indexes.count("idx_my_table_name"));

    // A name that is not a plain word still only names a table.
    db->ensureTable("odd\"; DROP TABLE users; --");
    EXPECT_TRUE(db->sql().tableExists("users"));
    EXPECT_TRUE(db->sql().tableExists("odd\"; DROP TABLE users; --"));
}

namespace {

// A file as an older version left it: product_variants without the columns
// that later versions added, some variants, and the stock version key.
void writeOldFile(const QString& folder, int version, bool withVersion2Columns)
{
    QDir().mkpath(folder);
    SqliteDatabase db = SqliteDatabase::openPlain(folder + "/tesk_core.db");
    std::string cols =
        "pk INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER, odoo_id INTEGER, external_id TEXT, "
        "name TEXT, product_tmpl_id INTEGER, barcode TEXT";
    // The columns missing from version 1. qty_available is absent from both layouts, but the first
    // row carries it in its JSON, from which an upgrade can fill the new column.
    if (withVersion2Columns) cols += ", default_code TEXT, list_price REAL, uom_id INTEGER";
    db.exec("CREATE TABLE product_variants (" + cols + ", data TEXT NOT NULL)");
    db.exec("CREATE TABLE migration_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db.execute("INSERT INTO migration_state VALUES ('pos_cloud_stock_version', '12')");
    db.execute("INSERT INTO product_variants (id, name, data) VALUES (1, 'Tea', ?)", {Json{{"id", 1},
                                                                                           {"name", "Tea"},
                                                                                           {"default_code", "T-1"},
                                                                                           {"list_price", 2.5},
                                                                                           {"uom_id", 3},
                                                                                           {"qty_available", 7.0}}
                                                                                          .dump()});
    db.execute("INSERT INTO product_variants (id, name, data) VALUES (2, 'Cake', ?)",
               {Json{{"id", 2}, {"name", "Cake"}}.dump()});
    // The version number tells open() which upgrade steps the file still needs.
    db.setUserVersion(version);
}

}  // namespace

TEST(AppDatabase, UpgradeFromVersion1KeepsVariantsAndFillsNewColumns)
{
    TempDataFolder home;
    writeOldFile(home.dataDir(), 1, false);
    auto db = AppDatabase::open(home.dataDir());
    auto& sql = db->sql();
    EXPECT_EQ(sql.userVersion(), 3);
    const auto cols = columnsOf(sql, "product_variants");
    // Coming from version 1, all four columns are added, each with its index.
    for (const char* c : {"default_code", "list_price", "uom_id", "qty_available"})
        EXPECT_NE(std::find(cols.begin(), cols.end(), c), cols.end()) << c;
    const auto indexes = names(sql, "index");
    for (const char* c : {"default_code", "list_price", "uom_id", "qty_available"})
        EXPECT_TRUE(indexes.count(std::string("idx_product_variants_") + c)) << c;

    const auto rows = sql.query(
        "SELECT id, default_code, list_price, uom_id, qty_available FROM product_variants "
        "ORDER BY pk");
    ASSERT_EQ(rows.size(), 2u);
    // The values come out of each row's data text; Cake has no such field there, so its column
    // stays null.
    EXPECT_EQ(rows[0]["default_code"], "T-1");
    EXPECT_EQ(rows[0]["list_price"], 2.5);
    EXPECT_EQ(rows[0]["uom_id"], 3);
    EXPECT_EQ(rows[0]["qty_available"], 7.0);
    EXPECT_TRUE(rows[1]["default_code"].is_null());
    // The step from version 1 asks for a full resync, and the stored stock version 12 is removed.
    EXPECT_EQ(db->getMigrationState("pos_cloud_full_resync_needed").value(), "1");
    EXPECT_FALSE(db->getMigrationState("pos_cloud_stock_version").has_value());
}

TEST(AppDatabase, UpgradeFromVersion2AddsOnlyQtyAvailable)
{
    TempDataFolder home;
    writeOldFile(home.dataDir(), 2, true);
    auto db = AppDatabase::open(home.dataDir());
    auto& sql = db->sql();
    EXPECT_EQ(sql.userVersion(), 3);
    EXPECT_EQ(sql.query("SELECT COUNT(*) AS n FROM product_variants")[0]["n"], 2);
    EXPECT_TRUE(names(sql, "index").count("idx_product_variants_qty_available"));
    EXPECT_EQ(sql.query("SELECT qty_available FROM product_variants WHERE id = 1")[0]["qty_available"], 7.0);
    // Starting at version 2 asks for no full resync, yet the stock version is still cleared, so
    // that belongs to the step from 2 to 3.
    EXPECT_FALSE(db->getMigrationState("pos_cloud_full_resync_needed").has_value());
    EXPECT_FALSE(db->getMigrationState("pos_cloud_stock_version").has_value());
}

// The file claims version 1 but already has every column. SQLite refuses to add a column twice, so
// the upgrade must look at the columns present and not trust the number alone. The resync mark
// still follows from the old version.
TEST(AppDatabase, UpgradeWhenColumnsAlreadyExistSucceeds)
{
    TempDataFolder home;
    writeOldFile(home.dataDir(), 1, true);
    {
        SqliteDatabase raw = SqliteDatabase::openPlain(home.dataDir() + "/tesk_core.db");
        raw.exec("ALTER TABLE product_variants ADD COLUMN qty_available REAL");
    }
    auto db = AppDatabase::open(home.dataDir());
    EXPECT_EQ(db->sql().userVersion(), 3);
    EXPECT_EQ(db->getMigrationState("pos_cloud_full_resync_needed").value(), "1");
}

TEST(AppDatabase, EncodeRecordCases)
{
    const CoreTable table{"t",
                          {{"id", "INTEGER", false},
                           {"name", "TEXT", false},
                           {"active", "INTEGER", false},
                           {"tags", "TEXT", false},
                           {"price", "REAL", false},
                           {"missing", "TEXT", false}}};
    struct Case {
        const char* what;
        Json field;
        Json column;
    };
    // Booleans become 1 or 0, and lists and maps become null because a column holds single values;
    // they survive in the data text. No conversion to the column's declared type takes place, so a
    // text id stays text.
    const std::vector<Case> cases{
        {"integer", 7, 7},
        {"float stays float", 2.0, 2.0},
        {"text", "Tea", "Tea"},
        {"true", true, 1},
        {"false", false, 0},
        {"null", nullptr, nullptr},
        {"list", Json::array({"a"}), nullptr},
        {"map", Json{{"a", 1}}, nullptr},
        {"text id goes to the column unchanged", "7", "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppDatabase::columnValue(c.field), c.column) << c.what;

    // Here barcode has no column and is kept in data only, while the column named missing has no
    // field and becomes null.
    const Json record{{"id", 7},       {"name", "Tea"}, {"active", true}, {"barcode", nullptr},
                      {"tags", {"x"}}, {"price", 2.0}};
    const Json before = record;
    const SqlParams row = AppDatabase::encodeRecord(table, record);
    // The names and the encoded values must line up by position: data first, then the manifest
    // columns, seven in all.
    EXPECT_EQ(AppDatabase::encodedColumns(table),
              (std::vector<std::string>{"data", "id", "name", "active", "tags", "price", "missing"}));
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], record.dump());
    EXPECT_EQ(row[1], 7);
    EXPECT_EQ(row[2], "Tea");
    EXPECT_EQ(row[3], 1);
    EXPECT_TRUE(row[4].is_null());
    // The JSON library treats 2.0 and 2 as equal, so the number kind needs a check of its own,
    // here and after decoding.
    EXPECT_TRUE(row[5].is_number_float());
    EXPECT_TRUE(row[6].is_null());
    EXPECT_EQ(record, before);

    // Decoding reads the data text alone and keeps number kinds.
    const Json decoded = AppDatabase::decodeRow(Json{{"pk", 9}, {"id", 99}, {"data", row[0]}});
    EXPECT_EQ(decoded, record);
    EXPECT_TRUE(decoded["id"].is_number_integer());
    EXPECT_TRUE(decoded["price"].is_number_float());
    EXPECT_EQ(decoded.dump(), record.dump());
    // Valid JSON is not enough: the text has to hold an object, so a list throws just as broken
    // text does.
    EXPECT_THROW(AppDatabase::decodeRow(Json{{"data", "[1,2]"}}), std::exception);
    EXPECT_THROW(AppDatabase::decodeRow(Json{{"data", "not json"}}), std::exception);
}
