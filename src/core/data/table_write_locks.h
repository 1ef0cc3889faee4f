#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

// One queue per table name: holders of a table run one at a time, strictly in
// the order in which they asked; different tables never wait for each other.
// Shared by every thread of the process. Not re-entrant: a thread that asks
// again for a table it holds gets an error instead of waiting for itself.
class TableWriteLocks {
public:
    // Held from acquire until destroyed.
    class Hold {
    public:
        Hold(Hold&& other) noexcept : locks_(other.locks_), table_(std::move(other.table_)) { other.locks_ = nullptr; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        friend class TableWriteLocks;
        Hold(TableWriteLocks* locks, std::string table) : locks_(locks), table_(std::move(table)) {}
        TableWriteLocks* locks_;
        std::string table_;
    };

    // Waits for every earlier holder and waiter of the table.
    Hold acquire(const std::string& table);

    // Holders and waiters of the table; 0 once nobody holds or waits for it
    // (its entry is then gone).
    std::size_t queued(const std::string& table) const;
    // Waits until at least count holders and waiters are queued on the table
    // or the time-out passes; true when they are.
    bool waitUntilQueued(const std::string& table, std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Entry {
        std::uint64_t nextTicket = 0;
        std::uint64_t serving = 0;
        std::thread::id holder;
    };
    void release(const std::string& table);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::unordered_map<std::string, Entry> entries_;
};
