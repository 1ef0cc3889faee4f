#include "core/data/triggered_index.h"

#include "core/common/json.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"

namespace {

// The count of the shape's records, as an SQL expression.
std::string storedRecordsOf(const TriggeredIndex::Shape& shape)
{
    std::string stored = "(SELECT COUNT(*) FROM " + quoteIdentifier(shape.records) + ")";
    for (const std::string& also : shape.alsoCounted)
        stored += " + (SELECT COUNT(*) FROM " + quoteIdentifier(also) + ")";
    return stored;
}

}  // namespace

bool TriggeredIndex::isCurrent(AppDatabase& db, const Shape& shape)
{
    SqliteDatabase& sql = db.sql();
    for (const std::string& table : shape.tables) {
        if (!sql.tableExists(table)) return false;
    }
    std::string marks;
    std::vector<Json> names;
    for (const std::string& trigger : shape.triggers) {
        marks += marks.empty() ? "?" : ", ?";
        names.emplace_back(trigger);
    }
    const std::vector<Json> triggers =
        sql.query("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'trigger' AND name IN (" + marks + ")", names);
    if (triggers.empty() || triggers.front().value("n", 0) != static_cast<int>(shape.triggers.size())) return false;
    const std::vector<Json> state =
        sql.query("SELECT version, " + quoteIdentifier(shape.countColumn) + " AS kept, " + storedRecordsOf(shape) +
                  " AS stored FROM " + quoteIdentifier(shape.state) + " WHERE id = 1");
    if (state.empty()) return false;
    const Json& row = state.front();
    return row.value("version", 0) == shape.version && row.value("kept", -1LL) == row.value("stored", -2LL);
}

void TriggeredIndex::ensure(AppDatabase& db, const Shape& shape, const std::function<void(SqliteDatabase& db)>& create)
{
    db.ensureTable(shape.records);
    for (const std::string& also : shape.alsoCounted) db.ensureTable(also);
    if (isCurrent(db, shape)) return;
    db.sql().transaction([&] {
        // Another connection may have rebuilt them meanwhile.
        if (isCurrent(db, shape)) return;
        SqliteDatabase& sql = db.sql();
        for (const std::string& trigger : shape.triggers)
            sql.exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(trigger));
        for (const std::string& table : shape.tables) sql.exec("DROP TABLE IF EXISTS " + quoteIdentifier(table));
        create(sql);
    });
}

void TriggeredIndex::createState(SqliteDatabase& db, const Shape& shape)
{
    const std::string state = quoteIdentifier(shape.state);
    const std::string count = quoteIdentifier(shape.countColumn);
    db.exec("CREATE TABLE " + state + " (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL, " + count +
            " INTEGER NOT NULL)");
    db.execute("INSERT INTO " + state + " (id, version, " + count + ") SELECT 1, ?, " + storedRecordsOf(shape),
               {shape.version});
}

void TriggeredIndex::createCounts(SqliteDatabase& db, const std::string& counts, const std::string& rows)
{
    const std::string table = quoteIdentifier(counts);
    db.exec("CREATE TABLE " + table + " (chip NOT NULL PRIMARY KEY, n INTEGER NOT NULL) WITHOUT ROWID");
    db.exec("INSERT INTO " + table + " (chip, n) " + rows);
}

std::string TriggeredIndex::moveCount(const std::string& counts, const std::string& key, bool add)
{
    const std::string table = quoteIdentifier(counts);
    if (add)
        return "INSERT INTO " + table + " (chip, n) VALUES (" + key +
               ", 1) ON CONFLICT (chip) DO UPDATE SET n = n + 1;";
    return "UPDATE " + table + " SET n = n - 1 WHERE chip = " + key + "; DELETE FROM " + table +
           " WHERE chip = " + key + " AND n = 0;";
}

std::string TriggeredIndex::unitsOf(const std::string& value)
{
    return "CAST(round(" + value + " * 1000000.0) AS INTEGER)";
}
