#include "core/till/order_save_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

struct OrderSaveQueue::Jobs : std::enable_shared_from_this<OrderSaveQueue::Jobs> {
    struct Entry {
        Job job;
        Done done;
    };

    explicit Jobs(OrderSaveQueue* queue) : owner(queue) {}

    void startNext()
    {
        Entry entry;
        {
            std::lock_guard lock(mutex);
            entry = queued.front();
        }
        QThreadPool::globalInstance()->start([self = shared_from_this(), entry] {
            std::optional<QString> error;
            try {
                entry.job();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            } catch (...) {
                error = QStringLiteral("unknown error");
            }
            self->finished(entry.done, error);
        });
    }

    void finished(const Done& done, const std::optional<QString>& error)
    {
        bool more = false;
        {
            std::lock_guard lock(mutex);
            queued.pop_front();
            more = !queued.empty();
            // Posted under the lock, so that a waiter that sees the queue idle
            // finds every callback already on its way. The queue is looked at
            // on the application's thread, where it would end.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [queue = owner, done, error, more] {
                    if (!queue) return;
                    if (done) done(error);
                    if (!more && queue && queue->isIdle()) Q_EMIT queue->idle();
                },
                Qt::QueuedConnection);
        }
        if (more) {
            startNext();
        } else {
            drained.notify_all();
        }
    }

    QPointer<OrderSaveQueue> owner;
    mutable std::mutex mutex;
    std::condition_variable drained;
    std::deque<Entry> queued;  // the front one runs
};

OrderSaveQueue::OrderSaveQueue(QObject* parent) : QObject(parent), jobs_(std::make_shared<Jobs>(this)) {}

OrderSaveQueue::~OrderSaveQueue() = default;

void OrderSaveQueue::enqueue(Job job, Done done)
{
    bool start = false;
    {
        std::lock_guard lock(jobs_->mutex);
        start = jobs_->queued.empty();
        jobs_->queued.push_back({std::move(job), std::move(done)});
    }
    if (start) jobs_->startNext();
}

bool OrderSaveQueue::waitForIdle(int msecs)
{
    std::unique_lock lock(jobs_->mutex);
    const auto done = [this] { return jobs_->queued.empty(); };
    if (msecs < 0) {
        jobs_->drained.wait(lock, done);
        return true;
    }
    return jobs_->drained.wait_for(lock, std::chrono::milliseconds(msecs), done);
}

bool OrderSaveQueue::isIdle() const
{
    std::lock_guard lock(jobs_->mutex);
    return jobs_->queued.empty();
}
