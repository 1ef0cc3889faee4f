/*
 * Checks the receiver before results are delivered, and logs failures that have no handler.
 */
#include "core/common/async_run.h"

#include "core/common/check.h"
#include "core/common/log.h"

#include <QThread>

bool AsyncRun::acceptsResults(const QObject* receiver)
{
    // The null check must come first: it stops the second from reading a missing receiver's
    // thread.
    return VAXEL_CHECK(receiver) && VAXEL_CHECK(receiver->thread() == QThread::currentThread());
}

void AsyncRun::unhandled(const QString& message)
{
    Log::fail(QStringLiteral("Work off the UI thread failed: ") + message);
}
