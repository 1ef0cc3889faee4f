#pragma once

#include "core/data/sqlite_statement.h"

#include <QString>
#include <functional>
#include <vector>

class SqliteDatabase;

// What happens when a database file is opened: the configure step runs on
// every open; then a new file (user version 0) gets the create step, a file of
// a lower version the upgrade step, and the version is recorded. Create and
// upgrade run in one transaction.
struct SqliteOpenOptions {
    int version = 1;
    std::function<void(SqliteDatabase&)> onConfigure;
    std::function<void(SqliteDatabase&, int version)> onCreate;
    std::function<void(SqliteDatabase&, int oldVersion, int newVersion)> onUpgrade;
};

// One connection to an SQLite file (RAII). A connection belongs to the thread
// that uses it; other threads open their own.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    static SqliteDatabase open(const QString& path, const SqliteOpenOptions& options);
    // Opens without version handling.
    static SqliteDatabase openPlain(const QString& path);

    bool isOpen() const { return db_ != nullptr; }
    void close();
    const QString& path() const { return path_; }

    // Runs one or more statements without parameters.
    void exec(const std::string& sql);
    // Runs one statement with bound parameters; returns the number of changed rows.
    int execute(const std::string& sql, const SqlParams& params = {});
    // Runs a query; each row is an object of column name to value.
    std::vector<Json> query(const std::string& sql, const SqlParams& params = {});
    SqliteStatement prepare(const std::string& sql);

    long long lastInsertRowId() const;
    int userVersion();
    void setUserVersion(int version);
    bool tableExists(const std::string& name);

    // Runs fn in one transaction (BEGIN IMMEDIATE); any exception rolls it back
    // and is rethrown.
    template <typename Fn>
    auto transaction(Fn&& fn) -> decltype(fn());

    sqlite3* handle() const { return db_; }

private:
    explicit SqliteDatabase(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_ = nullptr;
    QString path_;
};

// Quotes a name as an SQL identifier: "name" with inner quotes doubled.
std::string quoteIdentifier(std::string_view name);

#include "core/data/sqlite_transaction.h"

template <typename Fn>
auto SqliteDatabase::transaction(Fn&& fn) -> decltype(fn())
{
    SqliteTransaction tx(*this);
    if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        tx.commit();
    } else {
        auto result = fn();
        tx.commit();
        return result;
    }
}
