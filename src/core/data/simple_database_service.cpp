#include "core/data/simple_database_service.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/instance_lock.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/sqlite_transaction.h"
#include "core/data/startup_repairs.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <unordered_map>

struct StoreConnection {
    std::unique_ptr<AppDatabase> db;
    std::unordered_map<std::string, SqliteRecordRepository> repositories;
};

// The connections of a store, by thread, and the operations running on them.
// Shared with the threads' exit hooks, which may outlive the store.
struct TableStoreConnections {
    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<std::thread::id, std::shared_ptr<StoreConnection>> byThread;
    std::unordered_map<std::thread::id, int> active;  // running operations, nested ones counted
    bool closing = false;
    std::thread::id restorer;  // the thread holding the restore barrier, if any
    std::size_t waiting = 0;   // operations held back

    // Whether a new operation of the thread must wait.
    bool held(std::thread::id thread) const { return closing || (restorer != std::thread::id() && restorer != thread); }

    // Waits, with the mutex held, until no other thread runs an operation;
    // false when some still do after the time-out.
    bool othersEnded(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout)
    {
        return changed.wait_for(lock, timeout, [&] { return active.empty(); });
    }

    std::vector<std::shared_ptr<StoreConnection>> takeAll()
    {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<StoreConnection>> all;
        all.reserve(byThread.size());
        for (auto& [id, connection] : byThread) all.push_back(std::move(connection));
        byThread.clear();
        return all;
    }

    void drop(std::thread::id thread)
    {
        std::shared_ptr<StoreConnection> connection;
        {
            std::lock_guard lock(mutex);
            const auto it = byThread.find(thread);
            if (it == byThread.end()) return;
            connection = std::move(it->second);
            byThread.erase(it);
        }
        // Closed here, outside the lock, by its own thread.
    }
};

struct SimpleDatabaseService::Attempt {
    bool done = false;
    std::exception_ptr error;
};

namespace {

// Closes a thread's connections when the thread ends (pool threads come and go).
struct ThreadExitHook {
    std::vector<std::weak_ptr<TableStoreConnections>> stores;
    ~ThreadExitHook()
    {
        const auto me = std::this_thread::get_id();
        for (auto& weak : stores) {
            if (auto store = weak.lock()) store->drop(me);
        }
    }
};

void closeOnThreadExit(const std::shared_ptr<TableStoreConnections>& store)
{
    thread_local ThreadExitHook hook;
    auto& stores = hook.stores;
    stores.erase(std::remove_if(stores.begin(), stores.end(), [](const auto& w) { return w.expired(); }), stores.end());
    const bool known = std::any_of(stores.begin(), stores.end(),
                                   [&](const auto& w) { return !w.owner_before(store) && !store.owner_before(w); });
    if (!known) stores.push_back(store);
}

// Marks the calling thread as working on its connection for the guard's
// life. Waits while the store closes its connections or another thread holds
// the restore barrier, unless the thread is already inside an operation.
class ActiveOperation {
public:
    explicit ActiveOperation(TableStoreConnections& connections)
        : connections_(connections),
          me_(std::this_thread::get_id())
    {
        std::unique_lock lock(connections_.mutex);
        if (connections_.held(me_) && !connections_.active.count(me_)) {
            ++connections_.waiting;
            connections_.changed.notify_all();
            connections_.changed.wait(lock, [&] { return !connections_.held(me_); });
            --connections_.waiting;
        }
        ++connections_.active[me_];
    }
    ~ActiveOperation()
    {
        std::lock_guard lock(connections_.mutex);
        const auto it = connections_.active.find(me_);
        if (--it->second == 0) connections_.active.erase(it);
        connections_.changed.notify_all();
    }
    ActiveOperation(const ActiveOperation&) = delete;
    ActiveOperation& operator=(const ActiveOperation&) = delete;

private:
    TableStoreConnections& connections_;
    std::thread::id me_;
};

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

InitHooks& initHooks()
{
    static InitHooks hooks;
    return hooks;
}

// Table names become file names of the mirror and its snapshots.
void checkTableName(const std::string& table)
{
    if (table.empty() || table == "." || table == ".." ||
        table.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        throw PosError(QStringLiteral("Invalid table name: \"") + QString::fromStdString(table) + QStringLiteral("\""));
    }
}

}  // namespace

SimpleDatabaseService& SimpleDatabaseService::instance()
{
    static SimpleDatabaseService store{std::optional<QString>()};
    return store;
}

SimpleDatabaseService::SimpleDatabaseService(QString dataFolder)
    : SimpleDatabaseService(std::optional<QString>(std::move(dataFolder)))
{}

SimpleDatabaseService::SimpleDatabaseService(std::optional<QString> fixedFolder)
    : fixedFolder_(std::move(fixedFolder)),
      connections_(std::make_shared<TableStoreConnections>())
{}

SimpleDatabaseService::~SimpleDatabaseService() { closeConnections(); }

void SimpleDatabaseService::setImportDecision(InitStep step)
{
    auto& hooks = initHooks();
    std::lock_guard lock(hooks.mutex);
    hooks.importDecision = std::move(step);
}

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

QString SimpleDatabaseService::currentFolder() const
{
    std::lock_guard lock(stateMutex_);
    return folder_;
}

QString SimpleDatabaseService::dataDirectoryPath() const { return currentFolder(); }

bool SimpleDatabaseService::ready() const
{
    return initialized_.load(std::memory_order_acquire) || (isInitThread() && databaseOpen_.load());
}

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
        initDone_.wait(lock, [&] { return attempt->done; });
        if (attempt->error) std::rethrow_exception(attempt->error);
        return;
    }
    const auto attempt = std::make_shared<Attempt>();
    attempt_ = attempt;
    initThread_ = std::this_thread::get_id();
    lock.unlock();

    std::exception_ptr error;
    try {
        runInitialisation();
    } catch (...) {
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
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create the data folder ") + folder);
        {
            std::lock_guard state(stateMutex_);
            folder_ = folder;
        }

        const std::shared_ptr<InstanceLock> claim = InstanceLock::acquire(folder);
        if (!claim) {
            anotherInstanceRunning_ = true;
            return;
        }
        anotherInstanceRunning_ = false;
        {
            std::lock_guard state(stateMutex_);
            lock_ = claim;
        }

        databaseOpen_ = true;
        AppDatabase& db = *connection().db;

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
            StartupRepairs::runImportDecision(folder, db);
        }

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
        BranchContext::load(db);
        if (remembered) {
            std::lock_guard state(stateMutex_);
            remembered_.reset();
        }
        Log::info(QStringLiteral("Database initialized at: ") + folder);

        StartupRepairs(*this).runAll();
        for (const auto& repair : repairs) repair.step(*this);

        if (!TableMirror(folder).exists("analytics_cache")) writeTable("analytics_cache", {});
        initialized_.store(true, std::memory_order_release);
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error initializing database: ") + QString::fromUtf8(e.what()));
        databaseOpen_ = false;
        closeConnections();
        throw;
    } catch (...) {
        databaseOpen_ = false;
        closeConnections();
        throw;
    }
}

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

StoreConnection& SimpleDatabaseService::connection()
{
    const auto me = std::this_thread::get_id();
    auto& connections = *connections_;
    {
        std::lock_guard lock(connections.mutex);
        const auto it = connections.byThread.find(me);
        if (it != connections.byThread.end()) return *it->second;
    }
    auto opened = std::make_shared<StoreConnection>();
    opened->db = AppDatabase::open(currentFolder());
    StoreConnection& connection = *opened;
    {
        std::lock_guard lock(connections.mutex);
        connections.byThread[me] = std::move(opened);
    }
    closeOnThreadExit(connections_);
    return connection;
}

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
    connection.db->ensureTable(table);
    return repositories.try_emplace(table, *connection.db, manifestFor(table)).first->second;
}

void SimpleDatabaseService::closeConnections()
{
    for (auto& connection : connections_->takeAll()) {
        try {
            connection->repositories.clear();
            if (connection->db) connection->db->close();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Closing core DB before restore: ") + QString::fromUtf8(e.what()));
        }
    }
}

std::vector<Json> SimpleDatabaseService::readTable(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).readAll(); });
}

void SimpleDatabaseService::writeLocked(const std::string& table, const std::vector<Json>& records)
{
    // Each record is encoded once: the same texts fill the rows and the mirror.
    const std::vector<std::string> texts = SqliteRecordRepository::encodeData(records);
    repository(table).replaceAll(records, texts);
    TableMirror(currentFolder()).write(table, texts);
}

void SimpleDatabaseService::writeMirror(const std::string& table)
{
    TableMirror(currentFolder()).write(table, repository(table).allTexts());
}

void SimpleDatabaseService::runUnit(const std::vector<std::string>& tables, const std::function<void(StoreUnit&)>& fn)
{
    std::vector<std::string> names = tables;
    for (const auto& name : names) checkTableName(name);
    // One fixed order of the locks for every unit.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    withStore([&] {
        std::vector<TableWriteLocks::Hold> holds;
        holds.reserve(names.size());
        for (const auto& name : names) holds.push_back(locks_.acquire(name));
        StoreUnit unit;
        for (const auto& name : names) unit.add(name, repository(name));
        {
            SqliteTransaction transaction(connection().db->sql());
            fn(unit);
            transaction.commit();
        }
        for (const auto& rows : unit.tables()) {
            if (rows.changed()) writeMirror(rows.name());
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

std::vector<Json> SimpleDatabaseService::findRecordsBetween(const std::string& table, std::string_view column,
                                                            const Json& from, const Json& to)
{
    checkTableName(table);
    return withStore([&] { return repository(table).between(column, from, to); });
}

std::size_t SimpleDatabaseService::countRecords(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).count(); });
}

std::size_t SimpleDatabaseService::countRecords(const std::string& table, std::string_view column, const Json& value)
{
    checkTableName(table);
    return withStore([&] { return repository(table).count(column, value); });
}

long long SimpleDatabaseService::largestId(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return repository(table).largestId(); });
}

void SimpleDatabaseService::appendRecords(const std::string& table, const std::vector<Json>& records)
{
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

bool SimpleDatabaseService::hasMirror(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return TableMirror(currentFolder()).exists(table); });
}

QFileInfoList SimpleDatabaseService::listTableVersions(const std::string& table)
{
    checkTableName(table);
    return withStore([&] { return TableMirror(currentFolder()).versions(table); });
}

std::size_t SimpleDatabaseService::restoreTableVersion(const std::string& table, const QString& path)
{
    checkTableName(table);
    if (!QFileInfo::exists(path)) throw PosError(QStringLiteral("Snapshot not found: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw PosError(QStringLiteral("Cannot read the snapshot ") + path);
    Json parsed = Json::parse(file.readAll().toStdString(), nullptr, false);
    file.close();
    const bool records =
        parsed.is_array() && std::all_of(parsed.begin(), parsed.end(), [](const Json& r) { return r.is_object(); });
    if (!records) throw PosError(QStringLiteral("The snapshot does not hold a list of records: ") + path);
    std::vector<Json> list;
    list.reserve(parsed.size());
    for (auto& record : parsed) list.push_back(std::move(record));

    writeTable(table, list);
    Log::ok(
        QStringLiteral("Restored \"%1\" from %2 (%3 rows)").arg(QString::fromStdString(table), path).arg(list.size()));
    return list.size();
}

namespace {

PosError stillRunning(std::chrono::milliseconds timeout, const QString& what)
{
    return PosError(what + QStringLiteral(": a table operation of another task did not finish within %1 seconds")
                               .arg(static_cast<double>(timeout.count()) / 1000.0));
}

PosError insideOperation()
{
    return PosError(QStringLiteral("The table store cannot be closed from inside one of its operations"));
}

}  // namespace

void SimpleDatabaseService::prepareForRestore()
{
    auto& connections = *connections_;
    const auto me = std::this_thread::get_id();
    struct Reopen {
        TableStoreConnections& c;
        ~Reopen()
        {
            std::lock_guard lock(c.mutex);
            c.closing = false;
            c.changed.notify_all();
        }
    };
    std::optional<Reopen> reopen;
    {
        // Let running operations of other threads end; new ones wait.
        std::unique_lock lock(connections.mutex);
        if (connections.active.count(me)) throw insideOperation();
        connections.changed.wait(lock, [&] { return !connections.held(me); });
        connections.closing = true;
        reopen.emplace(connections);
        if (!connections.othersEnded(lock, kRestoreDrainTimeout)) {
            lock.unlock();
            throw stillRunning(kRestoreDrainTimeout, QStringLiteral("The table store could not be closed"));
        }
    }

    if (initialized_.load()) {
        const BranchContext context = BranchContext::instance();
        std::lock_guard state(stateMutex_);
        remembered_ = RememberedIds{context.branchId(), context.terminalId()};
    }
    closeConnections();
    initialized_ = false;
    databaseOpen_ = false;
    BranchContext::clear();
}

void SimpleDatabaseService::reinitializeAfterRestore()
{
    if (initialized_.load()) prepareForRestore();
    initialize();
}

SimpleDatabaseService::RestoreBarrier SimpleDatabaseService::beginRestore(std::chrono::milliseconds drainTimeout)
{
    auto& connections = *connections_;
    const auto me = std::this_thread::get_id();
    {
        std::unique_lock lock(connections.mutex);
        if (connections.restorer == me) throw PosError(QStringLiteral("A restore is already running on this task"));
        if (connections.active.count(me)) throw insideOperation();
        connections.changed.wait(lock, [&] { return !connections.held(me); });
        connections.restorer = me;
        if (!connections.othersEnded(lock, drainTimeout)) {
            connections.restorer = std::thread::id();
            connections.changed.notify_all();
            lock.unlock();
            throw stillRunning(drainTimeout, QStringLiteral("The restore cannot start; nothing was changed"));
        }
    }
    tellRestoreListeners(RestorePhase::Started);
    return RestoreBarrier(this);
}

void SimpleDatabaseService::RestoreBarrier::lift() noexcept
{
    if (!store_) return;
    SimpleDatabaseService* store = store_;
    store_ = nullptr;
    store->liftRestoreBarrier();
}

void SimpleDatabaseService::liftRestoreBarrier() noexcept
{
    {
        std::lock_guard lock(connections_->mutex);
        connections_->restorer = std::thread::id();
        connections_->changed.notify_all();
    }
    tellRestoreListeners(RestorePhase::Ended);
}

bool SimpleDatabaseService::restoreRunning() const
{
    std::lock_guard lock(connections_->mutex);
    return connections_->restorer != std::thread::id();
}

bool SimpleDatabaseService::waitUntilHeldBack(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(connections_->mutex);
    return connections_->changed.wait_for(lock, timeout, [&] { return connections_->waiting >= count; });
}

int SimpleDatabaseService::addRestoreListener(RestoreListener listener)
{
    std::lock_guard lock(listenersMutex_);
    const int id = nextListenerId_++;
    restoreListeners_.emplace_back(id, std::move(listener));
    return id;
}

void SimpleDatabaseService::removeRestoreListener(int id)
{
    std::lock_guard lock(listenersMutex_);
    std::erase_if(restoreListeners_, [id](const auto& entry) { return entry.first == id; });
}

void SimpleDatabaseService::tellRestoreListeners(RestorePhase phase) noexcept
{
    std::vector<RestoreListener> listeners;
    {
        std::lock_guard lock(listenersMutex_);
        for (const auto& entry : restoreListeners_) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) {
        try {
            listener(phase);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Restore listener failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            Log::warn(QStringLiteral("Restore listener failed"));
        }
    }
}

// ---------------------------------------------------------------------------
// Catalogue and partner accessors

namespace {

constexpr const char* kProducts = "products";
constexpr const char* kVariants = "product_variants";
constexpr const char* kAttributes = "product_attributes";
constexpr const char* kPartners = "partners";

// Thrown from inside an update to leave the table as it was.
struct LeaveUnwritten {};

// Runs a change of one table under its write lock; when the change answers
// false nothing is written. True when the table was written.
bool updateIfChanged(SimpleDatabaseService& store, const std::string& table,
                     const std::function<bool(std::vector<Json>&)>& change)
{
    try {
        store.updateTable(table, [&](std::vector<Json> records) {
            if (!change(records)) throw LeaveUnwritten{};
            return records;
        });
        return true;
    } catch (const LeaveUnwritten&) {
        return false;
    }
}

const Json& fieldOf(const Json& record, const char* key)
{
    static const Json none;
    const auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// A value as the trace lines and attribute values show it: null as "null".
QString shown(const Json& value) { return JsonText::toText(value, QStringLiteral("null")); }

// The largest stored id plus one. An id that cannot be compared, or a
// largest one that is not an integer, fails: no id is handed out that could
// clash with it.
long long nextId(const std::vector<Json>& records)
{
    long long largest = 0;
    for (const Json& record : records) {
        const Json& id = fieldOf(record, "id");
        if (id.is_null()) continue;
        if (!id.is_number() || (id > Json(largest) && !id.is_number_integer()))
            throw PosError(QStringLiteral("Stored id is not an integer: ") + QString::fromStdString(id.dump()));
        if (id > Json(largest)) largest = id.get<long long>();
    }
    return largest + 1;
}

std::size_t removeById(std::vector<Json>& records, long long id)
{
    const Json wanted(id);
    return std::erase_if(records, [&](const Json& r) { return fieldOf(r, "id") == wanted; });
}

std::vector<Json> defaultAttributes()
{
    const auto attribute = [](int id, const char* name, const char* type, std::initializer_list<const char*> values,
                              bool required) {
        Json list = Json::array();
        for (const char* v : values) list.push_back(v);
        return Json{{"id", id}, {"name", name}, {"type", type}, {"values", list}, {"required", required}};
    };
    return {attribute(1, "Size", "select", {"Small", "Medium", "Large", "Extra Large"}, true),
            attribute(2, "Color", "color", {"Red", "Blue", "Green", "Black", "White", "Yellow"}, false),
            attribute(3, "Material", "select", {"Cotton", "Polyester", "Wool", "Silk", "Leather"}, false),
            attribute(4, "Style", "select", {"Classic", "Modern", "Vintage", "Sport"}, false)};
}

// values as a list of texts, required as true only when it is the boolean true.
void normaliseAttribute(Json& attribute)
{
    const Json& values = fieldOf(attribute, "values");
    Json texts = Json::array();
    if (!values.is_null()) {
        if (!values.is_array())
            throw PosError(QStringLiteral("Attribute values are not a list: ") + QString::fromStdString(values.dump()));
        for (const Json& v : values) texts.push_back(shown(v));
    }
    const bool required = fieldOf(attribute, "required") == Json(true);
    attribute["values"] = std::move(texts);
    attribute["required"] = required;
}

bool isCustomerFlag(const Json& v) { return (v.is_number() && v == Json(1)) || v == Json(true) || v == Json("1"); }

bool isSupplierFlag(const Json& v)
{
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v == Json(1);
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        return text == "1" || QString::fromStdString(text).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

std::vector<Json> partnersWhere(std::vector<Json> partners, const char* flag, bool (*holds)(const Json&))
{
    std::erase_if(partners, [&](const Json& p) { return !holds(fieldOf(p, flag)); });
    return partners;
}

}  // namespace

long long SimpleDatabaseService::insertRecord(const std::string& table, Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a map"));
    const Json& given = fieldOf(record, "id");
    const bool needsId = given.is_null() || given == Json(0);
    if (!needsId && !given.is_number_integer())
        throw PosError(QStringLiteral("Id must be an integer: ") + QString::fromStdString(given.dump()));

    Json stored = record;
    updateTable(table, [&](std::vector<Json> records) {
        if (needsId) stored["id"] = nextId(records);
        const QString now = Time::nowLocalIso();
        stored["created_at"] = now;
        stored["updated_at"] = now;
        records.push_back(stored);
        return records;
    });
    record = std::move(stored);
    return record["id"].get<long long>();
}

bool SimpleDatabaseService::updateRecord(const std::string& table, long long id, const Json& changes, bool trace)
{
    if (!changes.is_object()) throw PosError(QStringLiteral("The changes must be a map"));
    const QString idText = QString::number(id);
    if (trace)
        Log::info(QStringLiteral("🟡 updateProduct called: id=") + idText + QStringLiteral(", updates=") +
                  QString::fromStdString(changes.dump()));
    const bool written = updateIfChanged(*this, table, [&](std::vector<Json>& records) {
        if (trace) Log::info(QStringLiteral("🟡 Loaded %1 products from database").arg(records.size()));
        for (Json& record : records) {
            if (JsonText::toText(fieldOf(record, "id")) != idText) continue;
            if (trace)
                Log::info(QStringLiteral("🟡 Before merge: qty_available=") +
                          shown(fieldOf(record, "qty_available")));
            for (const auto& [key, value] : changes.items()) record[key] = value;
            record["id"] = id;
            record["updated_at"] = Time::nowLocalIso();
            if (trace) {
                Log::info(QStringLiteral("🟡 After merge: qty_available=") + shown(fieldOf(record, "qty_available")));
                Log::info(QStringLiteral("🟡 Calling _writeTable to save %1 products...").arg(records.size()));
            }
            return true;
        }
        if (trace) Log::info(QStringLiteral("🟡 Product id=") + idText + QStringLiteral(" NOT FOUND in database!"));
        return false;
    });
    if (written && trace) Log::info(QStringLiteral("🟡 _writeTable completed successfully"));
    return written;
}

std::vector<Json> SimpleDatabaseService::getProducts() { return readTable(kProducts); }

std::vector<Json> SimpleDatabaseService::getProductVariants(std::optional<long long> templateId)
{
    std::vector<Json> variants = readTable(kVariants);
    if (!templateId) return variants;
    const QString wanted = QString::number(*templateId);
    std::erase_if(variants, [&](const Json& v) {
        const Json& tmpl = fieldOf(v, "product_tmpl_id");
        return tmpl.is_null() || JsonText::toText(tmpl) != wanted;
    });
    return variants;
}

long long SimpleDatabaseService::insertProduct(Json& product) { return insertRecord(kProducts, product); }

bool SimpleDatabaseService::updateProduct(long long id, const Json& changes)
{
    return updateRecord(kProducts, id, changes, true);
}

bool SimpleDatabaseService::deleteProduct(long long id)
{
    return updateIfChanged(*this, kProducts, [&](std::vector<Json>& records) { return removeById(records, id) > 0; });
}

long long SimpleDatabaseService::insertProductVariant(Json& variant) { return insertRecord(kVariants, variant); }

long long SimpleDatabaseService::updateProductVariant(long long id, const Json& changes)
{
    if (!updateRecord(kVariants, id, changes, false))
        throw PosError(QStringLiteral("Variant with id %1 not found").arg(id));
    return id;
}

void SimpleDatabaseService::deleteProductVariant(long long id)
{
    updateTable(kVariants, [&](std::vector<Json> records) {
        removeById(records, id);
        return records;
    });
}

void SimpleDatabaseService::changeAttributes(const std::function<bool(std::vector<Json>&)>& change)
{
    updateIfChanged(*this, kAttributes, [&](std::vector<Json>& records) {
        // The defaults go into a table that was never written; rows that are
        // there without a mirror (its write failed) are kept.
        const bool seed = records.empty() && !hasMirror(kAttributes);
        if (seed) records = defaultAttributes();
        for (Json& attribute : records) normaliseAttribute(attribute);
        return change(records) || seed;
    });
}

std::vector<Json> SimpleDatabaseService::getProductAttributes()
{
    if (!hasMirror(kAttributes)) changeAttributes([](std::vector<Json>&) { return false; });
    std::vector<Json> attributes = readTable(kAttributes);
    for (Json& attribute : attributes) normaliseAttribute(attribute);
    return attributes;
}

long long SimpleDatabaseService::insertProductAttribute(const Json& attribute)
{
    if (!attribute.is_object()) throw PosError(QStringLiteral("An attribute must be a map"));
    long long id = 0;
    changeAttributes([&](std::vector<Json>& records) {
        long long largest = 0;
        for (const Json& r : records) {
            const Json& v = fieldOf(r, "id");
            if (v.is_number_integer()) largest = std::max(largest, v.get<long long>());
        }
        id = largest + 1;
        Json copy = attribute;
        copy["id"] = id;
        records.push_back(std::move(copy));
        return true;
    });
    return id;
}

bool SimpleDatabaseService::updateProductAttribute(const Json& attribute)
{
    if (!attribute.is_object()) throw PosError(QStringLiteral("An attribute must be a map"));
    const Json& id = fieldOf(attribute, "id");
    bool found = false;
    changeAttributes([&](std::vector<Json>& records) {
        for (Json& r : records) {
            if (fieldOf(r, "id") != id) continue;
            for (const auto& [key, value] : attribute.items()) r[key] = value;
            found = true;
            break;
        }
        return found;
    });
    return found;
}

bool SimpleDatabaseService::deleteProductAttribute(long long id)
{
    bool removed = false;
    changeAttributes([&](std::vector<Json>& records) { return removed = removeById(records, id) > 0; });
    return removed;
}

std::vector<Json> SimpleDatabaseService::getPartners() { return readTable(kPartners); }

void SimpleDatabaseService::writePartners(const std::vector<Json>& partners) { writeTable(kPartners, partners); }

std::vector<Json> SimpleDatabaseService::getCustomers()
{
    return partnersWhere(getPartners(), "is_customer", isCustomerFlag);
}

std::vector<Json> SimpleDatabaseService::getSuppliers()
{
    return partnersWhere(getPartners(), "is_supplier", isSupplierFlag);
}
