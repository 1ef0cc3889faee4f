/*
 * Serves the cash categories from memory, then from the cached JSON, then from the built-in list,
 * while a due refresh runs on the thread pool. A successful refresh writes the cache and its time
 * first, then replaces the list in memory, then announces the change. The mutex guards only the
 * list in memory, and the atomic flag admits one background refresh at a time.
 */
#include "core/shifts/cash_category_service.h"

#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

// Every element read as a category; any failure fails the whole list.
std::vector<CashCategory> categoriesOf(const Json& list)
{
    std::vector<CashCategory> out;
    if (!list.is_array()) throw PosError(QStringLiteral("The cash categories are not a list"));
    for (const Json& element : list) out.push_back(CashCategory::fromJson(element));
    return out;
}

}  // namespace

CashCategoryService& CashCategoryService::instance() { return SharedInstance<CashCategoryService>::get(); }

CashCategoryService::CashCategoryService(SimpleDatabaseService& store, CloudCashCategories& cloud)
    : store_(store),
      cloud_(cloud)
{}

// The background task uses this object, so its members must outlive it.
CashCategoryService::~CashCategoryService() { refresh_.waitForFinished(); }

std::vector<CashCategory> CashCategoryService::forDirection(const QString& direction)
{
    std::vector<CashCategory> out;
    for (CashCategory& category : all()) {
        if (category.direction == direction) out.push_back(std::move(category));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CashCategory& a, const CashCategory& b) { return a.sortOrder < b.sortOrder; });
    return out;
}

std::vector<CashCategory> CashCategoryService::all()
{
    refreshInBackgroundIfDue();
    {
        // Held only for the look at memory, so the cache is read and parsed without blocking other
        // threads.
        std::lock_guard lock(mutex_);
        if (memory_) return *memory_;
    }
    if (auto cached = readCache()) {
        std::lock_guard lock(mutex_);
        // A refresh that finished meanwhile holds the newer list.
        if (!memory_) memory_ = std::move(*cached);
        return *memory_;
    }
    return CashCategory::builtIns();
}

std::optional<std::vector<CashCategory>> CashCategoryService::readCache()
{
    const std::optional<QString> text = store_.migrationState(QString::fromLatin1(kCacheKey));
    if (!text || text->isEmpty()) return std::nullopt;
    try {
        return categoriesOf(JsonText::parseLimited(text->toUtf8()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool CashCategoryService::refreshDue()
{
    const std::optional<QString> stamp = store_.migrationState(QString::fromLatin1(kCachedAtKey));
    const QDateTime last = stamp ? Time::parseIso(*stamp) : QDateTime();
    // Six hours are 21,600,000 ms: a stamp exactly that old is due, one a millisecond younger is
    // not.
    return !last.isValid() || last.msecsTo(Clock::now()) >= kRefreshIntervalMs;
}

bool CashCategoryService::refreshIfDue()
{
    if (!refreshDue()) return false;
    std::vector<CashCategory> fresh;
    try {
        const std::optional<Json> answer = cloud_.fetch();
        if (!answer) return false;
        const Json& list = JsonFields::valueOf(*answer, "categories");
        // A null "categories" becomes an empty list and ends as false below; any other value that
        // is not a list throws in categoriesOf.
        fresh = categoriesOf(list.is_null() ? Json::array() : list);
        if (fresh.empty()) return false;
        Json cache = Json::array();
        for (const CashCategory& category : fresh) cache.push_back(category.toJson());
        // The list is written before its time. If this write throws, the old stamp stays and the
        // refresh remains due.
        store_.setMigrationState(QString::fromLatin1(kCacheKey), QString::fromStdString(cache.dump()));
        store_.setMigrationState(QString::fromLatin1(kCachedAtKey), Time::nowLocalIso());
    } catch (const std::exception&) {
        // An unusable answer keeps what the till has; the next list tries again.
        return false;
    }
    {
        // The lock ends before the signal: a directly connected slot may call all(), which takes
        // this same non-recursive mutex.
        std::lock_guard lock(mutex_);
        memory_ = std::move(fresh);
    }
    Q_EMIT categoriesChanged();
    return true;
}

void CashCategoryService::refreshInBackgroundIfDue()
{
    if (!cloud_.available() || !refreshDue()) return;
    // exchange returns the previous value, so of two threads arriving together only the one that
    // saw false starts a task.
    if (refreshing_.exchange(true)) return;
    refresh_ = QtConcurrent::run([this] {
        try {
            // refreshIfDue reads the stamp outside its own try block. A failure there is caught
            // here, so the flag below is still cleared.
            refreshIfDue();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The cash categories were not refreshed: ") + QString::fromUtf8(e.what()));
        }
        refreshing_.store(false);
        Q_EMIT refreshFinished();
    });
}
