/*
 * Gives access to a set of named tables over their repositories and keeps track of what was
 * written. Reads go straight through. A write goes to the repository first; if it took effect the
 * table is flagged as changed, and most writes then go through see(), which deletes the stored
 * repair markers that RepairMarks names for them. StoreUnit holds the tables and finds them by
 * name.
 */
#include "core/data/store_unit.h"

#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/record_ids.h"
#include "core/data/sqlite_record_repository.h"

std::optional<Json> StoreTable::find(long long id) { return repository_->findById(id); }

std::vector<Json> StoreTable::where(std::string_view column, const Json& value)
{
    return repository_->where(column, value);
}

std::vector<Json> StoreTable::between(std::string_view column, const Json& from, const Json& to)
{
    return repository_->between(column, from, to);
}

std::size_t StoreTable::count() { return repository_->count(); }

std::size_t StoreTable::count(std::string_view column, const Json& value) { return repository_->count(column, value); }

std::vector<Json> StoreTable::whereListed(std::string_view listed, const Json& value)
{
    return repository_->whereListed(listed, value);
}

long long StoreTable::largestId() { return repository_->largestId(); }

// Reserves nothing: the id is worked out from the largest stored one on each call, so append the
// record before asking for the next.
long long StoreTable::nextId() { return RecordIds::after(largestId()); }

std::vector<Json> StoreTable::all() { return repository_->readAll(); }

void StoreTable::forEachText(const std::function<void(std::string_view text)>& fn) { repository_->forEachData(fn); }

// Goes through the list form so that a single record is flagged and checked for markers in the
// same way.
void StoreTable::append(const Json& record) { append(std::vector<Json>{record}); }

// Starts from the keys already forgotten and deletes only those that are new, so many writes to
// one table do not repeat the same deletion.
void StoreTable::see(RepairMarks::Write write, const std::vector<Json>& records)
{
    std::set<QString> keys = forgotten_;
    RepairMarks::forgottenBy(name_, write, records, keys);
    for (const QString& key : keys) {
        if (forgotten_.insert(key).second) db_->deleteMigrationState(key);
    }
}

void StoreTable::append(const std::vector<Json>& records)
{
    // An empty list is no write: the table is not flagged and no marker is touched.
    if (records.empty()) return;
    repository_->append(records);
    changed_ = true;
    see(RepairMarks::Write::append, records);
}

bool StoreTable::merge(long long id, const Json& changes)
{
    // Checked before the repository is called, so a wrong argument changes nothing.
    if (!changes.is_object()) throw PosError(QStringLiteral("The changes must be a map"));
    const bool found = repository_->updateById(id, changes);
    // The flag only ever goes up; an id that is not found leaves an earlier change standing.
    changed_ = changed_ || found;
    if (found) see(RepairMarks::Write::merge, {changes});  // a merge replaces the lines whole, or leaves them
    return found;
}

bool StoreTable::replace(long long id, const Json& record)
{
    const bool found = repository_->replaceById(id, record);
    changed_ = changed_ || found;
    if (found) see(RepairMarks::Write::replace, {record});
    return found;
}

bool StoreTable::remove(long long id)
{
    const bool found = repository_->deleteById(id) > 0;
    changed_ = changed_ || found;
    // No records are passed on, since the deleted one was not read.
    if (found) see(RepairMarks::Write::remove, {});
    return found;
}

std::size_t StoreTable::removeUnkept(std::string_view presentColumn, const std::vector<long long>& keptIds)
{
    const std::size_t removed = repository_->deleteUnkept(presentColumn, keptIds);
    changed_ = changed_ || removed > 0;
    return removed;
}

void StoreTable::replaceAll(const std::vector<Json>& records)
{
    repository_->replaceAll(records);
    // Flagged even for an empty list, unlike append, because replacing everything with nothing can
    // still clear the table.
    changed_ = true;
    see(RepairMarks::Write::replaceAll, records);
}

// An unknown name throws instead of creating a table, so each one has to be added first.
StoreTable& StoreUnit::table(const std::string& name)
{
    for (auto& rows : tables_) {
        if (rows.name() == name) return rows;
    }
    throw PosError(QStringLiteral("Table \"%1\" is not part of this unit").arg(QString::fromStdString(name)));
}

void StoreUnit::add(const std::string& name, SqliteRecordRepository& repository)
{
    tables_.push_back(StoreTable(name, repository, *db_));
}

std::optional<QString> StoreUnit::migrationState(const QString& key) { return db_->getMigrationState(key); }

void StoreUnit::setMigrationState(const QString& key, const QString& value) { db_->setMigrationState(key, value); }
