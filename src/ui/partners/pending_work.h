#pragma once

#include <QFuture>
#include <QList>

// The work a screen has started off the UI thread and that reaches the
// shared services (the table store): a screen keeps it here, and is not
// gone before it has ended, so that no work outlives what it reads.
//
// Threads: the UI thread.
class PendingWork {
public:
    PendingWork() = default;
    PendingWork(const PendingWork&) = delete;
    PendingWork& operator=(const PendingWork&) = delete;
    // Waits for every piece still running.
    ~PendingWork();

    // Keeps `work` (and forgets the pieces that have ended).
    void add(const QFuture<void>& work);

private:
    QList<QFuture<void>> running_;
};
