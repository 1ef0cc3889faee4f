/*
 * Relays the pull's revision and its settle function to listeners, with a separate lock for each
 * so that a long settle does not block revision().
 */
#include "core/cloud_seams/catalog_pull_feed.h"

#include "core/common/shared_instance.h"

CatalogPullFeed& CatalogPullFeed::instance() { return SharedInstance<CatalogPullFeed>::get(); }

int CatalogPullFeed::revision() const
{
    std::lock_guard lock(mutex_);
    return revision_;
}

void CatalogPullFeed::publish(int revision)
{
    {
        std::lock_guard lock(mutex_);
        revision_ = revision;
    }
    // Emitted after the lock is released: a directly connected slot that calls revision() would
    // otherwise deadlock.
    Q_EMIT revisionChanged(revision);
}

void CatalogPullFeed::setSettle(Settle settle)
{
    std::unique_lock lock(settleMutex_);
    settle_ = std::move(settle);
}

void CatalogPullFeed::settle() const
{
    std::shared_lock lock(settleMutex_);
    if (settle_) settle_();
}
