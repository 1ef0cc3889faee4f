#pragma once

#include <QFuture>
#include <memory>
#include <utility>

class AsyncRun;

// What AsyncRun hands back for a piece of work it started (see
// core/common/async_run.h): the work's future, to wait for the work before
// what it reaches goes, and whether its result is still to be handed back.
//
// Threads: the thread of the receiver AsyncRun was given.
class AsyncTask {
public:
    AsyncTask() = default;

    // The work's own future: it ends when work has returned or thrown, a
    // moment before done or failed runs on the receiver's thread.
    operator QFuture<void>() const { return work_; }
    const QFuture<void>& future() const { return work_; }
    bool isFinished() const { return work_.isFinished(); }
    void waitForFinished() { work_.waitForFinished(); }

    // Until done or failed is run (or it is known that neither will be): what
    // a screen asks before it starts the same work again or acts on what
    // the work is to bring. Ask on the receiver's thread.
    bool isPending() const { return pending_ && *pending_; }

private:
    friend class AsyncRun;
    AsyncTask(QFuture<void> work, std::shared_ptr<bool> pending) : work_(std::move(work)), pending_(std::move(pending))
    {}

    QFuture<void> work_;
    std::shared_ptr<bool> pending_;
};
