#include "core/common/ordered_queue.h"

#include "core/common/check.h"

#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

struct OrderedQueue::Jobs : std::enable_shared_from_this<OrderedQueue::Jobs> {
    struct Entry {
        std::function<void()> run;
        std::function<void()> finish;
    };

    explicit Jobs(QThreadPool* workers) : pool(workers ? workers : QThreadPool::globalInstance()) {}

    void startNext()
    {
        pool->start([self = shared_from_this()] { self->runFront(); });
    }

    void runFront()
    {
        Entry entry;
        {
            std::lock_guard lock(mutex);
            // A worker starts only for a queued job, which leaves the queue when it has run.
            if (!VAXEL_CHECK(!queued.empty())) return;
            entry = queued.front();
        }
        entry.run();
        bool more = false;
        {
            // Ended under the lock, so that a waiter that sees the queue idle
            // finds the end of every job already posted to its watchers.
            std::lock_guard lock(mutex);
            queued.pop_front();
            more = !queued.empty();
            entry.finish();
        }
        if (more) {
            startNext();
        } else {
            drained.notify_all();
        }
    }

    QThreadPool* pool;
    mutable std::mutex mutex;
    std::condition_variable drained;
    std::deque<Entry> queued;  // the front one runs
};

OrderedQueue::OrderedQueue(QThreadPool* pool) : jobs_(std::make_shared<Jobs>(pool)) {}

OrderedQueue::~OrderedQueue() = default;

void OrderedQueue::push(std::function<void()> run, std::function<void()> finish)
{
    bool start = false;
    {
        std::lock_guard lock(jobs_->mutex);
        start = jobs_->queued.empty();
        jobs_->queued.push_back({std::move(run), std::move(finish)});
    }
    if (start) jobs_->startNext();
}

bool OrderedQueue::waitForIdle(int msecs)
{
    std::unique_lock lock(jobs_->mutex);
    const auto none = [this] { return jobs_->queued.empty(); };
    if (msecs < 0) {
        jobs_->drained.wait(lock, none);
        return true;
    }
    return jobs_->drained.wait_for(lock, std::chrono::milliseconds(msecs), none);
}

bool OrderedQueue::isIdle() const
{
    std::lock_guard lock(jobs_->mutex);
    return jobs_->queued.empty();
}
