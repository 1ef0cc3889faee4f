#pragma once

#include "core/data/app_database.h"
#include "core/data/sqlite_record_repository.h"

#include <memory>
#include <string>
#include <unordered_map>

// One thread's connection to the core database and the repositories over it.
struct StoreConnection {
    std::unique_ptr<AppDatabase> db;
    std::unordered_map<std::string, SqliteRecordRepository> repositories;
};
