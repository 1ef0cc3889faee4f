#pragma once

#include "core/common/json.h"
#include "core/data/core_table.h"

#include <string>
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
    // Makes the table hold exactly these records, in this order; on any
    // failure the table keeps its former rows.
    void replaceAll(const std::vector<Json>& records);
    // Stores one new record and returns its id; a missing, null or zero id
    // becomes the largest stored id plus one.
    long long insert(const Json& record);
    // Merges the fields into the stored record of this id; false when none.
    bool updateById(long long id, const Json& fields);

private:
    std::string insertSql() const;

    AppDatabase& db_;
    CoreTable table_;
    std::string quotedName_;
};
