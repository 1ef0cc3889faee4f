#pragma once

#include "core/shifts/cash_category.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class CloudCashCategories;
class SimpleDatabaseService;

// The categories under which cash ins, cash outs and expenses are filed: the
// cloud service's list, cached on the till (migration_state keys
// cash_categories_cache and cash_categories_cached_at) and refreshed at most
// every six hours, else the nine built-in ones. Once a list has been read
// from the cache or the cloud it is kept in memory for the rest of the run,
// and only a later successful refresh replaces it.
//
// The refresh talks to the cloud service and may take its 20 seconds: the
// lists never wait for it. When one is due, a list starts it on the thread
// pool (one at a time) and gives what it has; categoriesChanged follows when
// the refresh brought a new list. Without a cloud fetch installed nothing is
// ever refreshed.
//
// Threads: any thread.
class CashCategoryService : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kCacheKey = "cash_categories_cache";
    static constexpr const char* kCachedAtKey = "cash_categories_cached_at";
    static constexpr qint64 kRefreshIntervalMs = 6LL * 60 * 60 * 1000;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CashCategoryService& instance();
    CashCategoryService(SimpleDatabaseService& store, CloudCashCategories& cloud);
    // Waits for a refresh still running.
    ~CashCategoryService() override;

    // The categories of that direction ("in" or "out", compared exactly),
    // by sort_order ascending; equal sort orders keep the list's order.
    std::vector<CashCategory> forDirection(const QString& direction);
    // The list in memory, else the cache, else the built-in nine. A refresh
    // that is due starts in the background. A failing read of
    // migration_state reaches the caller; an unreadable cache counts as none.
    std::vector<CashCategory> all();

    // Whether a refresh is due: none was ever made, the time of the last one
    // cannot be read, or six hours or more have passed since it.
    bool refreshDue();
    // The refresh itself, blocking: when it is due, asks the cloud for its
    // list; a list with at least one category is kept in memory and cached,
    // with the time. False when nothing was taken (not due, no machine
    // token, no fetch installed, an empty list); a failed request or an
    // unusable answer also gives false, silently, leaving what was kept.
    bool refreshIfDue();
    // Whether a background refresh is running now.
    bool refreshing() const { return refreshing_.load(); }

Q_SIGNALS:
    // A refresh brought a new list (emitted on the refreshing thread).
    void categoriesChanged();
    // A background refresh ended, whatever its outcome.
    void refreshFinished();

private:
    void refreshInBackgroundIfDue();
    std::optional<std::vector<CashCategory>> readCache();

    SimpleDatabaseService& store_;
    CloudCashCategories& cloud_;
    std::mutex mutex_;
    std::optional<std::vector<CashCategory>> memory_;
    std::atomic<bool> refreshing_{false};
    QFuture<void> refresh_;
};
