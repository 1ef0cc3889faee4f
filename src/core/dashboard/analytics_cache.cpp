/*
 * Keeps payloads as rows of one store table, each with its key, its account and the times it was
 * fetched and expires. read() returns an expired entry too, flagged as such, so the caller decides
 * whether old data will do. write() replaces the rows of its key whatever their account, so
 * accounts sharing a key displace each other's entry.
 */
#include "core/dashboard/analytics_cache.h"

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <string>

namespace {

constexpr const char* kCacheKeyColumn = "cache_key";

// A fractional number is cut to its whole part; a value that is no number gives 0, which as
// expires_at makes the entry expired at any present-day time.
long long cacheMillis(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number()) return static_cast<long long>(value.get<double>());
    return 0;
}

// Removal goes by id, so a row without a whole-number id is passed over.
void removeCacheRows(StoreTable& table, const std::string& key)
{
    for (const Json& row : table.where(kCacheKeyColumn, key)) {
        const Json& id = JsonFields::valueOf(row, "id");
        if (id.is_number_integer()) table.remove(id.get<long long>());
    }
}

}  // namespace

AnalyticsCache::AnalyticsCache(SimpleDatabaseService& store) : store_(store) {}

std::optional<AnalyticsCache::Entry> AnalyticsCache::read(const QString& key, const QString& account, qint64 nowMs)
{
    const std::string accountText = account.toStdString();
    for (const Json& row : store_.findRecords(kTable, kCacheKeyColumn, key.toStdString())) {
        const Json& owner = JsonFields::valueOf(row, "account_id");
        // Another account's row is skipped, not returned: what was stored for one account is a
        // miss for the next.
        if (!owner.is_string() || owner.get<std::string>() != accountText) continue;
        const Json& payload = JsonFields::valueOf(row, "payload");
        Entry entry;
        entry.payload = payload.is_string() ? QByteArray::fromStdString(payload.get<std::string>()) : QByteArray();
        entry.fetchedAt = cacheMillis(row, "fetched_at");
        entry.expiresAt = cacheMillis(row, "expires_at");
        // The expiry moment itself counts as expired: written at 1000 with a lifetime of 500, an
        // entry is fresh at 1499 and expired at 1500.
        entry.expired = nowMs >= entry.expiresAt;
        return entry;
    }
    return std::nullopt;
}

void AnalyticsCache::write(const QString& key, const QString& account, const QByteArray& payload, qint64 nowMs,
                           qint64 lifetimeMs)
{
    const std::string keyText = key.toStdString();
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& table = unit.table(kTable);
        // This must come before the append, since the new row has the same key and would be
        // removed with the old ones.
        removeCacheRows(table, keyText);
        table.append(Json{{"id", table.nextId()},
                          {"cache_key", keyText},
                          {"account_id", account.toStdString()},
                          {"payload", payload.toStdString()},
                          {"fetched_at", nowMs},
                          {"expires_at", nowMs + lifetimeMs}});
    });
}

void AnalyticsCache::remove(const QString& key)
{
    const std::string keyText = key.toStdString();
    store_.inUnit({kTable}, [&](StoreUnit& unit) { removeCacheRows(unit.table(kTable), keyText); });
}

void AnalyticsCache::clear()
{
    store_.inUnit({kTable}, [](StoreUnit& unit) { unit.table(kTable).removeUnkept(kCacheKeyColumn, {}); });
}
