/*
 * Sets up a pool with a single thread, which is what keeps the jobs in order and apart, and waits
 * on it.
 */
#include "core/printing/print_queue.h"

#include "core/common/shared_instance.h"

PrintQueue::PrintQueue()
{
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("PrintQueue"));
}

PrintQueue::~PrintQueue() { pool_.waitForDone(); }

PrintQueue& PrintQueue::instance() { return SharedInstance<PrintQueue>::get(); }

bool PrintQueue::waitForIdle(int msecs) { return pool_.waitForDone(msecs); }
