#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// Where the till's reads and writes of its orders and shift run: off the UI
// thread, one after another in the order they were queued, so that a later
// save of an order never lands before an earlier one and a re-read of the
// drafts sees every save queued before it. A job's result comes back on the
// thread that owns the queue (the UI thread) through its done callback; a
// queue that is gone by then calls nothing. Jobs still queued when the queue
// ends are run first, so that no save is lost when the screen closes.
//
// Threads: enqueue from the owning thread; jobs run on the queue's worker.
class OrderSaveQueue : public QObject {
    Q_OBJECT

public:
    // The job's work; it runs on the worker and throws to fail.
    using Job = std::function<void()>;
    // On the owning thread: none, or the failure's text.
    using Done = std::function<void(const std::optional<QString>& error)>;

    explicit OrderSaveQueue(QObject* parent = nullptr);
    ~OrderSaveQueue() override;

    // Queues the job behind every earlier one.
    void enqueue(Job job, Done done = {});

    // Waits until every queued job has run, at most msecs (negative: no
    // limit); true when none is left. The callbacks of the finished jobs are
    // posted by then and arrive with the next turns of the event loop.
    bool waitForIdle(int msecs = -1);
    bool isIdle() const;

Q_SIGNALS:
    // After the done callback of the last queued job.
    void idle();

private:
    struct Entry {
        Job job;
        Done done;
    };

    void startNext();
    void finished(const Done& done, const std::optional<QString>& error);

    mutable std::mutex mutex_;
    std::condition_variable drained_;
    std::deque<Entry> queued_;  // the front one runs
    QThreadPool pool_;
};
