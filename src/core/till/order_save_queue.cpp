#include "core/till/order_save_queue.h"

#include <QMetaObject>
#include <chrono>
#include <exception>

OrderSaveQueue::OrderSaveQueue(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("OrderSaveQueue"));
}

OrderSaveQueue::~OrderSaveQueue()
{
    waitForIdle();
    pool_.waitForDone();
}

void OrderSaveQueue::enqueue(Job job, Done done)
{
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        start = queued_.empty();
        queued_.push_back({std::move(job), std::move(done)});
    }
    if (start) startNext();
}

void OrderSaveQueue::startNext()
{
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        entry = queued_.front();
    }
    pool_.start([this, entry] {
        std::optional<QString> error;
        try {
            entry.job();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        finished(entry.done, error);
    });
}

void OrderSaveQueue::finished(const Done& done, const std::optional<QString>& error)
{
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        queued_.pop_front();
        more = !queued_.empty();
        // Posted under the lock, so that a waiter that sees the queue idle
        // finds every callback already on its way.
        QMetaObject::invokeMethod(
            this,
            [this, done, error, more] {
                if (done) done(error);
                if (!more && isIdle()) Q_EMIT idle();
            },
            Qt::QueuedConnection);
    }
    if (more) {
        startNext();
    } else {
        drained_.notify_all();
    }
}

bool OrderSaveQueue::waitForIdle(int msecs)
{
    std::unique_lock lock(mutex_);
    const auto done = [this] { return queued_.empty(); };
    if (msecs < 0) {
        drained_.wait(lock, done);
        return true;
    }
    return drained_.wait_for(lock, std::chrono::milliseconds(msecs), done);
}

bool OrderSaveQueue::isIdle() const
{
    std::lock_guard lock(mutex_);
    return queued_.empty();
}
