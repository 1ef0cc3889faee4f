/*
 * Keeps the latest cloud status under a mutex and emits changed only when publish or clear really
 * altered it.
 */
#include "core/cloud_seams/cloud_status_feed.h"

std::optional<PosCloudStatus> CloudStatusFeed::current() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

void CloudStatusFeed::publish(const PosCloudStatus& status)
{
    {
        std::lock_guard lock(mutex_);
        if (status_ && *status_ == status) return;
        status_ = status;
    }
    // Emitted after the lock is released: a directly connected slot may call current, which takes
    // the same non-recursive mutex.
    Q_EMIT changed();
}

void CloudStatusFeed::clear()
{
    {
        std::lock_guard lock(mutex_);
        if (!status_) return;
        status_.reset();
    }
    Q_EMIT changed();
}
