/*
 * Destroying the holder blocks until the kept futures finish; each add first drops finished ones.
 */
#include "ui/partners/pending_work.h"

PendingWork::~PendingWork()
{
    for (QFuture<void>& work : running_) work.waitForFinished();
}

void PendingWork::add(const QFuture<void>& work)
{
    running_.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    running_.append(work);
}
