#pragma once

#include <string>

class SqliteDatabase;

// Transaction guard: begins on construction, rolls back on destruction unless
// committed, so any exception leaves the database as it was. Inside a
// transaction that is already open on the connection it becomes a savepoint
// of that transaction: its work is undone alone when it fails, and becomes
// durable with the outer transaction's commit.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDatabase& db_;
    std::string savepoint_;  // empty for an outermost transaction
    bool done_ = false;
};
