#pragma once

#include "core/common/json.h"
#include "core/data/core_table.h"
#include "core/data/sqlite_statement.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AppDatabase;

// Row-level access to one business table of the core database. It keeps no
// cache; every writing call is one transaction.
class SqliteRecordRepository {
public:
    SqliteRecordRepository(AppDatabase& db, CoreTable table);

    const CoreTable& table() const { return table_; }

    // Every record, in insertion order.
    std::vector<Json> readAll();
    // The stored JSON text of every record, in insertion order, one row at a
    // time and not decoded.
    void forEachData(const std::function<void(std::string_view dataText)>& fn);
    // Makes the table hold exactly these records, in this order; on any
    // failure the table keeps its former rows. Rows that already hold their
    // record in its place are left alone, so a write that appends, changes or
    // removes a few records touches only those rows.
    void replaceAll(const std::vector<Json>& records);
    // The same with the records' JSON texts already made (dataTexts[i] is the
    // text of records[i], see encodeData).
    void replaceAll(const std::vector<Json>& records, const std::vector<std::string>& dataTexts);

    // The JSON text of each record, as stored in the data column; fails when
    // a record is not an object or has no JSON form.
    static std::vector<std::string> encodeData(const std::vector<Json>& records);
    // Stores one new record and returns its id; a missing, null or zero id
    // becomes the largest stored id plus one.
    long long insert(const Json& record);
    // Merges the fields into the stored record of this id; false when none.
    bool updateById(long long id, const Json& fields);

private:
    std::string insertSql() const;
    std::string updateSql() const;
    // Binds the data text and the indexed columns of a record from index 1 on;
    // returns the next free index.
    int bindRecord(SqliteStatement& statement, const Json& record, std::string_view dataText) const;

    AppDatabase& db_;
    CoreTable table_;
    std::string quotedName_;
    bool hasUniqueColumn_ = false;
};
