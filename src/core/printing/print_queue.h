#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

// Runs printing off the UI thread on one worker thread of its own, one job
// after another in the order they were given: a sale's receipt and then its
// kitchen tickets go out in turn and never overlap, and a long run of tickets
// never holds up the till. AsyncRun::onPool(queue.pool(), ...) hands a job's
// result back to the UI thread; run() is for jobs no one waits for.
//
// Threads: run from any thread. The destructor waits for the jobs queued.
class PrintQueue {
public:
    PrintQueue();
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static PrintQueue& instance();

    template <typename Job>
    auto run(Job&& job) -> QFuture<std::invoke_result_t<std::decay_t<Job>>>
    {
        return QtConcurrent::run(&pool_, std::forward<Job>(job));
    }

    // The one worker, for AsyncRun::onPool.
    QThreadPool& pool() { return pool_; }

    // Waits until every job queued so far has ended; false when msecs ran out.
    bool waitForIdle(int msecs);

private:
    QThreadPool pool_;
};
