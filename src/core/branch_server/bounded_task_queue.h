#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The connections of the branch server: a fixed pool of workers and a queue
// of bounded length. A connection that finds the queue full is still read,
// on a thread of its own kind, but answered 503 at once (`refusing()` tells
// the request handler so). Shutting down waits a while for the workers;
// one stuck in a handler is left to end by itself, holding what keeps the
// server alive (keepAlive) until it does.
class BoundedTaskQueue final : public httplib::TaskQueue {
public:
    BoundedTaskQueue(std::size_t workers, std::size_t maxPending, std::chrono::milliseconds shutdownGrace,
                     std::shared_ptr<void> keepAlive);
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    // Whether the calling thread serves a connection that the full queue turned away.
    static bool refusing();

private:
    struct State;
    static void work(std::shared_ptr<State> state, std::shared_ptr<void> keepAlive, bool refuser);

    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
    std::chrono::milliseconds grace_;
};
