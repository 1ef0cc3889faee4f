/*
 * Checks the database service: the schema it creates, the upgrade of older files to version 5, and
 * the storing of vendor prices. The service is given no path but opens its file under the
 * temporary folder, so that folder is set up first in each test. The file is opened on first use,
 * and the stored user version decides which upgrades run. Older files are therefore prepared,
 * stamped with their version and closed before the service touches them.
 */
#include "core/data/database_service.h"
#include "core/data/sqlite_database.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<std::string> tableColumns(SqliteDatabase& db, const std::string& table)
{
    std::vector<std::string> out;
    for (const auto& row : db.query("SELECT name FROM pragma_table_info(?)", {table}))
        out.push_back(row["name"].get<std::string>());
    return out;
}

std::set<std::string> namesOf(SqliteDatabase& db, const char* type)
{
    std::set<std::string> out;
    for (const auto& row :
         db.query("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'", {type}))
        out.insert(row["name"].get<std::string>());
    return out;
}

// Compared as a whole and in order, so adding, removing or moving a column in the schema means
// changing this list too.
const std::vector<std::string> kProductColumns = {"id",
                                                  "odoo_id",
                                                  "name",
                                                  "default_code",
                                                  "barcode",
                                                  "list_price",
                                                  "standard_price",
                                                  "min_sale_price",
                                                  "min_qty",
                                                  "max_qty",
                                                  "categ_id",
                                                  "categ_name",
                                                  "uom_id",
                                                  "uom_name",
                                                  "type",
                                                  "active",
                                                  "image_1920",
                                                  "description",
                                                  "can_be_sold",
                                                  "can_be_purchased",
                                                  "qty_available",
                                                  "last_sync",
                                                  "created_at",
                                                  "updated_at"};

const std::vector<std::string> kVariantColumns = {
    "id",         "odoo_id",          "product_tmpl_id", "name",      "default_code", "barcode",
    "list_price", "standard_price",   "min_sale_price",  "min_qty",   "max_qty",      "active",
    "image_1920", "attribute_values", "qty_available",   "last_sync", "created_at",   "updated_at"};

// Holds for new and upgraded files alike, since version 1 had no such table and the upgrade
// creates it whole.
const std::vector<std::string> kSupplierInfoColumns = {"id",      "product_tmpl_id", "partner_id", "partner_name",
                                                       "min_qty", "price",           "delay"};

const std::vector<std::string> kOutboxColumns = {"id",        "event_type",    "payload",       "idempotency_key",
                                                 "status",    "attempt_count", "next_retry_at", "created_at",
                                                 "last_error"};

// A file as version 1 of the program left it: products and variants without
// the quantity and minimum-price columns, and no vendor prices or outbox.
void writeVersion1File(const QString& path, bool withPosOrders)
{
    SqliteDatabase db = SqliteDatabase::openPlain(path);
    db.exec(
        "CREATE TABLE products (id INTEGER PRIMARY KEY, odoo_id INTEGER UNIQUE, name TEXT NOT NULL, "
        "list_price REAL, created_at TEXT DEFAULT CURRENT_TIMESTAMP)");
    db.exec(
        "CREATE TABLE product_variants (id INTEGER PRIMARY KEY, odoo_id INTEGER UNIQUE, product_tmpl_id INTEGER, "
        "name TEXT NOT NULL)");
    db.exec("CREATE TABLE product_categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    db.exec("CREATE TABLE sync_log (id INTEGER PRIMARY KEY, sync_type TEXT NOT NULL, status TEXT NOT NULL)");
    // A row from before the upgrade, to show that it survives and what its added columns contain.
    db.execute("INSERT INTO products (id, name, list_price) VALUES (?, ?, ?)", {7, "Tea", 2.5});
    if (withPosOrders) {
        // One of the two outbox columns is there already.
        db.exec("CREATE TABLE pos_orders (id INTEGER PRIMARY KEY, outbox_event_id TEXT)");
    }
    // Without this stamp the file would not be recognized as version 1. The connection closes when
    // the function returns, before the service opens the file.
    db.setUserVersion(1);
}

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

TEST(DatabaseService, NewFileHasEveryTableTheIndexAndVersion5)
{
    TempDataFolder home;
    LogCapture log;
    DatabaseService service;
    // This first call creates the folder, the file and the tables.
    SqliteDatabase& db = service.database();

    const QString file = home.filePath("vaxel_pos/vaxel_pos.db");
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(db.path(), file);
    EXPECT_EQ(db.userVersion(), 5);

    // An exact match, so an extra table fails as well as a missing one.
    EXPECT_EQ(namesOf(db, "table"), (std::set<std::string>{"products", "product_variants", "product_categories",
                                                           "sync_log", "product_supplierinfo", "outbox_events"}));
    EXPECT_TRUE(namesOf(db, "index").count("idx_outbox_status_retry"));
    EXPECT_EQ(tableColumns(db, "products"), kProductColumns);
    EXPECT_EQ(tableColumns(db, "product_variants"), kVariantColumns);
    EXPECT_EQ(tableColumns(db, "product_supplierinfo"), kSupplierInfoColumns);
    EXPECT_EQ(tableColumns(db, "outbox_events"), kOutboxColumns);
    EXPECT_TRUE(log.contains("Database tables created successfully"));

    // Foreign keys are declared but not enforced: the partners table is elsewhere.
    EXPECT_EQ(db.query("PRAGMA foreign_keys")[0]["foreign_keys"], 0);
    // Later calls return the same connection, so the reference taken above stays usable.
    EXPECT_EQ(&service.database(), &db);
}

TEST(DatabaseService, Version1FileIsUpgradedInOneStep)
{
    TempDataFolder home;
    // SQLite creates a missing file but not a missing folder.
    ASSERT_TRUE(QDir().mkpath(home.filePath("vaxel_pos")));
    writeVersion1File(home.filePath("vaxel_pos/vaxel_pos.db"), true);

    DatabaseService service;
    SqliteDatabase& db = service.database();
    EXPECT_EQ(db.userVersion(), 5);
    for (const char* table : {"products", "product_variants"}) {
        const auto columns = tableColumns(db, table);
        // Looks for single columns instead of comparing the full list: the old tables lack further
        // columns, and SQLite adds new ones at the end, so their order differs from that in a new
        // file.
        for (const char* c : {"min_qty", "min_sale_price", "max_qty"}) EXPECT_TRUE(contains(columns, c)) << table << c;
    }
    EXPECT_EQ(tableColumns(db, "product_supplierinfo"), kSupplierInfoColumns);
    EXPECT_EQ(tableColumns(db, "outbox_events"), kOutboxColumns);
    EXPECT_TRUE(namesOf(db, "index").count("idx_outbox_status_retry"));
    // The upgrade has to add only the column that is missing. Adding outbox_event_id again would
    // be an error in SQLite.
    EXPECT_EQ(tableColumns(db, "pos_orders"), (std::vector<std::string>{"id", "outbox_event_id", "local_updated_at"}));
    // Tables this database never had stay absent.
    EXPECT_FALSE(db.tableExists("pos_sessions"));

    const auto rows = db.query("SELECT name, min_qty, max_qty FROM products WHERE id = 7");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "Tea");
    // Rows that existed before get 0 in the added quantity columns, not null.
    EXPECT_EQ(rows[0]["min_qty"], 0);
    EXPECT_EQ(rows[0]["max_qty"], 0);
}

TEST(DatabaseService, Version4FileKeepsItsOutboxRows)
{
    TempDataFolder home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("vaxel_pos")));
    {
        DatabaseService fresh;
        SqliteDatabase& db = fresh.database();
        db.execute(
            "INSERT INTO outbox_events (id, event_type, payload, idempotency_key, created_at) "
            "VALUES (?, ?, ?, ?, ?)",
            {"e1", "pos.order.created", "{}", "k1", 1700000000000LL});
        db.setUserVersion(4);
        // Closed here so that the second service opens the file itself and reads the lowered
        // version.
        fresh.close();
    }
    DatabaseService service;
    SqliteDatabase& db = service.database();
    EXPECT_EQ(db.userVersion(), 5);
    const auto rows = db.query("SELECT id, status FROM outbox_events");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], "e1");
    // The insert gave no status, so this value is the column's default.
    EXPECT_EQ(rows[0]["status"], "pending");
}

TEST(DatabaseService, FailedOpeningIsLoggedAndRetried)
{
    TempDataFolder home;
    LogCapture log;
    // A plain file where the folder should be.
    ASSERT_TRUE(TestFiles::write(home.filePath("vaxel_pos"), "a file where the folder should be"));

    DatabaseService service;
    // Constructing the service does not fail; the error comes with the first use.
    EXPECT_ANY_THROW(service.database());
    EXPECT_TRUE(log.contains("Error initializing database: "));

    ASSERT_TRUE(QFile::remove(home.filePath("vaxel_pos")));
    // The same object succeeds once the obstacle is gone, so a failed opening must not leave it in
    // a broken or half-open state.
    EXPECT_EQ(service.database().userVersion(), 5);
}

TEST(DatabaseService, SupplierInfoInsertUpdateDelete)
{
    TempDataFolder home;
    DatabaseService service;
    EXPECT_TRUE(service.getProductSupplierInfo(3).empty());

    // A null id is treated like an absent one: the row is inserted and its new id returned.
    const long long first = service.saveProductSupplierInfo(
        Json{{"id", nullptr}, {"product_tmpl_id", 3}, {"partner_id", 11}, {"partner_name", "Acme"}, {"price", 4.5}});
    const long long second = service.saveProductSupplierInfo(
        Json{{"product_tmpl_id", 3}, {"partner_id", 12}, {"partner_name", "Bolt"}, {"min_qty", 10}});
    // Belongs to another template, so the list for template 3 must stay at two rows.
    service.saveProductSupplierInfo(Json{{"product_tmpl_id", 4}, {"partner_id", 12}, {"partner_name", "Bolt"}});
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);

    auto rows = service.getProductSupplierInfo(3);
    ASSERT_EQ(rows.size(), 2u);
    // Neither min_qty nor delay was given for this row; 0.0 and 1 are the defaults.
    EXPECT_EQ(rows[0], (Json{{"id", first},
                             {"product_tmpl_id", 3},
                             {"partner_id", 11},
                             {"partner_name", "Acme"},
                             {"min_qty", 0.0},
                             {"price", 4.5},
                             {"delay", 1}}));

    // With an id the same method updates, and then returns the number of changed rows instead of
    // an id. Only the keys passed are changed, so the partner name stays.
    EXPECT_EQ(service.saveProductSupplierInfo(Json{{"id", first}, {"price", 5.25}, {"delay", 3}}), 1);
    rows = service.getProductSupplierInfo(3);
    EXPECT_EQ(rows[0]["price"], 5.25);
    EXPECT_EQ(rows[0]["delay"], 3);
    EXPECT_EQ(rows[0]["partner_name"], "Acme");

    EXPECT_EQ(service.deleteProductSupplierInfo(second), 1);
    EXPECT_EQ(service.deleteProductSupplierInfo(second), 0);
    // Updating an id that is gone changes no row and does not insert one.
    EXPECT_EQ(service.saveProductSupplierInfo(Json{{"id", second}, {"price", 1}}), 0);
    EXPECT_EQ(service.getProductSupplierInfo(3).size(), 1u);

    // A deleted id is never handed out again.
    const long long third =
        service.saveProductSupplierInfo(Json{{"product_tmpl_id", 3}, {"partner_id", 13}, {"partner_name", "Cork"}});
    // The row for template 4 was saved right after the second one, so a new id has to lie beyond
    // that row's as well: with ids 1, 2 and 3 used, the next is at least 4.
    EXPECT_GT(third, second + 1);
}

TEST(DatabaseService, SupplierInfoKeysThatAreNotColumnsAreIgnored)
{
    TempDataFolder home;
    LogCapture log;
    DatabaseService service;
    // Column names cannot be bound as parameters, so keys that reach the SQL text have to be
    // matched against the known columns first. The last key would end the INSERT and drop a table
    // if it were copied in.
    const long long id =
        service.saveProductSupplierInfo(Json{{"product_tmpl_id", 8},
                                             {"partner_id", 2},
                                             {"partner_name", "Acme"},
                                             {"currency", "EUR"},
                                             {"price) VALUES (1,1,'x',0,0,0); DROP TABLE products; --", 1}});
    EXPECT_TRUE(log.contains("currency"));
    EXPECT_TRUE(service.database().tableExists("products"));
    auto rows = service.getProductSupplierInfo(8);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], id);
    // The seven columns of the table and nothing from the ignored keys.
    EXPECT_EQ(rows[0].size(), 7u);

    // Copied into the UPDATE, the last key would set the price to 0 in every row; the 9.0 read
    // back shows that it was dropped while the valid key still took effect.
    EXPECT_EQ(service.saveProductSupplierInfo(Json{{"id", id}, {"price", 9.0}, {"price = 0 WHERE 1 = 1; --", 0}}), 1);
    EXPECT_EQ(service.getProductSupplierInfo(8)[0]["price"], 9.0);
}

TEST(DatabaseService, SupplierInfoErrorsReachTheCaller)
{
    TempDataFolder home;
    DatabaseService service;
    // partner_name is required by the table.
    EXPECT_ANY_THROW(service.saveProductSupplierInfo(Json{{"product_tmpl_id", 1}, {"partner_id", 2}}));
    // The argument has to be a JSON object; an array is an error, not an empty row.
    EXPECT_ANY_THROW(service.saveProductSupplierInfo(Json::array()));
}

TEST(DatabaseService, SupplierInfoOfATemplateIsReplacedInOneTransaction)
{
    TempDataFolder home;
    DatabaseService service;
    // Carries an id and a template that must both be overridden. If 99 were kept, the second row
    // of a list would clash with the first on the primary key.
    const auto row = [](const char* name) {
        return Json{{"id", 99}, {"product_tmpl_id", 8}, {"partner_id", 3}, {"partner_name", name}, {"price", 2.5}};
    };
    const std::vector<long long> first = service.replaceProductSupplierInfo(1, {row("Acme"), row("Bolt")});
    // A second template's list, which the replacements for template 1 must leave alone.
    service.replaceProductSupplierInfo(2, {row("Other")});
    ASSERT_EQ(first.size(), 2u);
    std::vector<Json> stored = service.getProductSupplierInfo(1);
    ASSERT_EQ(stored.size(), 2u);
    // Each row gets a new id and the template's id, whatever it carried.
    EXPECT_EQ(stored[0]["id"], first[0]);
    EXPECT_EQ(stored[1]["product_tmpl_id"], 1);

    // A row that cannot be stored leaves the list as it was.
    Json nameless = row("x");
    nameless["partner_name"] = nullptr;
    // Cara can be stored and the nameless row cannot, so the failure comes after the work has
    // begun. The rollback has to remove Cara and bring back the two old rows.
    EXPECT_THROW(service.replaceProductSupplierInfo(1, {row("Cara"), nameless}), std::exception);
    stored = service.getProductSupplierInfo(1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["partner_name"], "Acme");

    // An empty list is valid and clears the template's prices.
    service.replaceProductSupplierInfo(1, {});
    EXPECT_TRUE(service.getProductSupplierInfo(1).empty());
    EXPECT_EQ(service.getProductSupplierInfo(2).size(), 1u);
}
