#include "core/cloud/stock_cache.h"

#include "core/cloud/machine_credentials.h"
#include "core/common/shared_instance.h"

StockCache& StockCache::instance() { return SharedInstance<StockCache>::get(); }

StockCache::StockCache(EnrolmentCheck isEnrolled) : isEnrolled_(std::move(isEnrolled)) {}

void StockCache::reload()
{
    // A till that is not enrolled holds no branch stock. The branch stock
    // pull reads its table here once it exists.
    if (!isEnrolled_ || !isEnrolled_()) return;
}

bool StockCache::isLoaded() const { return false; }

int StockCache::revision() const { return 0; }

StockAvailability StockCache::availabilityFor(std::optional<long long> odooId, std::optional<long long> id) const
{
    if (!isLoaded() || (!odooId && !id)) return StockAvailability::unknown;
    return StockAvailability::unknown;
}

std::optional<double> StockCache::quantityFor(std::optional<long long> odooId, std::optional<long long> id) const
{
    const StockAvailability availability = availabilityFor(odooId, id);
    if (availability != StockAvailability::inStock && availability != StockAvailability::blocked) return std::nullopt;
    return std::nullopt;
}
