/*
 * Holds one replaceable fetch function behind a mutex and runs it on request. Installing, testing
 * and calling may happen on different threads, so each method takes the lock, but only long enough
 * to touch the stored function.
 */
#include "core/cloud/cloud_cash_categories.h"

#include "core/common/shared_instance.h"

CloudCashCategories& CloudCashCategories::instance()
{
    return SharedInstance<CloudCashCategories>::get([] { return std::make_unique<CloudCashCategories>(); });
}

void CloudCashCategories::setFetch(Fetch fetch)
{
    std::lock_guard lock(mutex_);
    fetch_ = std::move(fetch);
}

bool CloudCashCategories::available() const
{
    std::lock_guard lock(mutex_);
    return static_cast<bool>(fetch_);
}

std::optional<Json> CloudCashCategories::fetch() const
{
    // The copy lets the blocking request run without the lock, so setFetch and available never
    // wait for the network. A fetch replaced meanwhile still finishes on its copy.
    Fetch fetch;
    {
        std::lock_guard lock(mutex_);
        fetch = fetch_;
    }
    if (!fetch) return std::nullopt;
    return fetch();
}
