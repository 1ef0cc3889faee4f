#pragma once

#include "core/cloud_seams/stock_availability.h"
#include "core/common/json.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

class SimpleDatabaseService;

// The branch stock of an enrolled till as the selling screen asks it: the
// availability and the branch quantity of one product, from the
// "product_stock" figures the branch stock pull writes, held in memory
// (StockRules judges them), and a change counter (revision) that rises after
// every load, which the screen listens to.
//
// On a till that is not enrolled (or a cache without a store) nothing is
// loaded: every product is unknown, which never stops a sale. A failed load
// leaves the cache not loaded, with the same effect until the next load.
//
// Threads: any thread. The answers come from memory under a lock; reload and
// refresh read the store on the calling thread (keep them off the UI thread
// at scale). revisionChanged is emitted on the thread of the load: a
// receiver on another thread gets it queued.
class StockCache : public QObject {
    Q_OBJECT

public:
    using EnrolmentCheck = std::function<bool()>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static StockCache& instance();
    // A cache that never loads (screens and tests without branch stock).
    explicit StockCache(EnrolmentCheck isEnrolled);
    StockCache(SimpleDatabaseService& store, EnrolmentCheck isEnrolled);

    // Reads every figure again; nothing on a till that is not enrolled.
    void reload();
    // Reads again the figures of these products only (the others stay);
    // a cache not loaded yet is reloaded whole.
    void refresh(const std::vector<long long>& productIds);
    bool isLoaded() const;
    int revision() const;

    // The product is found by its ERP id, else its own id; without either it
    // is unknown.
    StockAvailability availabilityFor(std::optional<long long> odooId, std::optional<long long> id) const;
    // The cached branch quantity while the product is in stock or blocked.
    std::optional<double> quantityFor(std::optional<long long> odooId, std::optional<long long> id) const;

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    // One figure as the rule needs it.
    struct Figure {
        std::optional<double> qty;  // NaN: not a number
        QDateTime syncedAt;
        bool storable = false;
        bool consu = false;
    };

    static Figure figureOf(const Json& record);
    const Figure* figureFor(std::optional<long long> odooId, std::optional<long long> id) const;
    StockAvailability judge(const Figure* figure) const;
    void raiseRevision();
    void markNotLoaded();

    SimpleDatabaseService* store_ = nullptr;
    EnrolmentCheck isEnrolled_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<long long, Figure> figures_;
    bool loaded_ = false;
    std::atomic<int> revision_{0};
};
