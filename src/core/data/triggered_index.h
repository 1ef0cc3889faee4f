#pragma once

#include <functional>
#include <string>
#include <vector>

class AppDatabase;
class SqliteDatabase;

// Tables of the database's own derived from one record table (its lines as
// rows, their totals), or from a few, and kept in step with them by triggers
// on those tables, in the writer's own transaction. A state table holds one
// row (id 1) with the version of the tables' shape and how many records they
// were made from; tables of another version, or of another count than the
// record tables hold, are rebuilt.
//
// How many rows a record table holds is kept beside it in one row
// ("<records>__row_count", id 1), by two triggers of its own, so that the
// check at every start reads one row per table instead of counting a table
// that grows with business. Each index still keeps its own count: a write
// that its triggers missed leaves the two apart.
//
// Threads: any; each call works on the connection it is given.
class TriggeredIndex {
public:
    struct Shape {
        std::string records;                // the record table ("pos_orders")
        std::vector<std::string> tables;    // every table of the index, the state table included
        std::vector<std::string> triggers;  // on the record table
        std::string state;                  // the state table
        std::string countColumn;            // its column of the count of records
        int version = 1;
        std::vector<std::string> alsoCounted = {};  // further record tables, counted with the first
    };

    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db, const Shape& shape);
    // Creates the record tables and their row counts when missing and, unless
    // the index is in step, drops its triggers and tables and has create make
    // them anew, in one transaction, counting the record tables anew too.
    // Cheap when all is in order (a few rows read, however many records).
    static void ensure(AppDatabase& db, const Shape& shape, const std::function<void(SqliteDatabase& db)>& create);

    // The table holding the row count of a record table.
    static std::string rowCountOf(const std::string& records);
    // Makes that table with its triggers, from a count of the rows, when it or
    // one of them is missing.
    static void ensureRowCount(AppDatabase& db, const std::string& records);

    // Creates the state table of the shape with its row: the version and the
    // count of the records stored now. For create, inside its transaction.
    static void createState(SqliteDatabase& db, const Shape& shape);

    // Creates counts, a table of counts by key (chip NOT NULL PRIMARY KEY, n
    // INTEGER NOT NULL; no type on the key, so that a text and a blob stay
    // apart), filled by rows, a SELECT of (key, count) pairs. For create,
    // inside its transaction.
    static void createCounts(SqliteDatabase& db, const std::string& counts, const std::string& rows);
    // The statements of a trigger that add one to (add) or take one from the
    // count of key, an SQL expression over the trigger's row, in counts (made
    // by createCounts); a count left at 0 goes, and a key that is NULL is
    // counted nowhere.
    static std::string moveCount(const std::string& counts, const std::string& key, bool add);

    // An SQL expression turning a value into whole millionths, in which the
    // totals are kept so that adding and taking away a record leaves no
    // floating remainder.
    static std::string unitsOf(const std::string& value);

    // A FROM item of the rows of select, a SELECT over json_each that names
    // a member's text among its columns, read once each: SQLite makes the
    // text of an object member anew at every mention of item.value, so a
    // query reading several fields of each member takes them from this item's
    // column instead (a subquery with an OFFSET is run as it stands, row by
    // row, never merged into the query around it).
    static std::string eachOnce(const std::string& select);
};
