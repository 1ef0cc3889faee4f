/*
 * Runs connection tasks on a fixed set of worker threads and hands the overflow to one more thread
 * that marks them as refused. enqueue tries the pending queue, then the refused queue, then runs
 * the task itself. The queues, the counters and their lock sit in a shared State, so that a thread
 * left behind by shutdown can still use them after the queue object is gone.
 */
#include "core/branch_server/bounded_task_queue.h"

namespace {

// One flag per thread: steadily true on the refusing thread, and true on an accepting thread just
// while it runs a task itself.
thread_local bool refusingConnection = false;

// Connections turned away wait for the refusing thread up to this many times
// the queue's length; beyond that the accepting thread answers them itself.
constexpr std::size_t kRefusedPerPending = 4;

}  // namespace

struct BoundedTaskQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> pending;
    std::deque<std::function<void()>> refused;
    std::size_t maxPending = 0;
    std::size_t running = 0;  // threads not yet ended
    bool stopping = false;
};

BoundedTaskQueue::BoundedTaskQueue(std::size_t workers, std::size_t maxPending, std::chrono::milliseconds shutdownGrace,
                                   std::shared_ptr<void> keepAlive)
    : state_(std::make_shared<State>()),
      grace_(shutdownGrace)
{
    state_->maxPending = maxPending;
    // Counts the refusing thread too, and is set before any thread starts, since each takes itself
    // off at its end.
    state_->running = workers + 1;
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back(&BoundedTaskQueue::work, state_, keepAlive, false);
    threads_.emplace_back(&BoundedTaskQueue::work, state_, keepAlive, true);
}

BoundedTaskQueue::~BoundedTaskQueue() { shutdown(); }

bool BoundedTaskQueue::refusing() { return refusingConnection; }

void BoundedTaskQueue::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->pending.size() < state_->maxPending) {
            state_->pending.push_back(std::move(fn));
            // Workers and the refusing thread wait on the same condition, so waking a single
            // thread could wake the wrong kind.
            state_->changed.notify_all();
            return;
        }
        // With maxPending 10, up to 40 refused connections wait here.
        if (state_->refused.size() < state_->maxPending * kRefusedPerPending) {
            state_->refused.push_back(std::move(fn));
            state_->changed.notify_all();
            return;
        }
    }
    refusingConnection = true;
    fn();
    refusingConnection = false;
}

// Each thread holds its own reference to what the server needs until it ends.
void BoundedTaskQueue::work(std::shared_ptr<State> state, std::shared_ptr<void> keepAlive, bool refuser)
{
    refusingConnection = refuser;
    std::unique_lock lock(state->mutex);
    auto& queue = refuser ? state->refused : state->pending;
    for (;;) {
        state->changed.wait(lock, [&] { return state->stopping || !queue.empty(); });
        // Stopping alone does not end a thread: it leaves once its queue is empty, so tasks
        // already queued are still run.
        if (queue.empty()) break;
        std::function<void()> fn = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        fn();
        // Destroys the task and what it captured before the lock is taken again.
        fn = nullptr;
        lock.lock();
    }
    --state->running;
    state->changed.notify_all();
    lock.unlock();
    keepAlive.reset();
}

void BoundedTaskQueue::shutdown()
{
    // The destructor calls this again after an explicit shutdown; with no threads left it does
    // nothing.
    if (threads_.empty()) return;
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->changed.notify_all();
    // The wait releases the lock, which the threads need to finish. If even one is still running
    // when the grace ends, all are detached, as joining could block without limit.
    const bool ended = state_->changed.wait_for(lock, grace_, [&] { return state_->running == 0; });
    lock.unlock();
    for (std::thread& thread : threads_) {
        if (ended) {
            thread.join();
        } else {
            thread.detach();
        }
    }
    threads_.clear();
}
