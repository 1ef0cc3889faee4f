/*
 * Keeps vendor prices in a SQLite file that is opened on first use, its schema created or upgraded
 * in the same step. Calls that use the connection take the mutex and go through openedLocked,
 * which runs initDatabase when nothing is open. Vendor-price rows arrive as Json and pass through
 * supplierInfoValues, which keeps only known columns, before their names are joined into SQL text.
 * The mutex is not recursive, so code that holds it must call openedLocked and not a public method
 * that locks.
 */
#include "core/data/database_service.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"

#include <QDir>
#include <QStringList>
#include <array>

namespace {

// A new file gets min_qty, max_qty and min_sale_price here, while older files get them in upgrade.
// A column added here needs a step there too, and a higher kSchemaVersion.
constexpr const char* kCreateProducts = R"(CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  odoo_id INTEGER UNIQUE,
  name TEXT NOT NULL,
  default_code TEXT,
  barcode TEXT,
  list_price REAL,
  standard_price REAL,
  min_sale_price REAL,
  min_qty REAL DEFAULT 0,
  max_qty REAL DEFAULT 0,
  categ_id INTEGER,
  categ_name TEXT,
  uom_id INTEGER,
  uom_name TEXT,
  type TEXT,
  active INTEGER DEFAULT 1,
  image_1920 TEXT,
  description TEXT,
  can_be_sold INTEGER DEFAULT 1,
  can_be_purchased INTEGER DEFAULT 1,
  qty_available REAL DEFAULT 0,
  last_sync TEXT,
  created_at TEXT DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP
))";

constexpr const char* kCreateProductVariants = R"(CREATE TABLE product_variants (
  id INTEGER PRIMARY KEY,
  odoo_id INTEGER UNIQUE,
  product_tmpl_id INTEGER,
  name TEXT NOT NULL,
  default_code TEXT,
  barcode TEXT,
  list_price REAL,
  standard_price REAL,
  min_sale_price REAL,
  min_qty REAL DEFAULT 0,
  max_qty REAL DEFAULT 0,
  active INTEGER DEFAULT 1,
  image_1920 TEXT,
  attribute_values TEXT,
  qty_available REAL DEFAULT 0,
  last_sync TEXT,
  created_at TEXT DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
  FOREIGN KEY (product_tmpl_id) REFERENCES products (odoo_id)
))";

constexpr const char* kCreateProductCategories = R"(CREATE TABLE product_categories (
  id INTEGER PRIMARY KEY,
  odoo_id INTEGER UNIQUE,
  name TEXT NOT NULL,
  parent_id INTEGER,
  created_at TEXT DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP
))";

constexpr const char* kCreateSyncLog = R"(CREATE TABLE sync_log (
  id INTEGER PRIMARY KEY,
  sync_type TEXT NOT NULL,
  status TEXT NOT NULL,
  message TEXT,
  records_count INTEGER DEFAULT 0,
  sync_time TEXT DEFAULT CURRENT_TIMESTAMP
))";

// The vendor-price table, created plainly with a new file and "IF NOT EXISTS"
// by the upgrade to version 4.
std::string createSupplierInfo(bool ifNotExists)
{
    // One text serves both paths, so new and upgraded files get the same table. With IF NOT EXISTS
    // a table already there stays as it is, whatever its columns.
    return std::string("CREATE TABLE ") + (ifNotExists ? "IF NOT EXISTS " : "") + R"(product_supplierinfo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_tmpl_id INTEGER NOT NULL,
  partner_id INTEGER NOT NULL,
  partner_name TEXT NOT NULL,
  min_qty REAL DEFAULT 0,
  price REAL DEFAULT 0,
  delay INTEGER DEFAULT 1,
  FOREIGN KEY (product_tmpl_id) REFERENCES products (id),
  FOREIGN KEY (partner_id) REFERENCES partners (id)
))";
}

// The only names a supplier-info row may write.
constexpr std::array<const char*, 7> kSupplierInfoColumns = {"id",      "product_tmpl_id", "partner_id", "partner_name",
                                                             "min_qty", "price",           "delay"};

// The match is exact, letter case included. Names that pass are joined into SQL text, where a
// column name cannot be a bound parameter.
bool isSupplierInfoColumn(const std::string& key)
{
    for (const char* c : kSupplierInfoColumns)
        if (key == c) return true;
    return false;
}

}  // namespace

DatabaseService& DatabaseService::instance() { return SharedInstance<DatabaseService>::get(); }

DatabaseService::DatabaseService(QString folder) : folder_(std::move(folder)) {}

SqliteDatabase& DatabaseService::database()
{
    std::lock_guard lock(mutex_);
    return openedLocked();
}

SqliteDatabase& DatabaseService::openedLocked()
{
    if (!db_.isOpen()) initDatabase();
    return db_;
}

void DatabaseService::close()
{
    std::lock_guard lock(mutex_);
    db_.close();
}

void DatabaseService::initDatabase()
{
    try {
        const QString folder = folder_.isEmpty() ? AppPaths::legacyDbDir() : folder_;
        // SQLite creates a missing file but not the folders above it, so the path is made first.
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create the folder ") + folder);
        SqliteOpenOptions options;
        options.version = kSchemaVersion;
        options.onCreate = [](SqliteDatabase& db, int) { createTables(db); };
        options.onUpgrade = [](SqliteDatabase& db, int oldVersion, int) { upgrade(db, oldVersion); };
        db_ = SqliteDatabase::open(AppPaths::join(folder, QString::fromLatin1(kFileName)), options);
    } catch (const std::exception& e) {
        // Leaves db_ closed, so that openedLocked finds nothing open and runs this method again on
        // the next use.
        db_.close();
        Log::fail(QStringLiteral("Error initializing database: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

void DatabaseService::createTables(SqliteDatabase& db)
{
    db.exec(kCreateProducts);
    db.exec(kCreateProductVariants);
    db.exec(kCreateProductCategories);
    db.exec(kCreateSyncLog);
    db.exec(createSupplierInfo(false));
    createOutboxTables(db);
    Log::ok(QStringLiteral("Database tables created successfully"));
}

void DatabaseService::upgrade(SqliteDatabase& db, int oldVersion)
{
    // The steps add up and run in order: a file at version 3 skips the first two and runs those
    // for 4 and 5, while one at version 1 runs them all.
    if (oldVersion < 2) {
        // SQLite puts an added column last, so upgraded files order their columns differently from
        // new ones; address them by name.
        db.exec("ALTER TABLE products ADD COLUMN min_qty REAL DEFAULT 0");
        db.exec("ALTER TABLE product_variants ADD COLUMN min_qty REAL DEFAULT 0");
        db.exec("ALTER TABLE products ADD COLUMN min_sale_price REAL");
        db.exec("ALTER TABLE product_variants ADD COLUMN min_sale_price REAL");
    }
    if (oldVersion < 3) {
        db.exec("ALTER TABLE products ADD COLUMN max_qty REAL DEFAULT 0");
        db.exec("ALTER TABLE product_variants ADD COLUMN max_qty REAL DEFAULT 0");
    }
    if (oldVersion < 4) db.exec(createSupplierInfo(true));
    if (oldVersion < 5) {
        createOutboxTables(db);
        // createTables makes none of these three tables; addColumnIfMissing passes over those the
        // file lacks.
        for (const char* table : {"pos_orders", "pos_sessions", "stock_adjustment_reports"}) {
            addColumnIfMissing(db, table, "local_updated_at", "INTEGER");
            addColumnIfMissing(db, table, "outbox_event_id", "TEXT");
        }
    }
}

void DatabaseService::createOutboxTables(SqliteDatabase& db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS outbox_events (
  id TEXT PRIMARY KEY,
  event_type TEXT NOT NULL,
  payload TEXT NOT NULL,
  idempotency_key TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL DEFAULT 'pending',
  attempt_count INTEGER NOT NULL DEFAULT 0,
  next_retry_at INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  last_error TEXT
))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_outbox_status_retry ON outbox_events (status, next_retry_at)");
}

void DatabaseService::addColumnIfMissing(SqliteDatabase& db, const std::string& table, const std::string& column,
                                         const std::string& type)
{
    const auto columns = db.query("SELECT name FROM pragma_table_info(?)", {table});
    if (columns.empty()) return;  // no such table
    for (const auto& row : columns)
        if (row["name"] == column) return;
    // Names cannot be bound in ALTER TABLE, hence the quoting; type goes in as it stands, so it
    // must be a literal from the code.
    db.exec("ALTER TABLE " + quoteIdentifier(table) + " ADD COLUMN " + quoteIdentifier(column) + " " + type);
}

std::vector<Json> DatabaseService::getProductSupplierInfo(long long productTmplId)
{
    std::lock_guard lock(mutex_);
    return openedLocked().query("SELECT * FROM product_supplierinfo WHERE product_tmpl_id = ?", {productTmplId});
}

namespace {

// The row's own columns and their values; other keys are logged and left out.
struct SupplierInfoValues {
    // The two lists run in parallel: values[i] belongs to columns[i].
    std::vector<std::string> columns;
    SqlParams values;
};

SupplierInfoValues supplierInfoValues(const Json& row)
{
    if (!row.is_object()) throw PosError(QStringLiteral("A vendor price must be a map of column to value"));
    SupplierInfoValues out;
    QStringList ignored;
    for (const auto& [key, value] : row.items()) {
        // A key whose value is null is kept too, so its column is named in the statement and the
        // table's default does not fill it in.
        if (isSupplierInfoColumn(key)) {
            out.columns.push_back(key);
            out.values.push_back(value);
        } else {
            ignored << QString::fromStdString(key);
        }
    }
    if (!ignored.isEmpty())
        Log::warn(QStringLiteral("Vendor price keys that are not columns were ignored: ") +
                  ignored.join(QStringLiteral(", ")));
    return out;
}

// Inserts the values without their id (the database assigns it); the new id.
long long insertSupplierInfo(SqliteDatabase& db, const SupplierInfoValues& row)
{
    std::string names;
    std::string marks;
    SqlParams params;
    for (size_t i = 0; i < row.columns.size(); ++i) {
        // The value is skipped along with the name, or marks and params would no longer match: id,
        // partner_id and price give "partner_id, price", "?, ?" and two params.
        if (row.columns[i] == "id") continue;
        names += (names.empty() ? "" : ", ") + row.columns[i];
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(row.values[i]);
    }
    // An empty list of names would be invalid SQL. DEFAULT VALUES is valid, and the table then
    // refuses the row for its NOT NULL columns without defaults.
    const std::string sql = names.empty() ? std::string("INSERT INTO product_supplierinfo DEFAULT VALUES")
                                          : "INSERT INTO product_supplierinfo (" + names + ") VALUES (" + marks + ")";
    db.execute(sql, params);
    // The last id belongs to the connection, so it is read before another insert can run; the lock
    // held by the callers ensures that.
    return db.lastInsertRowId();
}

}  // namespace

long long DatabaseService::saveProductSupplierInfo(const Json& row)
{
    // Runs before the lock, so a row that is not an object throws without opening the database,
    // and find below can rely on an object.
    SupplierInfoValues fields = supplierInfoValues(row);
    std::lock_guard lock(mutex_);
    SqliteDatabase& db = openedLocked();
    const auto id = row.find("id");
    if (id == row.end() || id->is_null()) return insertSupplierInfo(db, fields);
    std::string sets;
    // The id is among the columns here, so sets is never empty: id 7 with price 2.5 gives "id = ?,
    // price = ?" and the values 7, 2.5 and, for the WHERE, 7 again.
    for (const auto& c : fields.columns) sets += (sets.empty() ? "" : ", ") + c + " = ?";
    fields.values.push_back(*id);
    // An id that no row has changes nothing and returns 0; no row is inserted in its place.
    return db.execute("UPDATE product_supplierinfo SET " + sets + " WHERE id = ?", fields.values);
}

std::vector<long long> DatabaseService::replaceProductSupplierInfo(long long productTmplId,
                                                                   const std::vector<Json>& rows)
{
    std::vector<SupplierInfoValues> fields;
    fields.reserve(rows.size());
    for (const Json& row : rows) {
        Json copy = row;
        // A row that is not an object goes on unchanged for supplierInfoValues to refuse. This
        // loop ends before the transaction starts, so such a row throws before any stored price is
        // deleted.
        if (copy.is_object()) {
            copy.erase("id");
            copy["product_tmpl_id"] = productTmplId;
        }
        fields.push_back(supplierInfoValues(copy));
    }
    std::lock_guard lock(mutex_);
    SqliteDatabase& db = openedLocked();
    return db.transaction([&] {
        // Deleting comes first, or the new rows would go too, since they carry the same template
        // id. With no rows given, the template ends up without vendor prices and the result is
        // empty.
        db.execute("DELETE FROM product_supplierinfo WHERE product_tmpl_id = ?", {productTmplId});
        std::vector<long long> ids;
        ids.reserve(fields.size());
        for (const SupplierInfoValues& row : fields) ids.push_back(insertSupplierInfo(db, row));
        return ids;
    });
}

int DatabaseService::deleteProductSupplierInfo(long long id)
{
    std::lock_guard lock(mutex_);
    return openedLocked().execute("DELETE FROM product_supplierinfo WHERE id = ?", {id});
}
