/*
 * Keeps the branch stock figures in a map keyed by product id and answers from it. A load reads
 * the store into a local container, takes the exclusive lock only to put the result in place, and
 * raises the revision once the lock is released. Answers take the shared lock and have StockRules
 * judge the figure at that moment, so a figure can go stale in memory without a new load. A read
 * that throws empties the map and clears the loaded flag.
 */
#include "core/cloud_seams/stock_cache.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/cloud_seams/stock_rules.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <mutex>

namespace {

constexpr const char* kStockCacheTable = "product_stock";

}  // namespace

StockCache& StockCache::instance() { return SharedInstance<StockCache>::get(); }

StockCache::StockCache(EnrolmentCheck isEnrolled) : isEnrolled_(std::move(isEnrolled)) {}

StockCache::StockCache(SimpleDatabaseService& store, EnrolmentCheck isEnrolled)
    : store_(&store),
      isEnrolled_(std::move(isEnrolled))
{}

void StockCache::reload()
{
    // An empty std::function throws when called, so isEnrolled_ is tested before it is asked.
    if (!store_ || !isEnrolled_ || !isEnrolled_()) return;
    std::unordered_map<long long, Figure> figures;
    try {
        store_->forEachRecordText(kStockCacheTable, [&](std::string_view text) {
            // With false as the last argument a broken text gives a discarded value instead of an
            // exception, so one bad record is skipped and the load goes on.
            const Json record = Json::parse(text, nullptr, false);
            if (!record.is_object()) return;
            const std::optional<long long> id = CloudReply::wholeNumber(JsonFields::valueOf(record, "product_id"));
            if (id) figures[*id] = figureOf(record);
        });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Branch stock could not be loaded: ") + PosError::messageOf(e));
        markNotLoaded();
        return;
    }
    {
        std::unique_lock lock(mutex_);
        figures_ = std::move(figures);
        loaded_ = true;
    }
    // Raised outside the lock: a directly connected slot may ask for availability, which locks the
    // same non-recursive mutex.
    raiseRevision();
}

void StockCache::refresh(const std::vector<long long>& productIds)
{
    if (!store_ || !isEnrolled_ || !isEnrolled_()) return;
    if (!isLoaded()) {
        reload();
        return;
    }
    // Tested after the loaded check, so even an empty list loads a cache that is not loaded.
    if (productIds.empty()) return;
    std::vector<std::pair<long long, std::optional<Figure>>> read;
    try {
        for (const long long id : productIds) {
            std::optional<Figure> figure;
            for (const Json& record : store_->findRecords(kStockCacheTable, "product_id", Json(id))) {
                // Without a matching record the figure stays empty, which marks the product for
                // removal below.
                if (CloudReply::wholeNumber(JsonFields::valueOf(record, "product_id")) == id) figure = figureOf(record);
            }
            read.emplace_back(id, std::move(figure));
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Branch stock could not be loaded: ") + PosError::messageOf(e));
        markNotLoaded();
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // A product whose record is gone is erased and becomes unknown, instead of keeping its old
        // quantity.
        for (auto& [id, figure] : read) {
            if (figure)
                figures_[id] = *figure;
            else
                figures_.erase(id);
        }
    }
    raiseRevision();
}

StockCache::Figure StockCache::figureOf(const Json& record)
{
    return Figure{StockRules::quantityOf(JsonFields::valueOf(record, "qty")),
                  StockRules::syncedAtOf(JsonFields::valueOf(record, "synced_at")),
                  StockRules::storableOf(JsonFields::valueOf(record, "is_storable")),
                  JsonFields::valueOf(record, "product_type") == Json("consu")};
}

void StockCache::markNotLoaded()
{
    std::unique_lock lock(mutex_);
    figures_.clear();
    loaded_ = false;
}

void StockCache::raiseRevision()
{
    const int revision = ++revision_;
    Q_EMIT revisionChanged(revision);
}

bool StockCache::isLoaded() const
{
    std::shared_lock lock(mutex_);
    return loaded_;
}

int StockCache::revision() const { return revision_.load(); }

const StockCache::Figure* StockCache::figureFor(std::optional<long long> odooId, std::optional<long long> id) const
{
    // The caller must hold mutex_ for as long as it uses the returned pointer, which points into
    // the map.
    if (!loaded_) return nullptr;
    // With ERP id 7 and own id 3 only 7 is looked up; 3 is not tried when 7 has no figure.
    const std::optional<long long> key = odooId ? odooId : id;
    if (!key) return nullptr;
    const auto found = figures_.find(*key);
    return found == figures_.end() ? nullptr : &found->second;
}

StockAvailability StockCache::judge(const Figure* figure) const
{
    if (!figure) return StockAvailability::unknown;
    return StockRules::evaluate(figure->storable, Clock::now(), figure->consu ? QStringLiteral("consu") : QString(),
                                figure->qty, figure->syncedAt);
}

StockAvailability StockCache::availabilityFor(std::optional<long long> odooId, std::optional<long long> id) const
{
    std::shared_lock lock(mutex_);
    return judge(figureFor(odooId, id));
}

std::optional<double> StockCache::quantityFor(std::optional<long long> odooId, std::optional<long long> id) const
{
    std::shared_lock lock(mutex_);
    const Figure* figure = figureFor(odooId, id);
    const StockAvailability availability = judge(figure);
    // Past this line the figure is not null and has a quantity, since the rule gives these two
    // results only then.
    if (availability != StockAvailability::inStock && availability != StockAvailability::blocked) return std::nullopt;
    return figure->qty;
}
