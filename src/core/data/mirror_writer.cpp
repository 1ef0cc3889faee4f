/*
 * Keeps the JSON mirrors in step with the tables using one map of marks, guarded by mutex_, and
 * one condition variable. Whoever writes a mirror, the thread in run() or a caller in flushLocked,
 * first takes the table under the lock by clearing stale and setting busy, then releases the lock
 * and calls writeTaken. That clears busy, sets the next allowed time and wakes the waiters.
 */
#include "core/data/mirror_writer.h"

#include "core/common/log.h"

#include <algorithm>

MirrorWriter::MirrorWriter(std::function<bool(const std::string& table)> write) : write_(std::move(write)) {}

MirrorWriter::~MirrorWriter() { stop(); }

void MirrorWriter::markStale(const std::string& table)
{
    std::lock_guard lock(mutex_);
    tables_[table].stale = true;
    // Not joinable means never started or already handed to stop(). While stop() is still joining,
    // no new thread starts, but the mark is kept.
    if (!thread_.joinable() && !stopping_) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
}

void MirrorWriter::writeTaken(const std::string& table)
{
    const auto started = Clock::now();
    bool written = false;
    QString failure;
    try {
        written = write_(table);
    } catch (const std::exception& e) {
        failure = QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {}
    // Taken before the lock, so time spent waiting for the mutex does not lengthen the pause.
    const auto ended = Clock::now();
    std::lock_guard lock(mutex_);
    Table& entry = tables_[table];
    entry.busy = false;
    // A stale mark is not cleared here: if set, it came from a change made during this write,
    // which may not be in the mirror.
    if (written) {
        entry.failures = 0;
        // A write of 20 ms gives a pause of 200 ms; one of 2 ms would give 20 and gets the default
        // minimum of 50.
        entry.notBefore = ended + std::max<Clock::duration>(minimumPause_, (ended - started) * kPauseFactor);
    } else {
        // Kept pending: the thread tries again after the back-off.
        entry.stale = true;
        // Waits run 250, 500, 1000 ms and so on; the eighth failure in a row would give 32000 and
        // is held at 30000. The bound of 16 keeps the shift from overflowing as failures grows.
        const int doublings = std::min(entry.failures, 16);
        ++entry.failures;
        const auto retry = std::min<Clock::duration>(kFirstRetry * (1LL << doublings), kLongestRetry);
        entry.notBefore = ended + retry;
        Log::warn(QStringLiteral("JSON mirror failed for \"") + QString::fromStdString(table) + QStringLiteral("\"") +
                  failure +
                  QStringLiteral(" (kept pending, tried again in %1 ms)")
                      .arg(std::chrono::duration_cast<std::chrono::milliseconds>(retry).count()));
    }
    changed_.notify_all();
}

void MirrorWriter::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        std::string due;
        auto wakeAt = Clock::time_point::max();
        for (const auto& [name, entry] : tables_) {
            if (!entry.stale || entry.busy) continue;
            if (entry.notBefore <= now) {
                due = name;
                break;
            }
            wakeAt = std::min(wakeAt, entry.notBefore);
        }
        if (due.empty()) {
            // No stale table is waiting for its time, so only a notification can bring work. After
            // either wait the loop looks at everything again, which also covers spurious wake-ups
            // and stop().
            if (wakeAt == Clock::time_point::max()) {
                changed_.wait(lock);
            } else {
                changed_.wait_until(lock, wakeAt);
            }
            continue;
        }
        Table& entry = tables_[due];
        // Cleared before the write begins, so a mark made while it runs is not lost.
        entry.stale = false;
        entry.busy = true;
        lock.unlock();
        writeTaken(due);
        lock.lock();
    }
}

void MirrorWriter::flushLocked(std::unique_lock<std::mutex>& lock, const std::string& table)
{
    // A write the thread had begun before the caller's last change was marked
    // leaves the table stale again; one that began after it holds the change.
    changed_.wait(lock, [&] {
        const auto it = tables_.find(table);
        return it == tables_.end() || !it->second.busy;
    });
    // Looked up only after the wait, which releases the lock: forget() may have emptied the map
    // meanwhile. The pause in notBefore is not observed here, and the write is tried once.
    const auto it = tables_.find(table);
    if (it == tables_.end() || !it->second.stale) return;
    it->second.stale = false;
    it->second.busy = true;
    lock.unlock();
    writeTaken(table);
    lock.lock();
}

void MirrorWriter::flush()
{
    std::unique_lock lock(mutex_);
    // Names are copied because flushLocked releases the lock, and the map may change before the
    // next one.
    std::vector<std::string> names;
    for (const auto& [name, entry] : tables_) {
        if (entry.stale || entry.busy) names.push_back(name);
    }
    for (const auto& name : names) flushLocked(lock, name);
}

void MirrorWriter::flush(const std::string& table)
{
    std::unique_lock lock(mutex_);
    flushLocked(lock, table);
}

bool MirrorWriter::waitUntilCurrent(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // A table sitting out its pause or back-off still counts as stale, so the timeout has to cover
    // that wait too.
    return changed_.wait_for(lock, timeout, [&] {
        return std::none_of(tables_.begin(), tables_.end(),
                            [](const auto& e) { return e.second.stale || e.second.busy; });
    });
}

void MirrorWriter::setMinimumPause(std::chrono::milliseconds pause)
{
    std::lock_guard lock(mutex_);
    minimumPause_ = pause;
    // A table waiting out the former pause is due by the new one.
    for (auto& [name, entry] : tables_) entry.notBefore = std::min(entry.notBefore, Clock::now() + pause);
    changed_.notify_all();
}

bool MirrorWriter::isStale(const std::string& table) const
{
    std::lock_guard lock(mutex_);
    const auto it = tables_.find(table);
    return it != tables_.end() && (it->second.stale || it->second.busy);
}

void MirrorWriter::stop()
{
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
        // Moved out so that join runs without the mutex, which run() needs in order to finish. It
        // also makes a second stop() return at once.
        thread = std::move(thread_);
        changed_.notify_all();
    }
    thread.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
}

void MirrorWriter::forget()
{
    std::unique_lock lock(mutex_);
    // A write in progress would put its entry back through tables_[table] when it ends, so the map
    // is cleared only when none is busy.
    changed_.wait(lock, [&] {
        return std::none_of(tables_.begin(), tables_.end(), [](const auto& e) { return e.second.busy; });
    });
    tables_.clear();
    changed_.notify_all();
}
