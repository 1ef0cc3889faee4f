#pragma once

#include "core/data/sqlite_statement.h"

#include <string>
#include <vector>

class SqliteDatabase;

// Statements collected to run together, in order; the first failing one stops
// the batch with its error. Each distinct SQL text is prepared once. Apply it
// inside a transaction to make it all-or-nothing.
class SqliteBatch {
public:
    void add(std::string sql, SqlParams params);
    size_t size() const { return items_.size(); }
    void apply(SqliteDatabase& db);

private:
    struct Item {
        std::string sql;
        SqlParams params;
    };
    std::vector<Item> items_;
};
