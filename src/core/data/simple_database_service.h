#pragma once

#include "core/common/json.h"
#include "core/data/branch_context.h"
#include "core/data/record_page.h"
#include "core/data/record_tables.h"
#include "core/data/restore_barrier.h"
#include "core/data/restore_gate.h"
#include "core/data/store_unit.h"
#include "core/data/table_write_locks.h"

#include <QFileInfoList>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

class AppDatabase;
class InstanceLock;
class MirrorWriter;
class SqliteRecordRepository;
class TableStoreConnections;
struct StoreConnection;

// The table store: every feature reads a whole table as a list of JSON
// records and writes the whole list back, or reads and changes single
// records of the tables that grow with business. Each table lives in the core
// database; every write also leaves the table's JSON mirror in the data folder
// and, for the money and stock tables, a time-stamped snapshot.
//
// Durability: every write is one SQLite transaction (WAL, synchronous FULL)
// and has reached the disk when it returns. The mirrors follow behind the
// writes (MirrorWriter): a write marks its table's mirror stale, in the same
// transaction as its rows, and one background thread brings stale mirrors up
// to date. A table's first mirror is written before its first write returns;
// every stale mirror is written before a backup (flushMirrors), before a
// restore, before the table's snapshots are listed or restored, when the
// store ends, and at the next initialisation after a crash.
//
// Threads: every operation may be called from any thread. Each thread works
// on its own connection to the core database (TableStoreConnections). Writers
// of one table queue in call order (process-wide, not re-entrant); readers
// never wait for writers. While a restore barrier is up (beginRestore),
// operations of every other thread wait until it is lifted.
class SimpleDatabaseService : public RecordTables {
public:
    // A step of the initialisation that a higher area provides.
    using InitStep = std::function<void(SimpleDatabaseService&)>;

    using RestorePhase = ::RestorePhase;
    using RestoreListener = RestoreGate::Listener;
    using RestoreBarrier = ::RestoreBarrier;

    // How long beginRestore waits for operations that are already running.
    static constexpr std::chrono::milliseconds kRestoreDrainTimeout{30000};
    // How long a mirror write waits for the database's write lock before it
    // is left pending for the mirror writer's next try.
    static constexpr std::chrono::milliseconds kMirrorLockWait{500};
    // How long the marks of mirrors written stay in the database before they
    // are taken away together: each removal is a commit, after which every
    // other connection reads its pages afresh, so a mirror written every few
    // moments must not remove its marks each time. Until then the store
    // remembers what it wrote; a crash leaves those mirrors to the next start.
    static constexpr std::chrono::seconds kMarksKeptFor{30};

    // The graph's (see SharedInstance), for the registrations of the areas.
    static SimpleDatabaseService& instance();

    // A store on a fixed data folder (tests, tools).
    explicit SimpleDatabaseService(QString dataFolder);
    ~SimpleDatabaseService() override;
    SimpleDatabaseService(const SimpleDatabaseService&) = delete;
    SimpleDatabaseService& operator=(const SimpleDatabaseService&) = delete;

    // Hooks of the initialisation, shared by every store of the process.
    // The import decision runs right after the core database is opened; the
    // built-in one (ImportDecision::run) runs unless another is set (an empty
    // step restores it). After the branch context is loaded the start-up
    // repairs that the areas registered run by ascending order; a repair
    // registered again under its name replaces the former. A step that throws
    // fails the initialisation. The areas' repairs take the orders 100
    // (accounting), 200 and 300 (partners), 400 (catalogue), 450
    // (inventory), 500 (purchasing), 600 (sales), 700 (checkout) and 800
    // (payments).
    static void setImportDecision(InitStep step);
    static void registerStartupRepair(int order, const std::string& name, InitStep step);
    static void unregisterStartupRepair(const std::string& name);
    // The names of the registered start-up repairs, in the order they run.
    static std::vector<std::string> startupRepairNames();

    // Runs the initialisation once; callers arriving meanwhile wait for the
    // same one and share its outcome. After a failure the next call starts
    // afresh. Returns without error, and without opening anything, when
    // another live process holds the data folder (see anotherInstanceRunning).
    void initialize();
    bool isInitialized() const { return initialized_.load(std::memory_order_acquire); }
    bool anotherInstanceRunning() const { return anotherInstanceRunning_.load(); }
    // Valid once an initialisation has set it.
    QString dataDirectoryPath() const;

    // The core database connection of the calling thread (opened on first
    // use); valid until prepareForRestore.
    AppDatabase& appDb();
    // Runs fn on that connection as one table operation, so that a restore
    // waits for it (see beginRestore) before the store is closed: for work
    // that reads the database and the data folder over a longer stretch.
    void withDatabase(const std::function<void(AppDatabase&)>& fn);

    // Every record of the table, in storage order, decoded afresh; an unknown
    // table is created and yields an empty list.
    std::vector<Json> readTable(const std::string& table) override;
    // Makes the table hold exactly these records, in this order, then writes
    // its mirror and, when due, a snapshot.
    void writeTable(const std::string& table, const std::vector<Json>& records) override;
    // Reads, changes and writes one table under its write lock. When change
    // throws, nothing is written and the error goes to the caller.
    void updateTable(const std::string& table, const std::function<std::vector<Json>(std::vector<Json>)>& change);
    // The same with the list changed in place, for a change that may find
    // nothing to do: when change answers false nothing is written. Returns
    // whether the table was written.
    bool updateTableIf(const std::string& table, const std::function<bool(std::vector<Json>&)>& change);

    // Row-level calls, for the tables that grow with business: their cost
    // follows what they read or change, not the size of the table. A column
    // must be one the table's manifest entry indexes. Reads take no lock and
    // see the rows before or after any write; each write is one unit of its
    // own (see inUnit) and leaves the mirror and snapshots as a whole-table
    // write does.
    std::optional<Json> findRecord(const std::string& table, long long id);
    std::vector<Json> findRecords(const std::string& table, std::string_view column, const Json& value);
    // The records one of whose list items holds the value under a listed
    // column of the table's manifest entry (each record once).
    std::vector<Json> findListedRecords(const std::string& table, std::string_view listed, const Json& value);
    // The records whose column lies in [from, to].
    std::vector<Json> findRecordsBetween(const std::string& table, std::string_view column, const Json& from,
                                         const Json& to);
    // Fields of the records whose indexed column holds the value, without
    // decoding them (see SqliteRecordRepository::fieldsWhere).
    std::vector<std::vector<Json>> findFields(const std::string& table, std::string_view column, const Json& value,
                                              const std::vector<std::string>& recordPaths,
                                              const std::string& arrayPath = {},
                                              const std::vector<std::string>& elementPaths = {});
    // The stored JSON text of every record, in storage order, as of one
    // moment, one at a time: a table of any size is never held whole.
    void forEachRecordText(const std::string& table, const std::function<void(std::string_view text)>& fn);
    // One page of a table in the order of an indexed column, filtered by
    // bound conditions and searches (SqliteRecordRepository::page).
    RecordPage findPage(const std::string& table, const RecordPageQuery& query);
    std::size_t countMatching(const std::string& table, const std::vector<RecordCondition>& where,
                              const std::vector<RecordSearch>& searches = {});
    // See SqliteRecordRepository::countMatchingBy, sumMatching and listedTotals.
    ColumnCounts countMatchingBy(const std::string& table, const std::vector<RecordCondition>& where,
                                 std::string_view column);
    double sumMatching(const std::string& table, const std::vector<RecordCondition>& where, std::string_view column,
                       const std::vector<RecordSearch>& searches = {});
    std::vector<ListedTotal> listedTotals(const std::string& table, const ListedTotalsQuery& query);
    std::size_t countRecords(const std::string& table);
    std::size_t countRecords(const std::string& table, std::string_view column, const Json& value);
    // Whether the table holds any record: one row looked for, whatever its size.
    bool hasRecords(const std::string& table);
    // Whether any record's indexed column holds the value: one row looked for
    // through the column's index, however many hold it.
    bool hasRecords(const std::string& table, std::string_view column, const Json& value);
    // See SqliteRecordRepository::sum.
    double sumRecords(const std::string& table, std::string_view column, const Json& value, std::string_view field);
    // The largest numeric id stored; 0 when none.
    long long largestId(const std::string& table);
    void appendRecords(const std::string& table, const std::vector<Json>& records);
    // See StoreTable::merge, replace and remove; false when no record has the id.
    bool mergeRecord(const std::string& table, long long id, const Json& changes);
    bool replaceRecord(const std::string& table, long long id, const Json& record);
    bool deleteRecord(const std::string& table, long long id);

    // Runs fn(StoreUnit&) with row-level access to the given tables, holding
    // their write locks (taken in one fixed order, so two units never wait for
    // each other in a circle) inside one SQLite transaction: every change of
    // the unit commits together, or, when fn throws, none does and the error
    // goes to the caller. Returns what fn returns. Inside fn, the unit's tables
    // are written only through the unit (their locks are held already).
    template <typename Fn>
    decltype(auto) inUnit(const std::vector<std::string>& tables, Fn&& fn);

    // Whether the table's mirror file exists, that is whether the table was
    // ever written through the store.
    bool hasMirror(const std::string& table);
    // How many writes of the table have committed in this process (every
    // write call and every unit that changed it counts one): a reader that
    // keeps what it built from a table compares it to know whether the table
    // changed since.
    std::uint64_t writeCount(const std::string& table) const;

    // Brings every mirror that is behind its table up to date now, on the
    // calling thread; on return each write that had returned before is in
    // the mirrors and their snapshots.
    void flushMirrors();
    // Waits, without writing anything itself, until no mirror is behind its
    // table, at most timeout; true when none is.
    bool waitForMirrors(std::chrono::milliseconds timeout) const;
    // Whether the table's mirror is behind its rows (marked stale, or being written).
    bool isMirrorStale(const std::string& table) const;
    // The least time the mirror writer leaves a table alone after writing its
    // mirror (MirrorWriter::kMinimumPause unless set; tests, tools).
    void setMirrorMinimumPause(std::chrono::milliseconds pause);

    // The table's snapshot files, newest first.
    QFileInfoList listTableVersions(const std::string& table);
    // Rewrites the table from a snapshot file; returns its number of records.
    // Under the table's write lock, a table that keeps snapshots first gets a
    // snapshot of what is replaced, whether one is due or not; when that copy
    // cannot be made the restore is refused with nothing changed.
    std::size_t restoreTableVersion(const std::string& table, const QString& path);

    // Closes the store before a backup is put in place: remembers this
    // till's branch and terminal ids and closes every connection. The next
    // initialisation (reinitializeAfterRestore, or any table operation) opens
    // whatever the data folder then holds and writes the remembered ids back.
    // Both wait at most kRestoreDrainTimeout for running operations of other
    // threads; a restore raises the barrier first (beginRestore).
    void prepareForRestore();
    void reinitializeAfterRestore();

    // This till's branch and terminal ids as the open data folder holds them,
    // read at initialisation; fails (BranchContext::notLoaded) while the store
    // is not initialised or is closed for a restore.
    BranchContext branch() const;
    // Reads the ids again after they were changed in migration_state (an
    // enrolment, or its undoing); initialises the store first.
    BranchContext reloadBranch();

    // Raises the restore barrier: operations of other threads that start from
    // now on wait until it is lifted; those already running are waited for,
    // at most drainTimeout. When they do not finish in time the barrier is
    // lifted again and PosError is thrown: nothing has been changed. A second
    // restore from another thread waits for the first to end; the same thread
    // raising it twice, or raising it from inside a table operation, is an
    // error. The listeners hear Started once the barrier is up.
    [[nodiscard]] RestoreBarrier beginRestore(std::chrono::milliseconds drainTimeout = kRestoreDrainTimeout);
    // Whether a barrier is up (or being raised).
    bool restoreRunning() const;
    // Waits until at least count operations wait for the barrier or the
    // store to be closed, or the time-out passes; true when they do (tests).
    bool waitUntilHeldBack(std::size_t count, std::chrono::milliseconds timeout) const;

    // Returns an id for removeRestoreListener.
    int addRestoreListener(RestoreListener listener);
    void removeRestoreListener(int id);

    // RecordTables: the data folder and the migration_state keys of the
    // calling thread's connection.
    QString dataFolder() const override { return dataDirectoryPath(); }
    std::optional<QString> migrationState(const QString& key) override;
    void setMigrationState(const QString& key, const QString& value) override;

    // The write queues, for diagnostics and tests.
    const TableWriteLocks& writeLocks() const { return locks_; }

private:
    struct Attempt;
    void runUnit(const std::vector<std::string>& tables, const std::function<void(StoreUnit&)>& fn);
    // Inside a write's transaction: records in migration_state that the
    // table's mirror is behind, so that a crash before the mirror is written
    // leaves the mark for the next start.
    void markMirrorStale(AppDatabase& db, const std::string& table);
    // After the write committed: the mirror follows behind, or at once when
    // the table had none.
    void mirrorAfterWrite(const std::string& table, bool hadMirror);
    // Writes the table's mirror from the rows as the calling thread's
    // connection sees them, and removes the stale mark it read when no later
    // write has set it again; false when the mirror could not be written.
    bool refreshMirror(const std::string& table);
    // Takes away the marks of the mirrors written (all when due is false,
    // else when kMarksKeptFor has passed since the last time).
    void removeWrittenMarks(bool onlyWhenDue);
    // Writes every stale mirror and takes away the marks of all written.
    void flushAndRemoveMarks();
    // Takes away the marks of all mirrors written; a failure is logged (the
    // marks stay, and the next start writes those mirrors again).
    void removeMarksNow();
    // The mirrors left stale by a run that ended without writing them.
    void refreshLeftStale(AppDatabase& db);
    struct RememberedIds {
        QString branchId;
        QString terminalId;
    };

    SimpleDatabaseService(std::optional<QString> fixedFolder);
    void runInitialisation();
    bool isInitThread() const { return initThread_.load() == std::this_thread::get_id(); }
    bool ready() const;
    // Runs fn once the store is initialised, as an operation of the calling thread.
    template <typename Fn>
    decltype(auto) withStore(Fn&& fn);
    // The calling thread's connection, opened on first use; only inside an operation.
    StoreConnection& connection();
    SqliteRecordRepository& repository(const std::string& table);
    void writeLocked(const std::string& table, const std::vector<Json>& records);
    QString currentFolder() const;
    void closeConnections();

    const std::optional<QString> fixedFolder_;
    std::shared_ptr<TableStoreConnections> connections_;
    std::unique_ptr<MirrorWriter> mirrors_;
    std::atomic<long long> nextMark_;
    // The marks whose mirrors were written and are still in the database, by
    // table: its stale mark, and the marks of its pages.
    struct WrittenMarks {
        std::optional<QString> stale;
        std::map<long long, long long> pages;
    };
    std::mutex writtenMutex_;
    std::map<std::string, WrittenMarks> written_;
    std::chrono::steady_clock::time_point marksRemovedAt_ = std::chrono::steady_clock::now();
    mutable std::mutex writeCountsMutex_;
    std::map<std::string, std::uint64_t> writeCounts_;
    RestoreGate gate_;
    TableWriteLocks locks_;

    mutable std::mutex stateMutex_;  // guards folder_, lock_, remembered_, branch_
    QString folder_;
    std::shared_ptr<InstanceLock> lock_;
    std::optional<RememberedIds> remembered_;
    std::optional<BranchContext> branch_;

    std::atomic<bool> initialized_{false};
    std::atomic<bool> databaseOpen_{false};
    std::atomic<bool> anotherInstanceRunning_{false};
    std::atomic<std::thread::id> initThread_{};
    std::mutex initMutex_;
    std::condition_variable initDone_;
    std::shared_ptr<Attempt> attempt_;
};

template <typename Fn>
decltype(auto) SimpleDatabaseService::inUnit(const std::vector<std::string>& tables, Fn&& fn)
{
    using Result = std::invoke_result_t<Fn&, StoreUnit&>;
    if constexpr (std::is_void_v<Result>) {
        runUnit(tables, [&](StoreUnit& unit) { fn(unit); });
    } else {
        std::optional<Result> result;
        runUnit(tables, [&](StoreUnit& unit) { result.emplace(fn(unit)); });
        return Result(std::move(*result));
    }
}
