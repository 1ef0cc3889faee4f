/*
 * Guards the installed fetch with a mutex and calls a copy of it outside the lock.
 */
#include "core/cloud_seams/cloud_cash_categories.h"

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
    Fetch fetch;
    {
        std::lock_guard lock(mutex_);
        fetch = fetch_;
    }
    // Checked on the copy, because the fetch may be taken away between a caller's available() and
    // this call.
    if (!fetch) return std::nullopt;
    return fetch();
}
