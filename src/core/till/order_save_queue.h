#pragma once

#include "core/common/ordered_queue.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Where the till's reads and writes of its orders and shift run: off the UI
// thread (an OrderedQueue on the shared thread pool), one after another in the order they
// were queued, so that a later save of an order never lands before an earlier
// one and a re-read of the drafts sees every save queued before it.
//
// A job's result comes back through its done callback on the application's
// thread (the UI thread), and only while the queue lives. A queue that ends
// (its screen closed) waits for nothing: the jobs it queued still run, one
// after another, and only their answers are dropped; the program's end waits
// for them with the shared pool.
//
// Threads: the owning (application's) thread; jobs run on the shared pool.
class OrderSaveQueue : public QObject {
    Q_OBJECT

public:
    // The job's work; it runs on a worker and throws to fail.
    using Job = std::function<void()>;
    // On the application's thread: none, or the failure's text.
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
    void answered();

    OrderedQueue queue_;
    int unanswered_ = 0;  // jobs whose done callback has not run yet
};
