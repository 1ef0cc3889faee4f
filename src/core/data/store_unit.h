#pragma once

#include "core/common/json.h"
#include "core/data/repair_marks.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class AppDatabase;
class SqliteRecordRepository;

// Row-level access to one table of a store unit. Reads and writes go through
// the table's indexed columns; a column the table's manifest entry does not
// index is refused. Every write joins the unit's one transaction.
class StoreTable {
public:
    const std::string& name() const { return name_; }

    // The first record whose id is this id.
    std::optional<Json> find(long long id);
    // The records whose column equals the value, in storage order.
    std::vector<Json> where(std::string_view column, const Json& value);
    // The records whose column lies in [from, to], in storage order.
    std::vector<Json> between(std::string_view column, const Json& from, const Json& to);
    std::size_t count();
    std::size_t count(std::string_view column, const Json& value);
    // The records one of whose list items holds the value under a listed
    // column of the manifest entry (SqliteRecordRepository::whereListed).
    std::vector<Json> whereListed(std::string_view listed, const Json& value);
    // The largest numeric id stored; 0 when none.
    long long largestId();
    // The id a new record gets: the one after largestId() (RecordIds::after,
    // which refuses to pass the largest id), handed out inside the unit that
    // appends it.
    long long nextId();
    // Every record, in storage order (small tables and repairs only).
    std::vector<Json> all();
    // The stored JSON text of every record, in storage order, one at a time,
    // for the rare look-up that no index serves; fn must not write the table.
    void forEachText(const std::function<void(std::string_view text)>& fn);

    void append(const Json& record);
    void append(const std::vector<Json>& records);
    // Puts every key of the change into the stored record of this id; keys the
    // change does not carry stay, and the id stays. False when none.
    bool merge(long long id, const Json& changes);
    // The record takes the place of the first stored record of this id and
    // keeps that id. False when none.
    bool replace(long long id, const Json& record);
    // Removes every record of this id; false when none.
    bool remove(long long id);
    // Removes every record whose indexed column is not null and whose id is
    // not kept (SqliteRecordRepository::deleteUnkept); the number removed.
    std::size_t removeUnkept(std::string_view presentColumn, const std::vector<long long>& keptIds);
    // Makes the table hold exactly these records, in this order.
    void replaceAll(const std::vector<Json>& records);

    bool changed() const { return changed_; }

private:
    friend class StoreUnit;
    StoreTable(std::string name, SqliteRecordRepository& repository, AppDatabase& db)
        : name_(std::move(name)),
          repository_(&repository),
          db_(&db)
    {}

    // Forgets, inside the unit's transaction, the repair marks the write
    // undoes (RepairMarks), each once per unit.
    void see(RepairMarks::Write write, const std::vector<Json>& records);

    std::string name_;
    SqliteRecordRepository* repository_;
    AppDatabase* db_;
    bool changed_ = false;
    std::set<QString> forgotten_;
};

// The tables of one unit of work of the table store (SimpleDatabaseService::
// inUnit): their write locks are held and one transaction is open while the
// unit's function runs. Lives only for that call.
class StoreUnit {
public:
    // The rows of one of the unit's tables; any other name is refused.
    StoreTable& table(const std::string& name);

    const std::vector<StoreTable>& tables() const { return tables_; }

    // The store's migration_state keys, inside the unit's transaction: a value
    // set here commits together with the unit's rows, or not at all. The keys
    // have no lock of their own: a key that belongs to a table is written only
    // by units that hold that table.
    std::optional<QString> migrationState(const QString& key);
    void setMigrationState(const QString& key, const QString& value);

private:
    friend class SimpleDatabaseService;
    explicit StoreUnit(AppDatabase& db) : db_(&db) {}
    void add(const std::string& name, SqliteRecordRepository& repository);

    AppDatabase* db_;
    std::vector<StoreTable> tables_;
};
