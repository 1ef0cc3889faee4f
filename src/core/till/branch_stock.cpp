/*
 * Keeps one process-wide stock source behind a mutex and passes lookups to it. A source may fill
 * either function alone; the missing one gives unknown or no quantity.
 */
#include "core/till/branch_stock.h"

#include <QMutex>

namespace {

QMutex& mutex()
{
    static QMutex m;
    return m;
}

BranchStock::Source& installed()
{
    static BranchStock::Source source;
    return source;
}

// Returns a copy, so the source's function runs after the lock is released.
BranchStock::Source current()
{
    QMutexLocker lock(&mutex());
    return installed();
}

}  // namespace

void BranchStock::install(Source source)
{
    QMutexLocker lock(&mutex());
    installed() = std::move(source);
}

StockAvailability BranchStock::availabilityFor(const Json& entry)
{
    const Source source = current();
    return source.availabilityFor ? source.availabilityFor(entry) : StockAvailability::unknown;
}

std::optional<double> BranchStock::quantityFor(const Json& entry)
{
    const Source source = current();
    return source.quantityFor ? source.quantityFor(entry) : std::nullopt;
}
