#pragma once

class SqliteDatabase;

// Read transaction guard: every query between construction and end() sees
// the database as of one moment, while writers of other connections carry
// on. Ended (rolled back, since it writes nothing) on destruction unless
// end() was called; a failure there is ignored.
class SqliteReadTransaction {
public:
    explicit SqliteReadTransaction(SqliteDatabase& db);
    ~SqliteReadTransaction();
    SqliteReadTransaction(const SqliteReadTransaction&) = delete;
    SqliteReadTransaction& operator=(const SqliteReadTransaction&) = delete;

    // Ends the read; throws when the engine refuses.
    void end();

private:
    SqliteDatabase& db_;
    bool done_ = false;
};
