/*
 * Sums order and purchase totals per day or per week for the dashboard charts. Each public method
 * runs sumsByAge inside withDatabase, which groups rows by their age counted back from now, so
 * bucket 0 is the most recent. The daily lists are then reversed to put the oldest first, while
 * the weekly list keeps the newest first.
 */
#include "core/dashboard/dashboard_figures.h"

#include "core/dashboard/order_window.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"

#include <string>

namespace {

constexpr long long kDayMs = 24LL * 3600 * 1000;

// Sums of the totals by age in days (0 to lastAge) of the rows of a table in
// the given state condition; each bucket is bucketOf(age).
std::vector<double> sumsByAge(AppDatabase& db, const char* table, const char* dateColumn, const std::string& states,
                              const QDateTime& now, int lastAge, int buckets, int daysPerBucket)
{
    db.ensureTable(table);
    const std::string date = quoteIdentifier(dateColumn);
    // The date bounds reach a day beyond the window at both ends; the age test in the outer query
    // makes the final cut. SQLite's integer division truncates toward zero, so a row dated an hour
    // ahead of now gets age 0 and counts in bucket 0. The plus before state keeps SQLite from
    // using an index on that column.
    const OrderWindow::Bounds bounds = OrderWindow::textBounds(now.addDays(-(lastAge + 1)), now.addDays(1));
    // The age is taken in whole milliseconds: whole days of 24 hours between
    // two moments, whatever the clock changes in between.
    const std::string sql = "SELECT age / " + std::to_string(daysPerBucket) +
                            " AS bucket, SUM(total) AS total FROM (SELECT (? - " + OrderWindow::epochMs(date) + ") / " +
                            std::to_string(kDayMs) + " AS age, coalesce(amount_total, 0) AS total FROM " +
                            quoteIdentifier(table) + " WHERE " + date + " >= ? AND " + date + " < ? AND +state IN (" +
                            states + ")) WHERE age BETWEEN 0 AND ? GROUP BY bucket";
    // GROUP BY returns no row for a bucket without orders, so such buckets keep this 0.
    std::vector<double> sums(static_cast<std::size_t>(buckets), 0.0);
    // The values must stay in the order of the question marks in the SQL: now, low, high, lastAge.
    for (const Json& row : db.sql().query(sql, {now.toMSecsSinceEpoch(), bounds.low, bounds.high, lastAge})) {
        const int bucket = row.value("bucket", -1);
        if (bucket >= 0 && bucket < buckets && row["total"].is_number()) sums[bucket] = row["total"].get<double>();
    }
    return sums;
}

std::vector<double> oldestFirst(std::vector<double> byAge) { return {byAge.rbegin(), byAge.rend()}; }

}  // namespace

DashboardFigures::DashboardFigures(SimpleDatabaseService& store) : store_(store) {}

std::vector<double> DashboardFigures::dailySales(const QDateTime& now)
{
    std::vector<double> sums;
    store_.withDatabase([&](AppDatabase& db) {
        sums = sumsByAge(db, "pos_orders", "date_order", OrderWindow::kCompletedStates, now, kDays - 1, kDays, 1);
    });
    // After the reversal age 0 comes last, as today does in DashboardCharts::barDays.
    return oldestFirst(std::move(sums));
}

std::vector<double> DashboardFigures::dailyPurchases(const QDateTime& now)
{
    std::vector<double> sums;
    store_.withDatabase([&](AppDatabase& db) {
        // The state carries its own SQL quotes because it is pasted into the IN list as text, not
        // bound.
        sums = sumsByAge(db, "purchase_orders", "order_date", "'received'", now, kDays - 1, kDays, 1);
    });
    return oldestFirst(std::move(sums));
}

std::vector<double> DashboardFigures::weeklyRevenue(const QDateTime& now)
{
    std::vector<double> sums;
    store_.withDatabase([&](AppDatabase& db) {
        // Ages 0 to 30 in sevens: age 6 falls in bucket 0, age 7 in bucket 1, and bucket 4 holds
        // only ages 28 to 30. The result is not reversed, since DashboardCharts::revenuePoints
        // takes index 0 as the current week.
        sums = sumsByAge(db, "pos_orders", "date_order", OrderWindow::kCompletedStates, now, 30, kWeeks, 7);
    });
    return sums;
}
