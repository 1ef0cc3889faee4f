#pragma once

#include <QDateTime>
#include <vector>

class SimpleDatabaseService;

// The figures of the home dashboard's charts, summed by the database over the
// indexed dates and totals of the orders and vendor bills of a short window,
// never by reading the records.
//
// The age of a date is the time from it to now in whole days of 24 hours,
// truncated toward zero, so that a date up to a day ahead is 0 days old. A
// date written with a zone or an offset counts at its moment.
//
// Threads: any thread, as the store; the queries take a while on a large
// table: call them off the UI thread.
class DashboardFigures {
public:
    static constexpr int kDays = 7;
    static constexpr int kWeeks = 5;

    explicit DashboardFigures(SimpleDatabaseService& store);

    // kDays sums of amount_total of the orders in state "paid" or "done",
    // oldest first: entry 6 - age for the ages 0 to 6.
    std::vector<double> dailySales(const QDateTime& now);
    // The same of the vendor bills in state "received", by their order_date.
    std::vector<double> dailyPurchases(const QDateTime& now);
    // kWeeks sums of the paid and done orders by week (age / 7), the current
    // week (ages 0 to 6) first, week 4 holding the ages 28 to 30.
    std::vector<double> weeklyRevenue(const QDateTime& now);

private:
    SimpleDatabaseService& store_;
};
