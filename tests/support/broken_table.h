#pragma once

#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"

#include <string>

// Makes every stored row of the table undecodable, as a damaged file would
// leave it.
inline void breakStoredTable(SimpleDatabaseService& store, const char* table)
{
    store.appDb().sql().execute(std::string("UPDATE ") + table + " SET data = 'not json'");
}
