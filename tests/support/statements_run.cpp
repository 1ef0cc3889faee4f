/*
 * Collects the SQL of statements through SQLite's trace hook on one connection while a callback
 * runs.
 */
#include "statements_run.h"

#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"

#include <sqlite3.h>

std::vector<std::string> statementsRunBy(SimpleDatabaseService& store, const std::function<void()>& fn)
{
    std::vector<std::string> run;
    sqlite3* db = store.appDb().sql().handle();
    const auto heard = [](unsigned, void* into, void* statement, void*) {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
            static_cast<std::vector<std::string>*>(into)->emplace_back(sql);
        return 0;
    };
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, heard, &run);
    fn();
    // The hook holds a pointer to the local run, so it is taken off before the return.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return run;
}
