/*
 * Queues SQL texts with parameters and runs them on a given connection; apply leaves the queue as
 * it was, so calling it twice runs every statement twice.
 */
#include "core/data/sqlite_batch.h"

#include "core/data/sqlite_database.h"

#include <map>

void SqliteBatch::add(std::string sql, SqlParams params) { items_.push_back({std::move(sql), std::move(params)}); }

void SqliteBatch::apply(SqliteDatabase& db)
{
    std::map<std::string, SqliteStatement> prepared;
    for (const auto& item : items_) {
        auto it = prepared.find(item.sql);
        if (it == prepared.end()) it = prepared.emplace(item.sql, db.prepare(item.sql)).first;
        it->second.bindAll(item.params);
        it->second.run();
    }
}
