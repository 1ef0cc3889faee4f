#pragma once

#include <QFuture>
#include <QPromise>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

// Runs jobs one after another in the order they were queued, each on a
// worker of a thread pool (the shared pool unless given another): a job
// never starts before every job queued ahead of it has ended, so a later
// save never lands before an earlier one. AsyncRun::onQueue hands a job's
// value or error back to the UI thread.
//
// A job that throws ends its future with that exception, and the next job
// runs all the same. A queue that ends waits for nothing: the jobs it queued
// still run, one after another, on a pool that outlives them (the program's
// end waits for the shared pool).
//
// Threads: any thread may queue and wait.
class OrderedQueue {
public:
    explicit OrderedQueue(QThreadPool* pool = nullptr);
    ~OrderedQueue();
    OrderedQueue(const OrderedQueue&) = delete;
    OrderedQueue& operator=(const OrderedQueue&) = delete;

    // Queues job behind every earlier one; the future holds what it returns.
    template <typename Job>
    auto enqueue(Job&& job) -> QFuture<std::invoke_result_t<std::decay_t<Job>>>
    {
        using T = std::invoke_result_t<std::decay_t<Job>>;
        auto promise = std::make_shared<QPromise<T>>();
        auto call = std::make_shared<std::decay_t<Job>>(std::forward<Job>(job));
        QFuture<T> future = promise->future();
        push(
            [promise, call] {
                promise->start();
                try {
                    if constexpr (std::is_void_v<T>) {
                        (*call)();
                    } else {
                        promise->addResult((*call)());
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
            },
            [promise] { promise->finish(); });
        return future;
    }

    // Waits until every job queued so far has ended, at most msecs (negative:
    // no limit); true when none is left. By then the end of every finished
    // job's future has been posted to whoever watches it.
    bool waitForIdle(int msecs = -1);
    bool isIdle() const;

private:
    // run does the job; finish ends its future, once the job has left the queue.
    void push(std::function<void()> run, std::function<void()> finish);

    // The queued jobs, shared with the running one, which outlives the queue.
    struct Jobs;
    std::shared_ptr<Jobs> jobs_;
};
