#pragma once

class RestoreGate;

// Held by the thread that swaps the data folder, from before the store is
// closed until after it is opened again: every table operation and
// initialisation of another thread waits meanwhile and then runs on whatever
// data folder is in place. Lifted when destroyed (or by lift()), whatever
// happened in between. Raised by SimpleDatabaseService::beginRestore.
class RestoreBarrier {
public:
    RestoreBarrier(RestoreBarrier&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    RestoreBarrier(const RestoreBarrier&) = delete;
    RestoreBarrier& operator=(const RestoreBarrier&) = delete;
    RestoreBarrier& operator=(RestoreBarrier&&) = delete;
    ~RestoreBarrier() { lift(); }
    void lift() noexcept;

private:
    friend class RestoreGate;
    explicit RestoreBarrier(RestoreGate* gate) : gate_(gate) {}
    RestoreGate* gate_;
};
