/*
 * Runs a ticket queue per table: acquire draws the next number and sleeps until serving reaches
 * it, and the returned Hold calls release when destroyed, which moves serving on. The tables share
 * one mutex and one condition variable, so a wake-up reaches waiters of other tables too and each
 * rechecks its own condition.
 */
#include "core/data/table_write_locks.h"

#include "core/common/pos_error.h"

TableWriteLocks::Hold::~Hold()
{
    // Null after a move, so a ticket is released once.
    if (locks_) locks_->release(table_);
}

TableWriteLocks::Hold TableWriteLocks::acquire(const std::string& table)
{
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    Entry& entry = entries_[table];
    if (entry.serving < entry.nextTicket && entry.holder == me) {
        throw PosError(QStringLiteral("The table \"") + QString::fromStdString(table) +
                       QStringLiteral("\" is already being written by this caller"));
    }
    // With ticket 0 held, serving is 0 and a newcomer draws 1; the release of 0 sets serving to 1
    // and lets it in.
    const std::uint64_t ticket = entry.nextTicket++;
    // Wakes waitUntilQueued, whose count has just grown.
    changed_.notify_all();
    // The entry stays in the map while this ticket is pending, so the
    // reference stays valid.
    changed_.wait(lock, [&] { return entry.serving == ticket; });
    entry.holder = me;
    return Hold(this, table);
}

void TableWriteLocks::release(const std::string& table)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(table);
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    ++entry.serving;
    entry.holder = {};
    // Nobody is left in the queue; the next acquire starts a new entry at ticket 0.
    if (entry.serving == entry.nextTicket) entries_.erase(it);
    changed_.notify_all();
}

std::size_t TableWriteLocks::queued(const std::string& table) const
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(table);
    return it == entries_.end() ? 0 : static_cast<std::size_t>(it->second.nextTicket - it->second.serving);
}

bool TableWriteLocks::waitUntilQueued(const std::string& table, std::size_t count,
                                      std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        const auto it = entries_.find(table);
        const std::size_t n = it == entries_.end() ? 0 : it->second.nextTicket - it->second.serving;
        return n >= count;
    });
}
