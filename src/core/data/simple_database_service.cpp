/*
 * Serves the tables of one data folder from an SQLite database and keeps JSON mirrors of them
 * beside it. Table access goes through withStore, which initialises the store when needed and
 * counts the operation, so that a restore can wait for it. A write takes the table's lock, commits
 * the rows together with a stale mark in migration_state, and only then tells the mirror writer.
 * refreshMirror writes the mirror later, and the mark is deleted unless a newer write has replaced
 * it. One thread initialises while others wait; prepareForRestore takes the store back to its
 * closed state.
 */
#include "core/data/simple_database_service.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/active_operation.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/import_decision.h"
#include "core/data/instance_lock.h"
#include "core/data/mirror_writer.h"
#include "core/data/repair_marks.h"
#include "core/data/sqlite_read_transaction.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/sqlite_transaction.h"
#include "core/data/store_connection.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"
#include "core/data/table_store_connections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>

// The outcome of one initialisation, shared by the thread that runs it and those that wait. Each
// waiter keeps its own pointer, because attempt_ is reset when the run ends and a later caller may
// already have begun another attempt.
struct SimpleDatabaseService::Attempt {
    bool done = false;
    std::exception_ptr error;
};

namespace {

struct StartupRepair {
    int order;
    std::string name;
    SimpleDatabaseService::InitStep step;
};

struct InitHooks {
    std::mutex mutex;
    SimpleDatabaseService::InitStep importDecision;
    std::vector<StartupRepair> repairs;  // by ascending order
};

// A static inside the function exists from its first use, so a repair can be registered even while
// other static objects are being built. The hooks belong to the process: every service object
// initialised later runs the same steps.
InitHooks& initHooks()
{
    static InitHooks hooks;
    return hooks;
}

// The migration_state key that holds a table's stale mark.
const QString kStaleMirrorPrefix = QStringLiteral("mirror_stale:");
QString staleMirrorKey(const std::string& table) { return kStaleMirrorPrefix + QString::fromStdString(table); }

// Table names become file names of the mirror and its snapshots.
void checkTableName(const std::string& table)
{
    // The explicit length 3 keeps the zero character in the set of forbidden ones; a view made
    // from the bare literal would end before it.
    if (table.empty() || table == "." || table == ".." ||
        table.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        throw PosError(QStringLiteral("Invalid table name: \"") + QString::fromStdString(table) + QStringLiteral("\""));
    }
}

}  // namespace

SimpleDatabaseService& SimpleDatabaseService::instance() { return SharedInstance<SimpleDatabaseService>::get(); }

SimpleDatabaseService::SimpleDatabaseService(QString dataFolder)
    : SimpleDatabaseService(std::optional<QString>(std::move(dataFolder)))
{}

// With no fixed folder, each initialisation asks AppPaths for the data folder again. The factor
// 1000 leaves room between runs: a start at millisecond 5 hands out 5001, 5002 and so on, a start
// at millisecond 6 begins with 6001.
SimpleDatabaseService::SimpleDatabaseService(std::optional<QString> fixedFolder)
    : fixedFolder_(std::move(fixedFolder)),
      connections_(std::make_shared<TableStoreConnections>()),
      mirrors_(std::make_unique<MirrorWriter>([this](const std::string& table) { return refreshMirror(table); })),
      // Marks of this run differ from those an earlier run left.
      nextMark_(QDateTime::currentMSecsSinceEpoch() * 1000),
      gate_(*connections_)
{}

SimpleDatabaseService::~SimpleDatabaseService()
{
    // A clean end leaves every mirror up to date.
    if (databaseOpen_.load()) flushAndRemoveMarks();
    closeConnections();
}

// Takes the place of ImportDecision::run from the next initialisation on; an empty step brings the
// default back.
void SimpleDatabaseService::setImportDecision(InitStep step)
{
    auto& hooks = initHooks();
    std::lock_guard lock(hooks.mutex);
    hooks.importDecision = std::move(step);
}

// Registering a name again replaces its step, so no repair runs twice. upper_bound puts a new step
// behind those of equal order: with orders 10, 20 and 30 present, another 20 lands between 20 and
// 30. Steps of one order thus run as they were registered, and a step registered again moves
// behind its equals.
void SimpleDatabaseService::registerStartupRepair(int order, const std::string& name, InitStep step)
{
    auto& hooks = initHooks();
    std::lock_guard lock(hooks.mutex);
    auto& repairs = hooks.repairs;
    repairs.erase(std::remove_if(repairs.begin(), repairs.end(), [&](const auto& r) { return r.name == name; }),
                  repairs.end());
    const auto at = std::upper_bound(repairs.begin(), repairs.end(), order,
                                     [](int o, const StartupRepair& r) { return o < r.order; });
    repairs.insert(at, StartupRepair{order, name, std::move(step)});
}

void SimpleDatabaseService::unregisterStartupRepair(const std::string& name)
{
    auto& hooks = initHooks();
    std::lock_guard lock(hooks.mutex);
    auto& repairs = hooks.repairs;
    repairs.erase(std::remove_if(repairs.begin(), repairs.end(), [&](const auto& r) { return r.name == name; }),
                  repairs.end());
}

std::vector<std::string> SimpleDatabaseService::startupRepairNames()
{
    auto& hooks = initHooks();
    std::lock_guard lock(hooks.mutex);
    std::vector<std::string> names;
    for (const auto& repair : hooks.repairs) names.push_back(repair.name);
    return names;
}

QString SimpleDatabaseService::currentFolder() const
{
    std::lock_guard lock(stateMutex_);
    return folder_;
}

QString SimpleDatabaseService::dataDirectoryPath() const { return currentFolder(); }

// The second half lets the steps of an initialisation use the store while initialized_ is still
// false. For other threads the store counts as closed until the last step is done.
bool SimpleDatabaseService::ready() const
{
    return initialized_.load(std::memory_order_acquire) || (isInitThread() && databaseOpen_.load());
}

// The first caller owns the attempt and runs it; callers that arrive meanwhile wait and get the
// same error, if there is one. After a failure attempt_ is empty again, so the next call starts
// afresh. A folder held by another copy is not an error here: withStore looks for that case
// itself.
void SimpleDatabaseService::initialize()
{
    if (initialized_.load(std::memory_order_acquire)) return;
    // Counted as an operation before an attempt is taken on: a thread held
    // back by the restore barrier never owns the attempt that the restoring
    // thread would then wait for.
    ActiveOperation active(*connections_);
    std::unique_lock lock(initMutex_);
    if (initialized_.load() || isInitThread()) return;  // done, or asked by a step of the initialisation itself
    if (attempt_) {
        const auto attempt = attempt_;
        // Waits for the attempt and not for initialized_, which stays false after a failure or
        // when the folder is taken; a waiter has to wake in those cases too.
        initDone_.wait(lock, [&] { return attempt->done; });
        if (attempt->error) std::rethrow_exception(attempt->error);
        return;
    }
    const auto attempt = std::make_shared<Attempt>();
    attempt_ = attempt;
    // initThread_ must be set before the mutex is let go. The steps call table methods, which come
    // back into initialize() on this same thread; without the id they would find attempt_ set and
    // wait for themselves.
    initThread_ = std::this_thread::get_id();
    lock.unlock();

    std::exception_ptr error;
    try {
        runInitialisation();
    } catch (...) {
        // The error is held until the attempt is marked done and the waiters are woken. Thrown
        // straight on from here, it would leave them waiting for good.
        error = std::current_exception();
    }

    lock.lock();
    attempt->done = true;
    attempt->error = error;
    attempt_.reset();
    initThread_ = std::thread::id();
    initDone_.notify_all();
    if (error) std::rethrow_exception(error);
}

void SimpleDatabaseService::runInitialisation()
{
    if (initialized_.load()) return;
    const QString folder = fixedFolder_ ? *fixedFolder_ : AppPaths::dataDir();
    try {
        if (!AppPaths::makePrivateFolder(folder))
            throw PosError(QStringLiteral("Cannot create the data folder ") + folder);
        {
            std::lock_guard state(stateMutex_);
            folder_ = folder;
        }

        const std::shared_ptr<InstanceLock> claim = InstanceLock::acquire(folder);
        if (!claim) {
            // Leaves without an error and with initialized_ still false, so a later operation
            // tries for the folder again and can work once the other copy has ended.
            anotherInstanceRunning_ = true;
            return;
        }
        anotherInstanceRunning_ = false;
        {
            std::lock_guard state(stateMutex_);
            lock_ = claim;
        }

        // From here ready() is true for this thread alone, which is what lets refreshLeftStale,
        // the import decision and the repairs read and write tables.
        databaseOpen_ = true;
        AppDatabase& db = *connection().db;
        refreshLeftStale(db);

        // The hooks are copied and run without their mutex, so a step may itself register or
        // remove a repair. Such a change counts from the next initialisation, not for this one.
        InitStep importDecision;
        std::vector<StartupRepair> repairs;
        {
            auto& hooks = initHooks();
            std::lock_guard hooksLock(hooks.mutex);
            importDecision = hooks.importDecision;
            repairs = hooks.repairs;
        }
        if (importDecision) {
            importDecision(*this);
        } else {
            ImportDecision::run(folder, db);
        }

        // Filled by prepareForRestore with the ids in use before the folder was swapped, and empty
        // on an ordinary start.
        std::optional<RememberedIds> remembered;
        {
            std::lock_guard state(stateMutex_);
            remembered = remembered_;
        }
        if (remembered) {
            // A restored backup of another till never changes this till's identity.
            db.setMigrationState(QStringLiteral("branch_id"), remembered->branchId);
            db.setMigrationState(QStringLiteral("terminal_id"), remembered->terminalId);
        }
        // Read after the remembered ids are written, so the branch carries this till's ids and not
        // those in the restored data.
        const BranchContext branch = BranchContext::load(db);
        {
            std::lock_guard state(stateMutex_);
            branch_ = branch;
            // Dropped only now that the ids are stored and loaded: an attempt that fails earlier
            // keeps them for the next one.
            if (remembered) remembered_.reset();
        }
        Log::info(QStringLiteral("Database initialized at: ") + folder);

        // Runs by ascending order, after the branch is in place, so a repair may call branch(). A
        // repair that throws ends the whole initialisation, and the store is closed again.
        for (const auto& repair : repairs) repair.step(*this);

        if (!TableMirror(folder).exists("analytics_cache")) writeTable("analytics_cache", {});
        // The release pairs with the acquire in ready() and initialize(): a thread that sees true
        // also sees what the steps above wrote.
        initialized_.store(true, std::memory_order_release);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error initializing database: ") + QString::fromUtf8(e.what()));
        // Takes the state back to closed, so that the next attempt opens connections anew and
        // ready() does not report a half prepared store.
        databaseOpen_ = false;
        closeConnections();
        throw;
    } catch (...) {
        databaseOpen_ = false;
        closeConnections();
        throw;
    }
}

// Runs fn with the store open and the operation counted until fn returns, so that a close or a
// restore on another thread waits for it. The store can be closed between initialize() and the
// count, hence the second look at ready() and another round: rounds 0, 1 and 2 are tried, then
// PosError is thrown. decltype(auto) passes a reference such as appDb's through unchanged.
template <typename Fn>
decltype(auto) SimpleDatabaseService::withStore(Fn&& fn)
{
    for (int round = 0;; ++round) {
        initialize();
        ActiveOperation active(*connections_);
        if (ready()) return fn();
        // Still closed: another copy holds the folder, or the store was closed
        // again between the initialisation and this operation.
        if (anotherInstanceRunning_.load()) {
            throw PosError(QStringLiteral("No database is open: another running copy of the program holds ") +
                           currentFolder());
        }
        if (round >= 2) throw PosError(QStringLiteral("No database is open: the store is closed"));
    }
}

// Each thread has a connection of its own, opened on first use in the folder then current. Called
// with the store ready, from inside withStore or a step that already knows the database is open.
StoreConnection& SimpleDatabaseService::connection()
{
    if (StoreConnection* open = connections_->ofThisThread()) return *open;
    return connections_->openForThisThread(currentFolder());
}

// The reference belongs to the calling thread's connection and is no longer counted as an
// operation once this returns. Work that must not overlap a close belongs in withDatabase, which
// stays counted until fn is done.
AppDatabase& SimpleDatabaseService::appDb()
{
    return withStore([&]() -> AppDatabase& { return *connection().db; });
}

void SimpleDatabaseService::withDatabase(const std::function<void(AppDatabase&)>& fn)
{
    withStore([&] { fn(*connection().db); });
}

std::optional<QString> SimpleDatabaseService::migrationState(const QString& key)
{
    return withStore([&] { return connection().db->getMigrationState(key); });
}

void SimpleDatabaseService::setMigrationState(const QString& key, const QString& value)
{
    withStore([&] { connection().db->setMigrationState(key, value); });
}

SqliteRecordRepository& SimpleDatabaseService::repository(const std::string& table)
{
    StoreConnection& connection = this->connection();
    auto& repositories = connection.repositories;
    if (const auto it = repositories.find(table); it != repositories.end()) return it->second;
    // The table has to exist before a repository is made for it. Repositories are kept with the
    // connection because each is built on that connection's database; later calls on the same
    // thread find them in the map.
    connection.db->ensureTable(table);
    return repositories.try_emplace(table, *connection.db, manifestFor(table)).first->second;
}

void SimpleDatabaseService::closeConnections()
{
    // The writer's thread works on a connection of its own: it ends first.
    // Marks left unwritten stay in the database for its next opening.
    mirrors_->stop();
    connections_->closeAll();
    mirrors_->forget();
    const std::lock_guard<std::mutex> guard(writtenMutex_);
    // These entries speak of the database just closed. Kept, they would be applied to whichever
    // database is opened next, where a page could be taken for written when it is not.
    written_.clear();
}

std::vector<Json> SimpleDatabaseService::readTable(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).readAll(); });
}

// Must be called inside the write's transaction, so that rows and mark are committed together and
// a crash before the mirror is written leaves the mark for the next start. Every write sets a new
// value: if a mirror was written for mark 5001 and a write has since set 5002, the delete for 5001
// finds nothing and the table stays stale.
void SimpleDatabaseService::markMirrorStale(AppDatabase& db, const std::string& table)
{
    db.setMigrationState(staleMirrorKey(table), QString::number(++nextMark_));
}

// Called after the commit, because the writer's own connection sees only committed rows. hadMirror
// has to be read before the write. The count goes up after the commit too, so whoever sees the new
// number can also read the new rows.
void SimpleDatabaseService::mirrorAfterWrite(const std::string& table, bool hadMirror)
{
    {
        const std::lock_guard<std::mutex> guard(writeCountsMutex_);
        ++writeCounts_[table];
    }
    mirrors_->markStale(table);
    // Start-up steps learn from a mirror's existence whether its table was
    // ever written: the first one is there when the first write returns.
    if (!hadMirror) mirrors_->flush(table);
}

// Counts the writes made through this object since it was built, not the rows; a table not written
// yet gives 0. Closing the store does not reset it.
std::uint64_t SimpleDatabaseService::writeCount(const std::string& table) const
{
    const std::lock_guard<std::mutex> guard(writeCountsMutex_);
    const auto it = writeCounts_.find(table);
    return it == writeCounts_.end() ? 0 : it->second;
}

// Called by the mirror writer and by refreshLeftStale. It reads marks and rows in one read
// transaction, writes the mirror, and notes in written_ which marks the mirror now covers;
// removeWrittenMarks deletes them afterwards. False means that nothing was noted and the table is
// still stale.
bool SimpleDatabaseService::refreshMirror(const std::string& table)
{
    AppDatabase& db = *connection().db;
    SqliteRecordRepository& rows = repository(table);
    const TableMirror mirrors(currentFolder());
    const QString key = staleMirrorKey(table);
    const std::string marksTable = quoteIdentifier(TableMirror::pageMarksTable(table));
    std::optional<QString> mark;
    std::map<long long, long long> seen;  // of a mirror by pages: page -> mark, as the write saw them
    bool paged = false;
    bool written = false;
    WrittenMarks done;
    {
        const std::lock_guard<std::mutex> guard(writtenMutex_);
        const auto it = written_.find(table);
        if (it != written_.end()) done = it->second;
    }
    {
        // The marks and the rows as of one moment: a write that commits after
        // it sets new marks, which stay.
        SqliteReadTransaction read(db.sql());
        mark = db.getMigrationState(key);
        // A table that has a folder of pages stays paged even when it shrinks; otherwise its
        // largest key decides whether it changes from one file to pages.
        paged = TableMirror::mayBePaged(table) &&
                (QFileInfo(mirrors.pagesPath(table)).isDir() || rows.largestPk() >= TableMirror::kPagedFrom);
        if (paged) {
            for (const Json& m : db.sql().query("SELECT page, mark FROM " + marksTable))
                seen[m["page"].get<long long>()] = m["mark"].get<long long>();
            // Pages written already since their last change are left alone.
            const auto changed = [&](long long page, long long pageMark) {
                // Marks are deleted late, so a page's mark may still be there although the page is
                // written. If page 3 was written for mark 9001 and still shows 9001, it is
                // skipped; if it shows 9002, it has changed since and is written again.
                const auto it = done.pages.find(page);
                return it == done.pages.end() || it->second != pageMark;
            };
            // A mirror in one file, or a new mark of every page, asks for them all.
            const auto all = seen.find(-1);
            const bool whole = !mirrors.byPages(table) || (all != seen.end() && changed(-1, all->second));
            std::vector<long long> pages;
            if (whole) {
                // Jumps from one page that has rows to the next, so gaps in the keys cost nothing.
                // If kPageRows were 100, a first key of 250 would give page 2, and the search
                // would go on from key 300.
                for (auto pk = rows.firstPkFrom(0); pk;
                     pk = rows.firstPkFrom((*pk / TableMirror::kPageRows + 1) * TableMirror::kPageRows))
                    pages.push_back(*pk / TableMirror::kPageRows);
            } else {
                for (const auto& [page, pageMark] : seen) {
                    // Entry -1 stands for all pages and is no page itself, so it must not reach
                    // writePages.
                    if (page >= 0 && changed(page, pageMark)) pages.push_back(page);
                }
            }
            // When no page has changed the mirror already matches, which counts as written without
            // touching a file.
            written = (!whole && pages.empty()) ||
                      mirrors.writePages(table, pages, whole, [&](long long page, const TableMirror::RecordSink& sink) {
                          rows.forEachData(page * TableMirror::kPageRows, (page + 1) * TableMirror::kPageRows, sink);
                      });
        } else {
            written = mirrors.write(table, [&](const TableMirror::RecordSink& sink) { rows.forEachData(sink); });
        }
        // Ended before removeWrittenMarks begins a transaction for writing: both use this thread's
        // connection, and SQLite does not nest transactions.
        read.end();
    }
    if (!written) return false;
    {
        const std::lock_guard<std::mutex> guard(writtenMutex_);
        WrittenMarks& kept = written_[table];
        if (mark) kept.stale = mark;
        // Only marks seen in the read above are noted. One set by a write that committed later is
        // not among them, so it is not deleted for a mirror that lacks its rows.
        for (const auto& [page, pageMark] : seen) kept.pages[page] = pageMark;
    }
    // A mirror by pages is written every few moments behind the sales: its
    // marks go later, with others; a mirror in one file takes its own away now.
    removeWrittenMarks(paged);
    return true;
}

// Deletes the marks of mirrors already written, for all tables in one transaction. With
// onlyWhenDue it returns early until kMarksKeptFor has passed since the last removal, which spares
// a paged table a database write after every refresh.
void SimpleDatabaseService::removeWrittenMarks(bool onlyWhenDue)
{
    std::map<std::string, WrittenMarks> taken;
    {
        const std::lock_guard<std::mutex> guard(writtenMutex_);
        const auto now = std::chrono::steady_clock::now();
        if (written_.empty() || (onlyWhenDue && now - marksRemovedAt_ < kMarksKeptFor)) return;
        // The entries are taken out whole, so the mutex is free during the database work and a
        // refresh on another thread can note new ones meanwhile.
        taken.swap(written_);
        marksRemovedAt_ = now;
    }
    AppDatabase& db = *connection().db;
    try {
        // Removing the marks takes the write lock: a long write of another
        // connection is waited for a short while only, and the mirror stays
        // pending for the writer's next try rather than holding up the others.
        const AppDatabase::LockWait shortWait(db, kMirrorLockWait);
        SqliteTransaction transaction(db.sql());
        for (const auto& [table, kept] : taken) {
            if (kept.stale) {
                // The value is compared as well as the key: a mark that a newer write has set
                // differs and stays.
                db.sql().execute("DELETE FROM migration_state WHERE key = ? AND value = ?",
                                 {staleMirrorKey(table), *kept.stale});
            }
            const std::string marksTable = quoteIdentifier(TableMirror::pageMarksTable(table));
            for (const auto& [page, pageMark] : kept.pages)
                db.sql().execute("DELETE FROM " + marksTable + " WHERE page = ? AND mark = ?", {page, pageMark});
        }
        transaction.commit();
    } catch (...) {
        // Kept for the next time, behind what was written since.
        const std::lock_guard<std::mutex> guard(writtenMutex_);
        for (auto& [table, kept] : taken) {
            WrittenMarks& now = written_[table];
            // What was noted since is newer and wins. The stale mark is put back only where none
            // is set, and merge leaves pages alone that are already in the map.
            if (!now.stale) now.stale = kept.stale;
            now.pages.merge(kept.pages);
        }
        throw;
    }
}

// Makes up for mirrors that an earlier run left behind: each key with the prefix names a table, so
// "mirror_stale:products" refreshes products. A table that fails is logged and handed to the
// writer, and the others still get their turn. The marks of paged mirrors may not be due yet, so
// they are removed at the end.
void SimpleDatabaseService::refreshLeftStale(AppDatabase& db)
{
    for (const auto& [key, value] : db.migrationStateEntries()) {
        if (!key.startsWith(kStaleMirrorPrefix)) continue;
        const std::string table = key.mid(kStaleMirrorPrefix.size()).toStdString();
        try {
            checkTableName(table);
            if (!refreshMirror(table)) mirrors_->markStale(table);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("JSON mirror failed for \"") + QString::fromStdString(table) +
                      QStringLiteral("\": ") + QString::fromUtf8(e.what()));
            mirrors_->markStale(table);
        }
    }
    removeMarksNow();
}

// The caller holds the table's write lock. The records are turned into text before the transaction
// begins, which keeps SQLite's write lock short. New rows, stale mark and deleted repair marks are
// committed together: no repair can find its old mark beside rows it has not looked at.
void SimpleDatabaseService::writeLocked(const std::string& table, const std::vector<Json>& records)
{
    const bool hadMirror = TableMirror(currentFolder()).exists(table);
    const std::vector<std::string> texts = SqliteRecordRepository::encodeData(records);
    AppDatabase& db = *connection().db;
    SqliteRecordRepository& rows = repository(table);
    {
        SqliteTransaction transaction(db.sql());
        rows.replaceAll(records, texts);
        markMirrorStale(db, table);
        std::set<QString> forgotten;
        RepairMarks::forgottenBy(table, RepairMarks::Write::replaceAll, records, forgotten);
        for (const QString& key : forgotten) db.deleteMigrationState(key);
        transaction.commit();
    }
    mirrorAfterWrite(table, hadMirror);
}

// Does not initialise: on a closed store it does nothing, instead of opening one just to flush it.
void SimpleDatabaseService::flushMirrors()
{
    ActiveOperation active(*connections_);
    if (ready()) flushAndRemoveMarks();
}

void SimpleDatabaseService::flushAndRemoveMarks()
{
    mirrors_->flush();
    removeMarksNow();
}

void SimpleDatabaseService::removeMarksNow()
{
    try {
        removeWrittenMarks(false);
    } catch (const std::exception& e) {
        // The marks stay: the next start writes those mirrors again.
        Log::warn(QStringLiteral("Could not take away the marks of the mirrors written: ") +
                  QString::fromUtf8(e.what()));
    }
}

bool SimpleDatabaseService::waitForMirrors(std::chrono::milliseconds timeout) const
{
    return mirrors_->waitUntilCurrent(timeout);
}

bool SimpleDatabaseService::isMirrorStale(const std::string& table) const { return mirrors_->isStale(table); }

void SimpleDatabaseService::setMirrorMinimumPause(std::chrono::milliseconds pause) { mirrors_->setMinimumPause(pause); }

// Runs fn on several tables as one transaction. Names are checked before any lock is taken. If fn
// throws, commit is not reached and no mirror is told.
void SimpleDatabaseService::runUnit(const std::vector<std::string>& tables, const std::function<void(StoreUnit&)>& fn)
{
    std::vector<std::string> names = tables;
    for (const auto& name : names) checkTableName(name);
    // One fixed order of the locks for every unit.
    std::sort(names.begin(), names.end());
    // A table named twice would otherwise have its lock taken twice by the same unit.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    withStore([&] {
        std::vector<TableWriteLocks::Hold> holds;
        holds.reserve(names.size());
        for (const auto& name : names) holds.push_back(locks_.acquire(name));
        AppDatabase& db = *connection().db;
        StoreUnit unit(db);
        std::vector<bool> hadMirror;
        const TableMirror mirrors(currentFolder());
        for (const auto& name : names) {
            unit.add(name, repository(name));
            hadMirror.push_back(mirrors.exists(name));
        }
        {
            SqliteTransaction transaction(db.sql());
            fn(unit);
            // Only tables that fn really changed get a mark, inside the same transaction as their
            // rows; a table that was just read causes no mirror work.
            for (const auto& rows : unit.tables()) {
                if (rows.changed()) markMirrorStale(db, rows.name());
            }
            transaction.commit();
        }
        // names, hadMirror and the unit's tables are matched by index, which holds because all
        // three were filled in the same loop. This runs after the commit, with the table locks
        // still held.
        for (std::size_t i = 0; i < unit.tables().size(); ++i) {
            if (unit.tables()[i].changed()) mirrorAfterWrite(names[i], hadMirror[i]);
        }
    });
}

std::optional<Json> SimpleDatabaseService::findRecord(const std::string& table, long long id)
{
    checkTableName(table);
    return withStore([&] { return repository(table).findById(id); });
}

std::vector<Json> SimpleDatabaseService::findRecords(const std::string& table, std::string_view column,
                                                     const Json& value)
{
    checkTableName(table);
    return withStore([&] { return repository(table).where(column, value); });
}

std::vector<Json> SimpleDatabaseService::findListedRecords(const std::string& table, std::string_view listed,
                                                           const Json& value)
{
    checkTableName(table);
    return withStore([&] { return repository(table).whereListed(listed, value); });
}

std::vector<Json> SimpleDatabaseService::findRecordsBetween(const std::string& table, std::string_view column,
                                                            const Json& from, const Json& to)
{
    checkTableName(table);
    return withStore([&] { return repository(table).between(column, from, to); });
}

std::vector<std::vector<Json>> SimpleDatabaseService::findFields(const std::string& table, std::string_view column,
                                                                 const Json& value,
                                                                 const std::vector<std::string>& recordPaths,
                                                                 const std::string& arrayPath,
                                                                 const std::vector<std::string>& elementPaths)
{
    checkTableName(table);
    return withStore(
        [&] { return repository(table).fieldsWhere(column, value, recordPaths, arrayPath, elementPaths); });
}

void SimpleDatabaseService::forEachRecordText(const std::string& table,
                                              const std::function<void(std::string_view text)>& fn)
{
    checkTableName(table);
    withStore([&] {
        // One read transaction spans the whole walk, so every text comes from the same state of
        // the table even if another connection commits meanwhile. fn runs inside it, so a slow fn
        // keeps it open.
        SqliteReadTransaction read(connection().db->sql());
        repository(table).forEachData(fn);
        read.end();
    });
}

RecordPage SimpleDatabaseService::findPage(const std::string& table, const RecordPageQuery& query)
{
    checkTableName(table);
    return withStore([&] { return repository(table).page(query); });
}

std::size_t SimpleDatabaseService::countMatching(const std::string& table, const std::vector<RecordCondition>& where,
                                                 const std::vector<RecordSearch>& searches)
{
    checkTableName(table);
    return withStore([&] { return repository(table).countMatching(where, searches); });
}

ColumnCounts SimpleDatabaseService::countMatchingBy(const std::string& table, const std::vector<RecordCondition>& where,
                                                    std::string_view column)
{
    checkTableName(table);
    return withStore([&] { return repository(table).countMatchingBy(where, column); });
}

double SimpleDatabaseService::sumMatching(const std::string& table, const std::vector<RecordCondition>& where,
                                          std::string_view column, const std::vector<RecordSearch>& searches)
{
    checkTableName(table);
    return withStore([&] { return repository(table).sumMatching(where, searches, column); });
}

std::vector<ListedTotal> SimpleDatabaseService::listedTotals(const std::string& table, const ListedTotalsQuery& query)
{
    checkTableName(table);
    return withStore([&] { return repository(table).listedTotals(query); });
}

std::size_t SimpleDatabaseService::countRecords(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).count(); });
}

bool SimpleDatabaseService::hasRecords(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).any(); });
}

bool SimpleDatabaseService::hasRecords(const std::string& table, std::string_view column, const Json& value)
{
    checkTableName(table);
    return withStore([&] { return repository(table).any(column, value); });
}

std::size_t SimpleDatabaseService::countRecords(const std::string& table, std::string_view column, const Json& value)
{
    checkTableName(table);
    return withStore([&] { return repository(table).count(column, value); });
}

double SimpleDatabaseService::sumRecords(const std::string& table, std::string_view column, const Json& value,
                                         std::string_view field)
{
    checkTableName(table);
    return withStore([&] { return repository(table).sum(column, value, field); });
}

long long SimpleDatabaseService::largestId(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).largestId(); });
}

void SimpleDatabaseService::appendRecords(const std::string& table, const std::vector<Json>& records)
{
    // Single record writes go through a unit of one table and so get the same lock, transaction
    // and marks as larger units.
    inUnit({table}, [&](StoreUnit& unit) { unit.table(table).append(records); });
}

bool SimpleDatabaseService::mergeRecord(const std::string& table, long long id, const Json& changes)
{
    return inUnit({table}, [&](StoreUnit& unit) { return unit.table(table).merge(id, changes); });
}

bool SimpleDatabaseService::replaceRecord(const std::string& table, long long id, const Json& record)
{
    return inUnit({table}, [&](StoreUnit& unit) { return unit.table(table).replace(id, record); });
}

bool SimpleDatabaseService::deleteRecord(const std::string& table, long long id)
{
    return inUnit({table}, [&](StoreUnit& unit) { return unit.table(table).remove(id); });
}

void SimpleDatabaseService::writeTable(const std::string& table, const std::vector<Json>& records)
{
    checkTableName(table);
    withStore([&] {
        const auto hold = locks_.acquire(table);
        writeLocked(table, records);
    });
}

// Reading, changing and writing happen under one hold of the table's lock, so no other write that
// takes this lock can slip in between and be lost. change runs with the lock held and should be
// short.
void SimpleDatabaseService::updateTable(const std::string& table,
                                        const std::function<std::vector<Json>(std::vector<Json>)>& change)
{
    checkTableName(table);
    withStore([&] {
        const auto hold = locks_.acquire(table);
        const std::vector<Json> records = change(repository(table).readAll());
        writeLocked(table, records);
    });
}

bool SimpleDatabaseService::updateTableIf(const std::string& table,
                                          const std::function<bool(std::vector<Json>&)>& change)
{
    checkTableName(table);
    return withStore([&] {
        const auto hold = locks_.acquire(table);
        std::vector<Json> records = repository(table).readAll();
        // On false the edited copy is dropped: no rows, mark, count or mirror change.
        if (!change(records)) return false;
        writeLocked(table, records);
        return true;
    });
}

bool SimpleDatabaseService::hasMirror(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return TableMirror(currentFolder()).exists(table); });
}

QFileInfoList SimpleDatabaseService::listTableVersions(const std::string& table)
{
    checkTableName(table);
    return withStore([&] {
        // A write may still be waiting for its mirror; flushing first lets the list show the state
        // after the last write.
        mirrors_->flush(table);
        return TableMirror(currentFolder()).versions(table);
    });
}

// Replaces a table by a snapshot and returns the number of rows. All parts are read and checked
// before the lock is taken, so a file that is unreadable or holds something else leaves the table
// as it was.
std::size_t SimpleDatabaseService::restoreTableVersion(const std::string& table, const QString& path)
{
    checkTableName(table);
    if (!QFileInfo::exists(path)) throw PosError(QStringLiteral("Snapshot not found: ") + path);
    // A snapshot file, or a folder of pages one after the other.
    std::vector<Json> list;
    for (const QString& part : TableMirror::filesAt(path)) {
        QFile file(part);
        if (!file.open(QIODevice::ReadOnly)) throw PosError(QStringLiteral("Cannot read the snapshot ") + path);
        Json parsed = JsonText::parseOrDiscarded(file.readAll());
        file.close();
        const bool records =
            parsed.is_array() && std::all_of(parsed.begin(), parsed.end(), [](const Json& r) { return r.is_object(); });
        if (!records) throw PosError(QStringLiteral("The snapshot does not hold a list of records: ") + path);
        list.reserve(list.size() + parsed.size());
        for (auto& record : parsed) list.push_back(std::move(record));
    }
    withStore([&] {
        const auto hold = locks_.acquire(table);
        // What the restore replaces is kept as a snapshot of its own, due or
        // not, so that it is listed and can be put back; without that copy
        // nothing is replaced.
        mirrors_->flush(table);
        if (TableMirror::isSnapshotTable(table)) {
            try {
                (void)TableMirror(currentFolder()).keepRecoveryCopy(table);
            } catch (const std::exception& e) {
                throw PosError(QStringLiteral("Could not keep a recovery copy of \"%1\": %2")
                                   .arg(QString::fromStdString(table), PosError::messageOf(e)));
            }
        }
        writeLocked(table, list);
    });
    Log::ok(
        QStringLiteral("Restored \"%1\" from %2 (%3 rows)").arg(QString::fromStdString(table), path).arg(list.size()));
    return list.size();
}

// Closes the store so that its folder can be swapped. Other threads are held back and running
// operations waited for; only then are the mirrors flushed, the connections closed and the flags
// reset. The next initialize() opens whatever folder is in place.
void SimpleDatabaseService::prepareForRestore()
{
    connections_->holdBack(TableStoreConnections::Hold::close, kRestoreDrainTimeout,
                           QStringLiteral("The table store could not be closed"));
    // Lets the waiting threads go on however this method is left, also when a step below throws.
    struct Reopen {
        TableStoreConnections& connections;
        ~Reopen() { connections.release(TableStoreConnections::Hold::close); }
    } reopen{*connections_};

    {
        std::lock_guard state(stateMutex_);
        // Only a finished initialisation has ids worth keeping. Otherwise remembered_ stays as it
        // is, which keeps the ids of an earlier close whose reopening has not succeeded yet.
        if (initialized_.load() && branch_) remembered_ = RememberedIds{branch_->branchId(), branch_->terminalId()};
    }
    // The folder about to be put aside keeps mirrors that match its database.
    if (databaseOpen_.load()) flushAndRemoveMarks();
    closeConnections();
    initialized_ = false;
    databaseOpen_ = false;
    // Declared after reopen and therefore released before it: the waiting threads start only when
    // the branch is gone and the mutex is free.
    std::lock_guard state(stateMutex_);
    branch_.reset();
}

// Hands out a copy, so a caller's value stays the same while reloadBranch or a restore replaces
// the stored one.
BranchContext SimpleDatabaseService::branch() const
{
    std::lock_guard state(stateMutex_);
    if (!branch_) BranchContext::notLoaded();
    return *branch_;
}

BranchContext SimpleDatabaseService::reloadBranch()
{
    std::optional<BranchContext> read;
    // Read without stateMutex_, because withDatabase may have to initialise the store and that
    // takes the same mutex.
    withDatabase([&read](AppDatabase& db) { read = BranchContext::load(db); });
    std::lock_guard state(stateMutex_);
    branch_ = read;
    return *branch_;
}

void SimpleDatabaseService::reinitializeAfterRestore()
{
    // A store that is still initialised has to be closed first, or initialize() would return at
    // once and go on using the old connections and branch.
    if (initialized_.load()) prepareForRestore();
    initialize();
}

SimpleDatabaseService::RestoreBarrier SimpleDatabaseService::beginRestore(std::chrono::milliseconds drainTimeout)
{
    // The barrier stays up as long as the returned object lives, so the caller must keep it until
    // the store is open again.
    return gate_.raise(drainTimeout);
}

bool SimpleDatabaseService::restoreRunning() const { return gate_.raised(); }

bool SimpleDatabaseService::waitUntilHeldBack(std::size_t count, std::chrono::milliseconds timeout) const
{
    return connections_->waitUntilHeldBack(count, timeout);
}

int SimpleDatabaseService::addRestoreListener(RestoreListener listener)
{
    return gate_.addListener(std::move(listener));
}

void SimpleDatabaseService::removeRestoreListener(int id) { gate_.removeListener(id); }
