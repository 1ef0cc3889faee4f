#pragma once

#include "core/common/json.h"

#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

using SqlParams = std::vector<Json>;

// A prepared statement. Values are always bound as parameters; a JSON value
// binds by its kind (null, boolean as 1/0, integer, real, text, binary as blob).
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds parameter 1..n from the list (the statement is reset first).
    SqliteStatement& bindAll(const SqlParams& params);
    SqliteStatement& bind(int index, const Json& value);
    SqliteStatement& bindText(int index, std::string_view text);

    // Runs to the next row; false when done. Throws SqliteError on failure.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    std::string columnName(int i) const;
    bool columnIsNull(int i) const;
    std::string_view columnText(int i) const;
    long long columnInt(int i) const;
    Json column(int i) const;
    // The current row as an object of column name to value.
    Json row() const;

private:
    void check(int rc) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};
