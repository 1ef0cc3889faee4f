/*
 * Keeps the connections in a map by thread id and gates the operations that use them, all under
 * one mutex. Operations are bracketed by enter and leave, which count them per thread. holdBack
 * first raises a flag that makes newcomers of other threads wait, then waits for the running count
 * to empty, and release lowers the flag again. A single condition variable carries the waits of
 * both sides.
 */
#include "core/data/table_store_connections.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/store_connection.h"

#include <algorithm>

namespace {

// Set once the calling thread's exit hook has ended, which it does before the
// thread's later destructors and, on the main thread, before those of the
// program's statics: a store used by one of them must not reach the hook.
// Plain data, so it may still be read then.
thread_local bool storeExitHookEnded = false;

}  // namespace

// Closes a thread's connections when the thread ends.
struct TableStoreConnections::ExitHook {
    // One thread may have opened connections in several stores, so the hook keeps a list.
    std::vector<std::weak_ptr<TableStoreConnections>> pools;
    ~ExitHook()
    {
        // Set before the drops: a connection opened while they run then returns early in
        // openForThisThread and does not change the list being walked.
        storeExitHookEnded = true;
        const auto me = std::this_thread::get_id();
        for (auto& weak : pools) {
            if (auto pool = weak.lock()) pool->drop(me);
        }
    }
};

namespace {

PosError insideOperation()
{
    return PosError(QStringLiteral("The table store cannot be closed from inside one of its operations"));
}

PosError stillRunning(std::chrono::milliseconds timeout, const QString& what)
{
    // arg applies to the literal alone, so a percent sign in what is left as it is; 1500 ms reads
    // as 1.5 seconds.
    return PosError(what + QStringLiteral(": a table operation of another task did not finish within %1 seconds")
                               .arg(static_cast<double>(timeout.count()) / 1000.0));
}

}  // namespace

StoreConnection* TableStoreConnections::ofThisThread() const
{
    std::lock_guard lock(mutex_);
    const auto it = byThread_.find(std::this_thread::get_id());
    return it == byThread_.end() ? nullptr : it->second.get();
}

// The database is opened before the lock is taken, so a slow open does not stall other threads and
// a failing one leaves the map unchanged. The pool must be owned by a shared_ptr, because
// shared_from_this needs it.
StoreConnection& TableStoreConnections::openForThisThread(const QString& dataFolder)
{
    auto opened = std::make_shared<StoreConnection>();
    opened->db = AppDatabase::open(dataFolder);
    StoreConnection& connection = *opened;
    {
        std::lock_guard lock(mutex_);
        byThread_[std::this_thread::get_id()] = std::move(opened);
    }

    // A thread that is ending keeps what it opens now until the store closes.
    if (storeExitHookEnded) return connection;
    thread_local ExitHook hook;
    auto& pools = hook.pools;
    // Without this, a long-lived thread's list would grow with the stores that have ended.
    std::erase_if(pools, [](const auto& w) { return w.expired(); });
    const auto self = shared_from_this();
    // Two pointers share an owner when neither orders before the other; this compares them without
    // locking the weak one.
    const bool known = std::any_of(pools.begin(), pools.end(),
                                   [&](const auto& w) { return !w.owner_before(self) && !self.owner_before(w); });
    if (!known) pools.push_back(self);
    return connection;
}

std::vector<std::shared_ptr<StoreConnection>> TableStoreConnections::takeAll()
{
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<StoreConnection>> all;
    all.reserve(byThread_.size());
    for (auto& [id, connection] : byThread_) all.push_back(std::move(connection));
    byThread_.clear();
    return all;
}

// Nothing here waits for running operations, so the caller holds them back first. The try stands
// inside the loop so that one failing connection does not leave the others open.
void TableStoreConnections::closeAll()
{
    for (auto& connection : takeAll()) {
        try {
            connection->repositories.clear();
            if (connection->db) connection->db->close();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Closing core DB before restore: ") + QString::fromUtf8(e.what()));
        }
    }
}

void TableStoreConnections::drop(std::thread::id thread)
{
    std::shared_ptr<StoreConnection> connection;
    {
        std::lock_guard lock(mutex_);
        const auto it = byThread_.find(thread);
        // closeAll may have taken the connection already.
        if (it == byThread_.end()) return;
        connection = std::move(it->second);
        byThread_.erase(it);
    }
    // Closed here, outside the lock, by its own thread.
}

void TableStoreConnections::enter()
{
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    // Only a thread's outermost operation waits. A nested one that waited would deadlock with
    // holdBack, which is waiting for that same thread's count to go.
    if (held(me) && !active_.count(me)) {
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held(me); });
        --waiting_;
    }
    ++active_[me];
}

void TableStoreConnections::leave()
{
    std::lock_guard lock(mutex_);
    const auto it = active_.find(std::this_thread::get_id());
    // The entry must go at zero, since holdBack tests for an empty map. Each leave needs its
    // enter: the lookup is not checked.
    if (--it->second == 0) active_.erase(it);
    changed_.notify_all();
}

void TableStoreConnections::holdBack(Hold hold, std::chrono::milliseconds timeout, const QString& failure)
{
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    if (hold == Hold::restore && restorer_ == me)
        throw PosError(QStringLiteral("A restore is already running on this task"));
    if (active_.count(me)) throw insideOperation();
    // The timeout does not cover this wait. The thread holding the restore barrier passes it, so
    // it can still close the connections.
    changed_.wait(lock, [&] { return !held(me); });
    // Raised before the wait below; otherwise new operations could keep the count from ever
    // reaching zero.
    if (hold == Hold::close) {
        closing_ = true;
    } else {
        restorer_ = me;
    }
    if (!changed_.wait_for(lock, timeout, [&] { return active_.empty(); })) {
        // release locks the same mutex, which is not recursive.
        lock.unlock();
        release(hold);
        throw stillRunning(timeout, failure);
    }
}

void TableStoreConnections::release(Hold hold)
{
    std::lock_guard lock(mutex_);
    if (hold == Hold::close) {
        closing_ = false;
    } else {
        restorer_ = std::thread::id();
    }
    changed_.notify_all();
}

bool TableStoreConnections::restoreHeld() const
{
    std::lock_guard lock(mutex_);
    return restorer_ != std::thread::id();
}

bool TableStoreConnections::waitUntilHeldBack(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return waiting_ >= count; });
}
