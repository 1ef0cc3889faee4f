#include "core/data/sqlite_read_transaction.h"

#include "core/data/sqlite_database.h"

SqliteReadTransaction::SqliteReadTransaction(SqliteDatabase& db) : db_(db) { db_.exec("BEGIN"); }

SqliteReadTransaction::~SqliteReadTransaction()
{
    if (!done_) {
        try {
            db_.exec("ROLLBACK");
        } catch (...) {
            // The engine may have ended it on its own already.
        }
    }
}

void SqliteReadTransaction::end()
{
    done_ = true;
    db_.exec("ROLLBACK");
}
