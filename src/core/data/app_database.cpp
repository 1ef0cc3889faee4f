#include "core/data/app_database.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/record_decoder.h"
#include "core/data/sqlite_error.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"

#include <QDir>
#include <algorithm>
#include <string>

namespace {

// The indexes of columns held together; those a file lacks are made from its
// rows (an older file gets them on its next opening).
void createIndexesTogether(SqliteDatabase& db, const CoreTable& table)
{
    for (const IndexedTogether& together : table.together) {
        std::string columns;
        for (const std::string& c : together.columns) columns += (columns.empty() ? "" : ", ") + quoteIdentifier(c);
        db.exec("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(together.indexName(table.name)) + " ON " +
                quoteIdentifier(table.name) + " (" + columns + ")");
    }
}

void createIndexes(SqliteDatabase& db, const CoreTable& table)
{
    for (const auto& c : table.columns) {
        db.exec(std::string("CREATE ") + (c.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                quoteIdentifier("idx_" + table.name + "_" + c.name) + " ON " + quoteIdentifier(table.name) + " (" +
                quoteIdentifier(c.name) + ")");
    }
    createIndexesTogether(db, table);
}

// The entries rows give a listed column: the pk of each, with the member of
// each item of its list that is an object whose member is a non-empty text.
// row names the row (NEW in a trigger, or the alias of a table that from
// adds); a data text that is not JSON gives none.
std::string listedEntriesOf(const ListedColumn& column, const std::string& row, const std::string& from = {})
{
    const std::string listPath = "'$.\"" + column.list + "\"'";
    const std::string memberPath = "'$.\"" + column.member + "\"'";
    const std::string member = "json_extract(item.value, " + memberPath + ")";
    const std::string data = "CASE WHEN json_valid(" + row + ".data) THEN " + row + ".data ELSE '{}' END";
    const std::string kinds = column.wholeNumbers ? "IN ('text', 'integer')" : "= 'text'";
    return "SELECT " + row + ".pk, " + member + " AS value FROM " + from + "json_each(" + data + ", " + listPath +
           ") AS item WHERE item.type = 'object' AND json_type(item.value, " + memberPath + ") " + kinds + " AND " +
           member + " <> ''";
}

// The triggers "<prefix>insert", "<prefix>update" and "<prefix>delete" that
// keep an index of the rows in step: insertNew adds a row's entries (of NEW),
// deleteOld takes them away (of OLD); a change (updateEvent) does both.
void createRowTriggers(SqliteDatabase& db, const std::string& prefix, const std::string& rows,
                       const std::string& updateEvent, const std::string& insertNew, const std::string& deleteOld)
{
    db.exec("CREATE TRIGGER " + quoteIdentifier(prefix + "insert") + " AFTER INSERT ON " + rows + " BEGIN " +
            insertNew + " END");
    db.exec("CREATE TRIGGER " + quoteIdentifier(prefix + "update") + " AFTER " + updateEvent + " ON " + rows +
            " BEGIN " + deleteOld + " " + insertNew + " END");
    db.exec("CREATE TRIGGER " + quoteIdentifier(prefix + "delete") + " AFTER DELETE ON " + rows + " BEGIN " +
            deleteOld + " END");
}

// The index table of each listed column of the table, with the triggers that
// keep it in step with every insert, change and removal of the table's rows;
// an index table made here for rows stored already is filled from them. Runs
// inside a transaction of the caller.
void createListedIndexes(SqliteDatabase& db, const CoreTable& table)
{
    const std::string rows = quoteIdentifier(table.name);
    for (const ListedColumn& c : table.listed) {
        const std::string name = table.listedTable(c);
        if (db.tableExists(name)) continue;
        const std::string index = quoteIdentifier(name);
        db.exec("CREATE TABLE " + index + " (pk INTEGER NOT NULL, value TEXT NOT NULL)");
        db.exec("CREATE INDEX " + quoteIdentifier("idx_" + name + "_value") + " ON " + index + " (value)");
        db.exec("CREATE INDEX " + quoteIdentifier("idx_" + name + "_pk") + " ON " + index + " (pk)");
        const std::string insertNew = "INSERT INTO " + index + " (pk, value) " + listedEntriesOf(c, "NEW") + ";";
        const std::string deleteOld = "DELETE FROM " + index + " WHERE pk = OLD.pk;";
        createRowTriggers(db, name + "_", rows, "UPDATE OF data", insertNew, deleteOld);
        db.exec("INSERT INTO " + index + " (pk, value) " + listedEntriesOf(c, "stored", rows + " AS stored, "));
    }
}

// The text a row gives a searched column's text index, in lower case as
// vaxel_fold makes it (the searches fold their text the same way): an indexed
// column's value, or the entries of a listed column one to a line.
std::string textIndexValueOf(const CoreTable& table, const std::string& column, const std::string& row)
{
    const auto listed =
        std::find_if(table.listed.begin(), table.listed.end(), [&](const ListedColumn& c) { return c.name == column; });
    if (listed == table.listed.end()) return "vaxel_fold(" + row + "." + quoteIdentifier(column) + ")";
    return "(SELECT group_concat(vaxel_fold(value), char(10)) FROM (" + listedEntriesOf(*listed, row) + "))";
}

// The one text index of every searched column that older files kept, and
// the prefix of the names of its triggers, which the text indexes of today
// keep.
std::string formerTextTable(const CoreTable& table) { return table.name + "__text"; }

// The text indexes the file holds for the table, today's and older ones: the
// engine's tables named after "<table>__text" (the tables it keeps for each
// are made and dropped with it).
std::vector<std::string> textTablesIn(SqliteDatabase& db, const CoreTable& table)
{
    std::vector<std::string> names;
    const std::string prefix = formerTextTable(table);
    for (const Json& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, ?) = ? "
                                    "AND sql LIKE 'CREATE VIRTUAL TABLE%' ORDER BY name",
                                    {static_cast<long long>(prefix.size()), prefix}))
        names.push_back(row.value("name", std::string()));
    return names;
}

// Whether the file holds exactly a text index of each searched column, of
// that column alone.
bool textIndexIsCurrent(SqliteDatabase& db, const CoreTable& table)
{
    std::vector<std::string> wanted;
    for (const std::string& column : table.searched) wanted.push_back(table.textTable(column));
    std::sort(wanted.begin(), wanted.end());
    if (textTablesIn(db, table) != wanted) return false;
    return std::all_of(table.searched.begin(), table.searched.end(), [&](const std::string& column) {
        const std::vector<Json> present = db.query("SELECT name FROM pragma_table_info(?)", {table.textTable(column)});
        return present.size() == 1 && present.front().value("name", std::string()) == column;
    });
}

// The text index of each searched column, with the triggers that keep them
// in step with every insert, change and removal of the table's rows, filled
// from the rows stored already; a row without text in a column gives its
// index no row, and a change that leaves a column's text as it was leaves its
// index alone. Indexes of another layout (the one index of every column of
// older files) are made anew. Runs inside a transaction of the caller.
void createTextIndex(SqliteDatabase& db, const CoreTable& table)
{
    if (table.searched.empty() || textIndexIsCurrent(db, table)) return;
    const std::string triggers = formerTextTable(table) + "_on_";
    for (const char* event : {"insert", "update", "delete"})
        db.exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(triggers + event));
    for (const std::string& name : textTablesIn(db, table)) db.exec("DROP TABLE " + quoteIdentifier(name));
    const std::string rows = quoteIdentifier(table.name);
    std::string insertNew;
    std::string changeOld;
    std::string deleteOld;
    for (const std::string& column : table.searched) {
        const std::string index = quoteIdentifier(table.textTable(column));
        const std::string into = "INSERT INTO " + index + " (rowid, " + quoteIdentifier(column) + ") ";
        // Case is folded before the texts reach the index, by the same
        // function as the searches' texts: the engine's own folding stays
        // out. The searches rank nothing, so no sizes are kept.
        db.exec("CREATE VIRTUAL TABLE " + index + " USING fts5(" + quoteIdentifier(column) +
                ", tokenize = 'trigram case_sensitive 1', columnsize = 0)");
        const std::string add = into + "SELECT NEW.pk, folded FROM (SELECT " + textIndexValueOf(table, column, "NEW") +
                                " AS folded) WHERE folded <> ''";
        const std::string remove = "DELETE FROM " + index + " WHERE rowid = OLD.pk";
        // A listed column's entries come from the record's data.
        const bool listed = std::any_of(table.listed.begin(), table.listed.end(),
                                        [&](const ListedColumn& c) { return c.name == column; });
        const std::string source = listed ? std::string("data") : quoteIdentifier(column);
        const std::string changed = "(NEW.pk IS NOT OLD.pk OR NEW." + source + " IS NOT OLD." + source + ")";
        insertNew += add + ";";
        deleteOld += remove + ";";
        changeOld += remove + " AND " + changed + "; " + add + " AND " + changed + ";";
        db.exec(into + "SELECT pk, folded FROM (SELECT stored.pk AS pk, " + textIndexValueOf(table, column, "stored") +
                " AS folded FROM " + rows + " AS stored) WHERE folded <> ''");
    }
    db.exec("CREATE TRIGGER " + quoteIdentifier(triggers + "insert") + " AFTER INSERT ON " + rows + " BEGIN " +
            insertNew + " END");
    db.exec("CREATE TRIGGER " + quoteIdentifier(triggers + "update") + " AFTER UPDATE ON " + rows + " BEGIN " +
            changeOld + " END");
    db.exec("CREATE TRIGGER " + quoteIdentifier(triggers + "delete") + " AFTER DELETE ON " + rows + " BEGIN " +
            deleteOld + " END");
}

// The marks of the pages of the table's mirror that its writes changed, for
// a table mirrored by pages, with the triggers that mark a row's page at
// every insert, change and removal; made with the mark of every page, so that
// the first mirror written after it is whole. Runs inside a transaction of
// the caller.
void createPageMarks(SqliteDatabase& db, const CoreTable& table)
{
    if (!TableMirror::mayBePaged(table.name)) return;
    const std::string name = TableMirror::pageMarksTable(table.name);
    if (db.tableExists(name)) return;
    const std::string marks = quoteIdentifier(name);
    db.exec("CREATE TABLE " + marks + " (page INTEGER PRIMARY KEY, mark INTEGER NOT NULL)");
    const auto markPageOf = [&](const char* row) {
        return "INSERT OR REPLACE INTO " + marks + " (page, mark) VALUES (" + row + ".pk / " +
               std::to_string(TableMirror::kPageRows) + ", random());";
    };
    createRowTriggers(db, name + "_", quoteIdentifier(table.name), "UPDATE", markPageOf("NEW"), markPageOf("OLD"));
    db.exec("INSERT INTO " + marks + " (page, mark) VALUES (-1, random())");
}

void createTable(SqliteDatabase& db, const CoreTable& table)
{
    std::string sql =
        "CREATE TABLE IF NOT EXISTS " + quoteIdentifier(table.name) + " (pk INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& c : table.columns) sql += ", " + quoteIdentifier(c.name) + " " + c.sqlType;
    sql += ", data TEXT NOT NULL)";
    db.exec(sql);
    createIndexes(db, table);
    createListedIndexes(db, table);
    createTextIndex(db, table);
    createPageMarks(db, table);
}

void execIgnoringFailure(SqliteDatabase& db, const std::string& sql)
{
    try {
        db.exec(sql);
    } catch (const SqliteError&) {
        // The column exists already, or the row is gone: nothing to do.
    }
}

// Copies record fields into columns that an upgrade added, so the new indexes
// describe the rows already stored.
void refillColumns(SqliteDatabase& db, const std::string& table, const std::vector<std::string>& columns)
{
    std::string update = "UPDATE " + quoteIdentifier(table) + " SET ";
    for (size_t i = 0; i < columns.size(); ++i) update += (i ? ", " : "") + quoteIdentifier(columns[i]) + " = ?";
    update += " WHERE pk = ?";
    SqliteStatement write = db.prepare(update);
    SqliteStatement read = db.prepare("SELECT pk, data FROM " + quoteIdentifier(table));
    while (read.step()) {
        const long long pk = read.columnInt(0);
        const Json record = Json::parse(read.columnText(1), nullptr, false);
        if (!record.is_object()) {
            Log::warn(QStringLiteral("Row %1 of %2 is not a JSON record; its new columns stay empty")
                          .arg(pk)
                          .arg(QString::fromStdString(table)));
            continue;
        }
        SqlParams params;
        for (const auto& c : columns) {
            const auto it = record.find(c);
            params.push_back(it == record.end() ? Json(nullptr) : AppDatabase::columnValue(*it));
        }
        params.emplace_back(pk);
        write.bindAll(params);
        write.run();
    }
}

void upgradeToVersion2(SqliteDatabase& db)
{
    execIgnoringFailure(db, "ALTER TABLE product_variants ADD COLUMN default_code TEXT");
    execIgnoringFailure(db, "ALTER TABLE product_variants ADD COLUMN list_price REAL");
    execIgnoringFailure(db, "ALTER TABLE product_variants ADD COLUMN uom_id INTEGER");
    for (const char* c : {"default_code", "list_price", "uom_id"}) {
        db.exec(std::string("CREATE INDEX IF NOT EXISTS idx_product_variants_") + c + " ON product_variants (" + c +
                ")");
    }
    // The stored variants are kept (a till without the cloud could not get
    // its catalogue back); their new columns are filled from their records.
    refillColumns(db, "product_variants", {"default_code", "list_price", "uom_id"});
    db.exec("CREATE TABLE IF NOT EXISTS migration_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db.execute("INSERT OR REPLACE INTO migration_state (key, value) VALUES (?, ?)",
               {"pos_cloud_full_resync_needed", "1"});
}

void upgradeToVersion3(SqliteDatabase& db)
{
    execIgnoringFailure(db, "ALTER TABLE product_variants ADD COLUMN qty_available REAL");
    db.exec("CREATE INDEX IF NOT EXISTS idx_product_variants_qty_available ON product_variants (qty_available)");
    refillColumns(db, "product_variants", {"qty_available"});
    execIgnoringFailure(db, "DELETE FROM migration_state WHERE key = 'pos_cloud_stock_version'");
}

}  // namespace

std::unique_ptr<AppDatabase> AppDatabase::open(const QString& dataFolder)
{
    QDir dir(dataFolder);
    if (!dir.exists() && !AppPaths::makePrivateFolder(dataFolder)) {
        throw PosError(QStringLiteral("Cannot create the data folder ") + dataFolder);
    }
    SqliteOpenOptions options;
    options.version = kSchemaVersion;
    options.onConfigure = [](SqliteDatabase& db) {
        db.exec("PRAGMA foreign_keys = ON");
        // Reads of large tables come straight from the mapped file instead of
        // being copied page by page (the engine caps the size where it must).
        // Every commit reaches the disk before it returns (synchronous FULL),
        // so that a write that returned survives a power loss.
        const std::string lockWait = "PRAGMA busy_timeout = " + std::to_string(kLockWait.count());
        for (const std::string& pragma :
             {lockWait, std::string("PRAGMA journal_mode = WAL"), std::string("PRAGMA synchronous = FULL"),
              std::string("PRAGMA mmap_size = 1073741824")}) {
            try {
                db.query(pragma);
            } catch (const std::exception& e) {
                Log::warn(QString::fromStdString(pragma) + QStringLiteral(" refused: ") + QString::fromUtf8(e.what()));
            }
        }
    };
    options.onCreate = [](SqliteDatabase& db, int) {
        for (const auto& table : coreManifest()) createTable(db, table);
        db.exec("CREATE TABLE migration_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    };
    options.onUpgrade = [](SqliteDatabase& db, int oldVersion, int) {
        if (oldVersion < 2) upgradeToVersion2(db);
        if (oldVersion < 3) upgradeToVersion3(db);
    };
    const QString path = dir.absoluteFilePath(QString::fromLatin1(kFileName));
    return std::unique_ptr<AppDatabase>(new AppDatabase(SqliteDatabase::open(path, options)));
}

void AppDatabase::close() { db_.close(); }

void AppDatabase::ensureTable(const std::string& name)
{
    const CoreTable table = manifestFor(name);
    if (!db_.tableExists(name)) {
        db_.transaction([&] { createTable(db_, table); });
        return;
    }
    // A listed column an older file lacks gets its index, filled from the
    // stored records.
    for (const ListedColumn& c : table.listed) {
        if (!db_.tableExists(table.listedTable(c))) db_.transaction([&] { createListedIndexes(db_, table); });
    }
    if (TableMirror::mayBePaged(name) && !db_.tableExists(TableMirror::pageMarksTable(name)))
        db_.transaction([&] { createPageMarks(db_, table); });
    // A column the manifest indexes and an older file lacks is added, filled
    // from the stored records and indexed, in one transaction.
    std::vector<std::string> present;
    for (const Json& row : db_.query("SELECT name FROM pragma_table_info(?)", {name}))
        present.push_back(row.value("name", std::string()));
    std::vector<const IndexedColumn*> missing;
    for (const auto& c : table.columns) {
        if (std::find(present.begin(), present.end(), c.name) == present.end()) missing.push_back(&c);
    }
    if (missing.empty()) {
        const bool lacksIndex =
            std::any_of(table.together.begin(), table.together.end(), [&](const IndexedTogether& together) {
                return db_.query("SELECT 1 FROM pragma_index_info(?) LIMIT 1", {together.indexName(name)}).empty();
            });
        if (lacksIndex) db_.transaction([&] { createIndexesTogether(db_, table); });
        // So does a text index it lacks, or one of other columns.
        if (!table.searched.empty() && !textIndexIsCurrent(db_, table))
            db_.transaction([&] { createTextIndex(db_, table); });
        return;
    }
    db_.transaction([&] {
        std::vector<std::string> added;
        for (const IndexedColumn* c : missing) {
            db_.exec("ALTER TABLE " + quoteIdentifier(name) + " ADD COLUMN " + quoteIdentifier(c->name) + " " +
                     c->sqlType);
            added.push_back(c->name);
        }
        refillColumns(db_, name, added);
        createIndexes(db_, table);
        // The text indexes read the new columns before they were filled.
        if (!table.searched.empty()) {
            for (const std::string& index : textTablesIn(db_, table)) db_.exec("DROP TABLE " + quoteIdentifier(index));
            createTextIndex(db_, table);
        }
    });
}

std::optional<QString> AppDatabase::getMigrationState(const QString& key)
{
    SqliteStatement st = db_.prepare("SELECT value FROM migration_state WHERE key = ? LIMIT 1");
    st.bindAll({key});
    if (!st.step()) return std::nullopt;
    return QString::fromUtf8(st.columnText(0).data(), static_cast<qsizetype>(st.columnText(0).size()));
}

std::vector<std::string> AppDatabase::tableNames()
{
    // Tables named after a business table and "__" (the index tables of
    // listed columns, the tables an area keeps beside one) are the
    // database's own.
    const auto own = [](const std::string& name) {
        return std::any_of(coreManifest().begin(), coreManifest().end(), [&](const CoreTable& table) {
            return name.size() > table.name.size() + 2 && name.compare(0, table.name.size(), table.name) == 0 &&
                   name.compare(table.name.size(), 2, "__") == 0;
        });
    };
    std::vector<std::string> names;
    SqliteStatement st = db_.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "AND name <> 'migration_state' ORDER BY name");
    while (st.step()) {
        std::string name(st.columnText(0));
        if (!own(name)) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::pair<QString, QString>> AppDatabase::migrationStateEntries()
{
    std::vector<std::pair<QString, QString>> entries;
    SqliteStatement st = db_.prepare("SELECT key, value FROM migration_state ORDER BY key");
    const auto text = [&](int column) {
        const std::string_view t = st.columnText(column);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    };
    while (st.step()) entries.emplace_back(text(0), text(1));
    return entries;
}

void AppDatabase::setMigrationState(const QString& key, const QString& value)
{
    db_.execute("INSERT OR REPLACE INTO migration_state (key, value) VALUES (?, ?)", {key, value});
}

void AppDatabase::deleteMigrationState(const QString& key)
{
    db_.execute("DELETE FROM migration_state WHERE key = ?", {key});
}

Json AppDatabase::columnValue(const Json& field)
{
    switch (field.type()) {
        case Json::value_t::boolean:
            return Json(field.get<bool>() ? 1 : 0);
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
        case Json::value_t::string:
            return field;
        default:
            return Json(nullptr);
    }
}

std::vector<std::string> AppDatabase::encodedColumns(const CoreTable& table)
{
    std::vector<std::string> names{"data"};
    for (const auto& c : table.columns) names.push_back(c.name);
    return names;
}

SqlParams AppDatabase::encodeRecord(const CoreTable& table, const Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a JSON object"));
    SqlParams values;
    values.reserve(table.columns.size() + 1);
    values.emplace_back(record.dump());
    for (const auto& c : table.columns) {
        const auto it = record.find(c.name);
        values.push_back(it == record.end() ? Json(nullptr) : columnValue(*it));
    }
    return values;
}

Json AppDatabase::decodeData(std::string_view dataText)
{
    Json record = RecordDecoder::decode(dataText);
    if (!record.is_object()) throw PosError(QStringLiteral("Stored data is not a JSON object"));
    return record;
}

Json AppDatabase::decodeRow(const Json& row)
{
    const auto it = row.find("data");
    if (it == row.end() || !it->is_string()) throw PosError(QStringLiteral("Stored data is not a JSON object"));
    return decodeData(it->get_ref<const std::string&>());
}

AppDatabase::LockWait::LockWait(AppDatabase& db, std::chrono::milliseconds wait) : db_(db)
{
    db_.sql().query("PRAGMA busy_timeout = " + std::to_string(wait.count()));
}

AppDatabase::LockWait::~LockWait()
{
    try {
        db_.sql().query("PRAGMA busy_timeout = " + std::to_string(kLockWait.count()));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The lock wait could not be set back: ") + QString::fromUtf8(e.what()));
    }
}
