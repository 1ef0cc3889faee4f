/*
 * Passes jobs to an ordered queue and counts those still unanswered, so that idle is announced
 * after callbacks, not merely after the work.
 */
#include "core/till/order_save_queue.h"

#include "core/common/async_run.h"

OrderSaveQueue::OrderSaveQueue(QObject* parent) : QObject(parent) {}

OrderSaveQueue::~OrderSaveQueue() = default;

void OrderSaveQueue::enqueue(Job job, Done done)
{
    ++unanswered_;
    AsyncRun::onQueue(
        queue_, this, std::move(job),
        [this, done] {
            // The callback runs before the count drops, so a job it queues is already counted and
            // holds back idle.
            if (done) done(std::nullopt);
            answered();
        },
        [this, done](const QString& error) {
            if (done) done(error);
            answered();
        });
}

void OrderSaveQueue::answered()
{
    --unanswered_;
    if (unanswered_ == 0 && isIdle()) Q_EMIT idle();
}

bool OrderSaveQueue::waitForIdle(int msecs) { return queue_.waitForIdle(msecs); }

bool OrderSaveQueue::isIdle() const { return queue_.isIdle(); }
