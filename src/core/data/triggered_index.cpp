/*
 * Makes and checks index tables that are derived from record tables and kept current by SQLite
 * triggers. ensure sees to the row counts of the record tables, then asks isCurrent whether the
 * index's version and its own count still match what is stored; if not, it drops the index and has
 * the caller's create build it anew in one transaction. The last functions supply tables and SQL
 * fragments for such an index.
 */
#include "core/data/triggered_index.h"

#include "core/common/json.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"

#include <QString>
#include <chrono>

namespace {

// The record tables a shape counts.
std::vector<std::string> countedTablesOf(const TriggeredIndex::Shape& shape)
{
    std::vector<std::string> counted{shape.records};
    counted.insert(counted.end(), shape.alsoCounted.begin(), shape.alsoCounted.end());
    return counted;
}

std::string rowCountTrigger(const std::string& records, const char* event)
{
    return TriggeredIndex::rowCountOf(records) + "_" + event;
}

// Whether the row count of the records and its two triggers are present.
bool rowCountPresent(SqliteDatabase& sql, const std::string& records)
{
    const std::vector<Json> found = sql.query(
        "SELECT COUNT(*) AS n FROM sqlite_master WHERE (type = 'table' AND name = ?) OR (type = 'trigger' AND name "
        "IN (?, ?))",
        {TriggeredIndex::rowCountOf(records), rowCountTrigger(records, "insert"), rowCountTrigger(records, "delete")});
    // One table and two triggers make 3. A count table lacking a trigger would fall behind, so it
    // is treated as absent.
    return !found.empty() && found.front().value("n", 0) == 3;
}

// Makes the row count of the records anew from a count of their rows, with
// the triggers that keep it, in the caller's transaction.
void makeRowCount(SqliteDatabase& sql, const std::string& records)
{
    const std::string table = quoteIdentifier(TriggeredIndex::rowCountOf(records));
    const std::string rows = quoteIdentifier(records);
    // These triggers belong to the records table, so dropping the count table would not remove
    // them.
    for (const char* event : {"insert", "delete"})
        sql.exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(rowCountTrigger(records, event)));
    sql.exec("DROP TABLE IF EXISTS " + table);
    sql.exec("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY CHECK (id = 1), n INTEGER NOT NULL)");
    // The count and the triggers share a transaction, so no other connection can add or delete a
    // row between them.
    sql.exec("INSERT INTO " + table + " (id, n) SELECT 1, COUNT(*) FROM " + rows);
    sql.exec("CREATE TRIGGER " + quoteIdentifier(rowCountTrigger(records, "insert")) + " AFTER INSERT ON " + rows +
             " BEGIN UPDATE " + table + " SET n = n + 1 WHERE id = 1; END");
    sql.exec("CREATE TRIGGER " + quoteIdentifier(rowCountTrigger(records, "delete")) + " AFTER DELETE ON " + rows +
             " BEGIN UPDATE " + table + " SET n = n - 1 WHERE id = 1; END");
}

// The count of the shape's records, as an SQL expression: a count of their
// rows (exact, and as long as the tables) or the rows of their row counts.
std::string storedRecordsOf(const TriggeredIndex::Shape& shape, bool kept)
{
    // For records a and another counted table b the result is two subqueries joined by a plus: 3
    // rows in a and 2 in b give 5.
    std::string stored;
    for (const std::string& records : countedTablesOf(shape)) {
        if (!stored.empty()) stored += " + ";
        stored += kept ? "(SELECT n FROM " + quoteIdentifier(TriggeredIndex::rowCountOf(records)) + " WHERE id = 1)"
                       : "(SELECT COUNT(*) FROM " + quoteIdentifier(records) + ")";
    }
    return stored;
}

}  // namespace

std::string TriggeredIndex::rowCountOf(const std::string& records) { return records + "__row_count"; }

void TriggeredIndex::ensureRowCount(AppDatabase& db, const std::string& records)
{
    db.ensureTable(records);
    SqliteDatabase& sql = db.sql();
    // Checked first without a transaction, the usual case, and again inside it because another
    // connection may have made the count in between.
    if (rowCountPresent(sql, records)) return;
    sql.transaction([&] {
        if (!rowCountPresent(sql, records)) makeRowCount(sql, records);
    });
}

bool TriggeredIndex::isCurrent(AppDatabase& db, const Shape& shape)
{
    SqliteDatabase& sql = db.sql();
    for (const std::string& table : shape.tables) {
        if (!sql.tableExists(table)) return false;
    }
    // Three triggers give "?, ?, ?". A name must be listed once in the shape: IN finds a repeated
    // name once, while size() counts it twice, and the index would never pass.
    std::string marks;
    std::vector<Json> names;
    for (const std::string& trigger : shape.triggers) {
        marks += marks.empty() ? "?" : ", ?";
        names.emplace_back(trigger);
    }
    const std::vector<Json> triggers =
        sql.query("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'trigger' AND name IN (" + marks + ")", names);
    if (triggers.empty() || triggers.front().value("n", 0) != static_cast<int>(shape.triggers.size())) return false;
    // The rows' counts kept beside the record tables are read when present;
    // a file without them is counted.
    bool kept = true;
    // One missing row count is enough to have the rows of every counted table counted instead.
    for (const std::string& records : countedTablesOf(shape)) kept = kept && rowCountPresent(sql, records);
    const std::vector<Json> state =
        sql.query("SELECT version, " + quoteIdentifier(shape.countColumn) + " AS kept, " +
                  storedRecordsOf(shape, kept) + " AS stored FROM " + quoteIdentifier(shape.state) + " WHERE id = 1");
    if (state.empty()) return false;
    const Json& row = state.front();
    // The differing defaults keep two absent values from matching. With 120 kept and 121 stored
    // the index is out of date. Only numbers are compared, so a change in how an index is built
    // needs a new version to have it made again.
    return row.value("version", 0) == shape.version && row.value("kept", -1LL) == row.value("stored", -2LL);
}

void TriggeredIndex::ensure(AppDatabase& db, const Shape& shape, const std::function<void(SqliteDatabase& db)>& create)
{
    // Done before the check, so that isCurrent can read the kept counts instead of counting rows.
    for (const std::string& records : countedTablesOf(shape)) ensureRowCount(db, records);
    if (isCurrent(db, shape)) return;
    const auto began = std::chrono::steady_clock::now();
    bool made = false;
    db.sql().transaction([&] {
        // Another connection may have rebuilt them meanwhile.
        if (isCurrent(db, shape)) return;
        SqliteDatabase& sql = db.sql();
        Log::start(QStringLiteral("Making kept index %1 from the stored %2...")
                       .arg(QString::fromStdString(shape.state), QString::fromStdString(shape.records)));
        // A kept count that differs from the index's is counted anew with it,
        // so that the next start finds the two alike.
        for (const std::string& records : countedTablesOf(shape)) makeRowCount(sql, records);
        // IF EXISTS, since an index that is not current may have only some of its parts.
        for (const std::string& trigger : shape.triggers)
            sql.exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(trigger));
        for (const std::string& table : shape.tables) sql.exec("DROP TABLE IF EXISTS " + quoteIdentifier(table));
        // create has to make every table and trigger the shape names and the state row with its
        // version; whatever it leaves out makes isCurrent fail again at the next call.
        create(sql);
        made = true;
    });
    // Stays false when another connection did the work, so nothing is reported then.
    if (made) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        Log::ok(QStringLiteral("Kept index %1 made from the stored %2 in %3 s")
                    .arg(QString::fromStdString(shape.state), QString::fromStdString(shape.records))
                    .arg(seconds, 0, 'f', 1));
    }
}

// Starts the index's own count from the actual rows. From then on the index's triggers must move
// it with each record added or removed, or isCurrent will find it differing.
void TriggeredIndex::createState(SqliteDatabase& db, const Shape& shape)
{
    const std::string state = quoteIdentifier(shape.state);
    const std::string count = quoteIdentifier(shape.countColumn);
    db.exec("CREATE TABLE " + state + " (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL, " + count +
            " INTEGER NOT NULL)");
    db.execute("INSERT INTO " + state + " (id, version, " + count + ") SELECT 1, ?, " + storedRecordsOf(shape, false),
               {shape.version});
}

// rows is a SELECT giving a chip and its number, with each chip once and none null, as the primary
// key demands. chip has no declared type, so values are stored unconverted and 1 and '1' stay
// distinct.
void TriggeredIndex::createCounts(SqliteDatabase& db, const std::string& counts, const std::string& rows)
{
    const std::string table = quoteIdentifier(counts);
    db.exec("CREATE TABLE " + table + " (chip NOT NULL PRIMARY KEY, n INTEGER NOT NULL) WITHOUT ROWID");
    db.exec("INSERT INTO " + table + " (chip, n) " + rows);
}

// Returns statements for a trigger body; key is an SQL expression, pasted in as it is. Adding
// takes a chip from 2 to 3 or starts it at 1; removing the last one brings it to 0 and deletes the
// row. A null key changes nothing either way, as a comparison with null matches no row.
std::string TriggeredIndex::moveCount(const std::string& counts, const std::string& key, bool add)
{
    const std::string table = quoteIdentifier(counts);
    // The WHERE also serves the parser: after a bare SELECT, SQLite could read ON CONFLICT as a
    // join's ON.
    if (add)
        return "INSERT INTO " + table + " (chip, n) SELECT k, 1 FROM (SELECT " + key +
               " AS k) WHERE k IS NOT NULL ON CONFLICT (chip) DO UPDATE SET n = n + 1;";
    return "UPDATE " + table + " SET n = n - 1 WHERE chip = " + key + "; DELETE FROM " + table +
           " WHERE chip = " + key + " AND n = 0;";
}

// Turns an amount into whole millionths, 12.5 into 12500000, so that sums stay exact. CAST cuts
// toward zero, hence the round before it. The factor binds to the last term of value, so a sum
// needs its own parentheses.
std::string TriggeredIndex::unitsOf(const std::string& value)
{
    return "CAST(round(" + value + " * 1000000.0) AS INTEGER)";
}

// LIMIT -1 OFFSET 0 keeps every row, but SQLite does not merge a subquery with an OFFSET into the
// outer query, so its expressions are not copied to each place that uses them.
std::string TriggeredIndex::eachOnce(const std::string& select) { return "(" + select + " LIMIT -1 OFFSET 0)"; }
