#pragma once

#include "core/common/json.h"
#include "core/data/record_tables.h"
#include "core/data/store_unit.h"
#include "core/data/table_write_locks.h"

#include <QFileInfoList>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

class AppDatabase;
class InstanceLock;
class SqliteRecordRepository;
struct TableStoreConnections;
// One thread's connection to the core database and the repositories over it.
struct StoreConnection;

// The table store: every feature reads a whole table as a list of JSON
// records and writes the whole list back. Each table lives in the core
// database; every write also leaves the table's JSON mirror in the data folder
// and, for the money and stock tables, a time-stamped snapshot.
//
// Threads: every operation may be called from any thread. Each thread works
// on its own connection to the core database. Writers of one table queue in
// call order (process-wide, not re-entrant); readers never wait for writers.
// While a restore barrier is up (beginRestore), operations of every other
// thread wait until it is lifted.
class SimpleDatabaseService : public RecordTables {
public:
    // A step of the initialisation that a higher area provides.
    using InitStep = std::function<void(SimpleDatabaseService&)>;

    enum class RestorePhase { Started, Ended };
    // Told when a restore barrier is up (Started) and after it is lifted
    // (Ended), on the restoring thread. A listener must not wait for another
    // thread that may use the store (that thread may be waiting at the
    // barrier): post to it instead. A listener that throws is logged.
    using RestoreListener = std::function<void(RestorePhase)>;

    // How long beginRestore waits for operations that are already running.
    static constexpr std::chrono::milliseconds kRestoreDrainTimeout{30000};

    // Held by the thread that swaps the data folder, from before
    // prepareForRestore until after reinitializeAfterRestore. Every table
    // operation and initialisation of another thread waits meanwhile and then
    // runs on whatever data folder is in place. Lifted when destroyed (or by
    // lift()), whatever happened in between.
    class RestoreBarrier {
    public:
        RestoreBarrier(RestoreBarrier&& other) noexcept : store_(other.store_) { other.store_ = nullptr; }
        RestoreBarrier(const RestoreBarrier&) = delete;
        RestoreBarrier& operator=(const RestoreBarrier&) = delete;
        RestoreBarrier& operator=(RestoreBarrier&&) = delete;
        ~RestoreBarrier() { lift(); }
        void lift() noexcept;

    private:
        friend class SimpleDatabaseService;
        explicit RestoreBarrier(SimpleDatabaseService* store) : store_(store) {}
        SimpleDatabaseService* store_;
    };

    // The one store of the process, on the data folder of AppPaths.
    static SimpleDatabaseService& instance();

    // A store on a fixed data folder (tests, tools).
    explicit SimpleDatabaseService(QString dataFolder);
    ~SimpleDatabaseService() override;
    SimpleDatabaseService(const SimpleDatabaseService&) = delete;
    SimpleDatabaseService& operator=(const SimpleDatabaseService&) = delete;

    // Hooks of the initialisation, shared by every store of the process.
    // The import decision runs right after the core database is opened; the
    // built-in one (StartupRepairs::runImportDecision) runs unless another is
    // set (an empty step restores it). After the branch context is loaded the
    // built-in start-up repairs run, then the registered ones by ascending
    // order; a repair registered again under its name replaces the former.
    // A step that throws fails the initialisation.
    static void setImportDecision(InitStep step);
    static void registerStartupRepair(int order, const std::string& name, InitStep step);
    static void unregisterStartupRepair(const std::string& name);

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

    // Row-level calls, for the tables that grow with business: their cost
    // follows what they read or change, not the size of the table. A column
    // must be one the table's manifest entry indexes. Reads take no lock and
    // see the rows before or after any write; each write is one unit of its
    // own (see inUnit) and leaves the mirror and snapshots as a whole-table
    // write does.
    std::optional<Json> findRecord(const std::string& table, long long id);
    std::vector<Json> findRecords(const std::string& table, std::string_view column, const Json& value);
    // The records whose column lies in [from, to].
    std::vector<Json> findRecordsBetween(const std::string& table, std::string_view column, const Json& from,
                                         const Json& to);
    std::size_t countRecords(const std::string& table);
    std::size_t countRecords(const std::string& table, std::string_view column, const Json& value);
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

    // The table's snapshot files, newest first.
    QFileInfoList listTableVersions(const std::string& table);
    // Rewrites the table from a snapshot file; returns its number of records.
    std::size_t restoreTableVersion(const std::string& table, const QString& path);

    // Closes the store before a backup is put in place: remembers this
    // till's branch and terminal ids and closes every connection. The next
    // initialisation (reinitializeAfterRestore, or any table operation) opens
    // whatever the data folder then holds and writes the remembered ids back.
    // Both wait at most kRestoreDrainTimeout for running operations of other
    // threads; a restore raises the barrier first (beginRestore).
    void prepareForRestore();
    void reinitializeAfterRestore();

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

    // Catalogue and partner accessors. Each change reads, changes and writes
    // its table inside one updateTable, so concurrent writers of the table
    // can neither drop each other's change nor hand out the same id.

    std::vector<Json> getProducts();
    // All variants, or those whose product_tmpl_id, as text, is templateId's.
    std::vector<Json> getProductVariants(std::optional<long long> templateId = std::nullopt);
    // Appends the product and returns its id: a missing, null or zero id
    // becomes the largest stored id plus one; created_at and updated_at are
    // set to now. The caller's map receives the id and both stamps. A given
    // id that is not an integer is refused before anything is written.
    long long insertProduct(Json& product);
    // Merges the changes into the first product whose id, as text, is the
    // id's, with that id and a new updated_at; false (nothing written) when
    // none matches.
    bool updateProduct(long long id, const Json& changes);
    // Removes every product whose id equals the id; false (nothing written)
    // when none was removed.
    bool deleteProduct(long long id);
    long long insertProductVariant(Json& variant);
    // As updateProduct; throws "Variant with id <id> not found" when none matches.
    long long updateProductVariant(long long id, const Json& changes);
    // Removes every variant whose id equals the id; writes the table even when
    // none was removed.
    void deleteProductVariant(long long id);

    // The attributes with values as texts and required as a strict boolean;
    // the four defaults are written first when the table was never written.
    std::vector<Json> getProductAttributes();
    // Appends a copy with id = largest integer id + 1 and returns that id.
    long long insertProductAttribute(const Json& attribute);
    // Puts every entry into the first attribute of the same id; false when none.
    bool updateProductAttribute(const Json& attribute);
    bool deleteProductAttribute(long long id);

    std::vector<Json> getPartners();
    void writePartners(const std::vector<Json>& partners);
    // Partners whose is_customer is the number 1 (1 or 1.0), true or "1".
    std::vector<Json> getCustomers();
    // Partners whose is_supplier is true, the integer 1, "1" or "true" in any case.
    std::vector<Json> getSuppliers();

private:
    struct Attempt;
    void runUnit(const std::vector<std::string>& tables, const std::function<void(StoreUnit&)>& fn);
    void writeMirror(const std::string& table);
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
    long long insertRecord(const std::string& table, Json& record);
    // Returns false, with nothing written, when no record matched.
    bool updateRecord(const std::string& table, long long id, const Json& changes, bool trace);
    // The attribute list as stored after the defaults are put in when due,
    // normalised; the change may leave it as it is (false: nothing written).
    void changeAttributes(const std::function<bool(std::vector<Json>&)>& change);
    QString currentFolder() const;
    void closeConnections();
    void liftRestoreBarrier() noexcept;
    void tellRestoreListeners(RestorePhase phase) noexcept;

    const std::optional<QString> fixedFolder_;
    std::shared_ptr<TableStoreConnections> connections_;
    TableWriteLocks locks_;

    mutable std::mutex stateMutex_;  // guards folder_, lock_, remembered_
    QString folder_;
    std::shared_ptr<InstanceLock> lock_;
    std::optional<RememberedIds> remembered_;

    std::atomic<bool> initialized_{false};
    std::atomic<bool> databaseOpen_{false};
    std::atomic<bool> anotherInstanceRunning_{false};
    std::atomic<std::thread::id> initThread_{};
    std::mutex initMutex_;
    std::condition_variable initDone_;
    std::shared_ptr<Attempt> attempt_;

    std::mutex listenersMutex_;
    std::vector<std::pair<int, RestoreListener>> restoreListeners_;
    int nextListenerId_ = 1;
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
