#include "core/data/sqlite_transaction.h"

#include "core/data/sqlite_database.h"

#include <sqlite3.h>

namespace {

// Savepoint names only need to differ between the levels of one connection.
thread_local unsigned nextSavepoint = 0;

}  // namespace

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db)
{
    if (db_.handle() && sqlite3_get_autocommit(db_.handle()) == 0) {
        savepoint_ = "vaxel_sp_" + std::to_string(++nextSavepoint);
        db_.exec("SAVEPOINT " + savepoint_);
    } else {
        db_.exec("BEGIN IMMEDIATE");
    }
}

SqliteTransaction::~SqliteTransaction()
{
    if (done_) return;
    try {
        if (savepoint_.empty()) {
            db_.exec("ROLLBACK");
        } else {
            db_.exec("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_);
        }
    } catch (...) {
        // The engine may have rolled back on its own already.
    }
}

void SqliteTransaction::commit()
{
    db_.exec(savepoint_.empty() ? std::string("COMMIT") : "RELEASE " + savepoint_);
    done_ = true;
}
