#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

struct StoreConnection;

// The connections of one table store, one per thread, and the operations
// running on them. A thread's connection is opened on its first use and
// closed when the thread ends (pool threads come and go); the exit hooks hold
// the pool only weakly, so it may end before them.
//
// Operations of other threads can be held back: while the store closes its
// connections, and while one thread holds the restore barrier. An operation
// that starts then waits until they are let through again; a thread already
// inside an operation is never held back (its nested calls go on).
//
// Threads: every member may be called from any thread.
class TableStoreConnections : public std::enable_shared_from_this<TableStoreConnections> {
public:
    enum class Hold {
        close,    // the connections are being closed
        restore,  // the calling thread holds the restore barrier
    };

    // The calling thread's connection, none before it is opened.
    StoreConnection* ofThisThread() const;
    // Opens the calling thread's connection on the data folder.
    StoreConnection& openForThisThread(const QString& dataFolder);
    // Closes every connection; a failure is logged.
    void closeAll();

    // Counts an operation of the calling thread as running, waiting first
    // while operations of the thread are held back (see ActiveOperation).
    void enter();
    void leave();

    // Holds back new operations of other threads and waits, at most timeout,
    // for the running ones to end. Throws PosError when the calling thread is
    // inside an operation, holds the restore barrier already (restore), or
    // when the running operations do not end in time ("<failure>: a table
    // operation of another task did not finish within N seconds"); nothing is
    // held back then. A hold raised by another thread is waited for first.
    void holdBack(Hold hold, std::chrono::milliseconds timeout, const QString& failure);
    // Lets the held-back operations through again.
    void release(Hold hold);
    // Whether a restore barrier is up (or being raised).
    bool restoreHeld() const;
    // Waits until at least count operations are held back, or the time-out
    // passes; true when they are.
    bool waitUntilHeldBack(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct ExitHook;

    // Whether a new operation of the thread must wait.
    bool held(std::thread::id thread) const
    {
        return closing_ || (restorer_ != std::thread::id() && restorer_ != thread);
    }
    std::vector<std::shared_ptr<StoreConnection>> takeAll();
    // Closes the thread's connection (at its exit, on that thread).
    void drop(std::thread::id thread);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::unordered_map<std::thread::id, std::shared_ptr<StoreConnection>> byThread_;
    std::unordered_map<std::thread::id, int> active_;  // running operations, nested ones counted
    bool closing_ = false;
    std::thread::id restorer_;  // the thread holding the restore barrier, if any
    std::size_t waiting_ = 0;   // operations held back
};
