#pragma once

class SqliteDatabase;

// Transaction guard: begins on construction, rolls back on destruction unless
// committed, so any exception leaves the database as it was.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDatabase& db_;
    bool done_ = false;
};
