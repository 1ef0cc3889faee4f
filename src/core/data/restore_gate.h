#pragma once

#include "core/data/restore_barrier.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class TableStoreConnections;

enum class RestorePhase { Started, Ended };

// The restore barrier of one table store and the listeners told when it goes
// up and down.
//
// Threads: every member may be called from any thread.
class RestoreGate {
public:
    // Told when a barrier is up (Started) and after it is lifted (Ended), on
    // the restoring thread. A listener must not wait for another thread that
    // may use the store (that thread may be waiting at the barrier): post to
    // it instead. A listener that throws is logged.
    using Listener = std::function<void(RestorePhase)>;

    explicit RestoreGate(TableStoreConnections& connections) : connections_(connections) {}

    // Raises the barrier: operations of other threads that start from now on
    // wait until it is lifted; those already running are waited for, at most
    // drainTimeout. When they do not finish in time the barrier is lifted
    // again and PosError is thrown. A second barrier from another thread
    // waits for the first to be lifted; the same thread raising it twice, or
    // raising it from inside a table operation, is an error. The listeners
    // hear Started once it is up.
    [[nodiscard]] RestoreBarrier raise(std::chrono::milliseconds drainTimeout);
    // Whether a barrier is up (or being raised).
    bool raised() const;

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    friend class RestoreBarrier;
    void lift() noexcept;
    void tell(RestorePhase phase) noexcept;

    TableStoreConnections& connections_;
    std::mutex listenersMutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};
