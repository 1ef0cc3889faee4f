#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Brings the JSON mirrors of the tables up to date behind their writes. A
// write marks its table stale and goes on; one background thread writes the
// stale mirrors, a burst of writes to one table becoming one mirror write.
// After it wrote a table's mirror the thread leaves that table alone for ten
// times as long as the write took (at least kMinimumPause unless set otherwise), so that it spends
// at most about a tenth of its time on any one table, however large; other
// tables are written meanwhile.
//
// A mirror write that fails (the database busy with a long write of another
// connection, a file that cannot be replaced) is never given up: the table
// stays stale and the thread tries again after kFirstRetry, twice as long
// after each further failure, at most kLongestRetry; a success ends the
// back-off.
//
// The mirror of one table is never written by two threads at once: flush
// waits for the mirror the thread is writing, and writes the rest itself on
// the calling thread.
//
// Threads: every member may be called from any thread, except that the write
// function must not call back into the writer.
class MirrorWriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMinimumPause{50};
    static constexpr int kPauseFactor = 10;
    static constexpr std::chrono::milliseconds kFirstRetry{250};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};

    // write brings one table's mirror up to date from the database, on the
    // calling thread: false (or an exception, which the writer logs) when it
    // could not.
    explicit MirrorWriter(std::function<bool(const std::string& table)> write);
    // Stops the thread; marks left are not written (the caller flushes first).
    ~MirrorWriter();
    MirrorWriter(const MirrorWriter&) = delete;
    MirrorWriter& operator=(const MirrorWriter&) = delete;

    // Marks the table's mirror stale; the thread is started when it is not running.
    void markStale(const std::string& table);
    // Writes every mirror that is stale now on the calling thread, after
    // waiting for one the thread is writing: on return every write that had
    // returned before the call is in the mirrors, unless its mirror failed
    // (it stays stale for the thread's next try).
    void flush();
    // The same for one table.
    void flush(const std::string& table);
    // Waits, writing nothing itself, until no mirror is stale or being
    // written, at most timeout; true when none is.
    bool waitUntilCurrent(std::chrono::milliseconds timeout) const;

    // The least pause after a table's mirror write (tests, tools).
    void setMinimumPause(std::chrono::milliseconds pause);

    bool isStale(const std::string& table) const;

    // Ends the thread after the mirror it is writing (the marks stay; the next
    // mark starts it again).
    void stop();
    // Forgets every mark (the database they describe is closed).
    void forget();

private:
    struct Table {
        bool stale = false;
        bool busy = false;              // being written by some thread
        Clock::time_point notBefore{};  // the thread's pause after its last write
        int failures = 0;               // of the mirror writes since the last that succeeded
    };

    void run();
    // Writes the table, marked busy by the caller, ends the busy mark and
    // sets the pause; called without the lock.
    void writeTaken(const std::string& table);
    // Flushes the table with the lock held (released while writing).
    void flushLocked(std::unique_lock<std::mutex>& lock, const std::string& table);

    const std::function<bool(const std::string&)> write_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Table> tables_;
    std::thread thread_;
    bool stopping_ = false;
    Clock::duration minimumPause_ = kMinimumPause;
};
