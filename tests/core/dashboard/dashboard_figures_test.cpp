/*
 * Checks the dashboard's two charts: seven daily groups of sales and purchases, and a revenue
 * trend over about a month. DashboardFigures first sorts stored orders and bills into days and
 * weeks by their age at kNow, and DashboardCharts then turns those sums into bar heights, trend
 * points and axis tops. Daily results run from oldest to newest, while weekly ones start with the
 * current week, so the two are indexed in opposite directions.
 */
#include "core/dashboard/dashboard_charts.h"
#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DashboardTest, OrdersFallIntoTheirDayAndWeekByAge)
{
    struct Case {
        const char* name;
        QString date;
        const char* state;
        int dayBucket;  // -1: in no bar group
        int week;       // -1: in no week
    };
    // Groups go by age in spans of 24 hours, not by calendar day: 6 d 23 h is six full days and
    // lands in group 6 - 6 = 0, and exactly 7 days is already outside the bars and in week 1. A
    // date alone means its midnight, here 3 d 15 h ago, so group 3. Orders up to a day ahead count
    // as today, 25 hours ahead does not. Week 4 is cut short: 30 d 12 h still counts, 31 d 1 h no
    // longer.
    const std::vector<Case> cases{
        {"6 d 23 h ago", at(-(6 * kDay + 23 * kHour)), "paid", 0, 0},
        {"7 d 1 h ago", at(-(7 * kDay + kHour)), "paid", -1, 1},
        {"exactly 7 days ago", at(-7 * kDay), "done", -1, 1},
        {"30 d 12 h ago", at(-(30 * kDay + 12 * kHour)), "paid", -1, 4},
        {"31 d 1 h ago", at(-(31 * kDay + kHour)), "paid", -1, -1},
        {"10 h ahead", at(10 * kHour), "paid", 6, 0},
        {"25 h ahead", at(25 * kHour), "paid", -1, -1},
        {"an hour ago, done", at(-kHour), "done", 6, 0},
        {"a day and an hour ago", at(-(kDay + kHour)), "paid", 5, 0},
        {"written in UTC, 2 h ago", Time::toUtcIso(kNow.addSecs(-2 * kHour)), "paid", 6, 0},
        {"a date alone, 3 days back", kNow.date().addDays(-3).toString(Qt::ISODate), "paid", 3, 0},
        {"draft", at(-kHour), "draft", -1, -1},
        {"for delivery", at(-kHour), "for_delivery", -1, -1},
        {"cancelled", at(-kHour), "cancelled", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole table, so the order of the previous case is gone.
        store.writeTable("pos_orders", {order(c.date, c.state, 40)});
        std::vector<double> days(7, 0.0);
        if (c.dayBucket >= 0) days[c.dayBucket] = 40;
        std::vector<double> weeks(5, 0.0);
        if (c.week >= 0) weeks[c.week] = 40;
        EXPECT_EQ(figures.dailySales(kNow), days);
        EXPECT_EQ(figures.weeklyRevenue(kNow), weeks);
    }
}

TEST_F(DashboardTest, ReceivedBillsCountOnTheirOrderDate)
{
    // The bill of 50 is two full days old, so group 6 - 2 = 4. The draft and cancelled bills and
    // the one older than seven days add nothing.
    add("purchase_orders",
        {bill(at(-kHour), "received", 1000), bill(at(-kHour), "draft", 7), bill(at(-kHour), "cancel", 9),
         bill(at(-(2 * kDay + kHour)), "received", 50), bill(at(-(7 * kDay + kHour)), "received", 80)});
    EXPECT_EQ(figures.dailyPurchases(kNow), (std::vector<double>{0, 0, 0, 0, 50, 0, 1000}));
}

TEST_F(DashboardTest, ChartsOfTheExamples)
{
    // Sales of 250 and purchases of 1,000 today: the rightmost group shows
    // 2.5 and 10 and the bars reach 12.
    add("pos_orders", {order(at(-kHour), "paid", 250)});
    add("purchase_orders", {bill(at(-kHour), "received", 1000)});
    const std::vector<double> sales = figures.dailySales(kNow);
    const std::vector<double> purchases = figures.dailyPurchases(kNow);
    EXPECT_EQ(sales.back() / DashboardCharts::kBarUnit, 2.5);
    EXPECT_EQ(purchases.back() / DashboardCharts::kBarUnit, 10.0);
    // The higher of the two series sets the top: 10 * 1.2 = 12. Empty or all-zero input gives
    // 0.24, so the axis never collapses to zero height.
    EXPECT_DOUBLE_EQ(DashboardCharts::barTop(sales, purchases), 12.0);
    EXPECT_DOUBLE_EQ(DashboardCharts::barTop({}, {}), 0.24);
    EXPECT_DOUBLE_EQ(DashboardCharts::barTop(std::vector<double>(7, 0.0), std::vector<double>(7, 0.0)), 0.24);

    // 1,500 this week and 3,000 two weeks back: 1.5 and 3 thousand, up to 3.6.
    store.writeTable("pos_orders", {order(at(-2 * kDay), "paid", 1000), order(at(-3 * kDay), "done", 500),
                                    order(at(-15 * kDay), "paid", 3000)});
    // The amounts of 1000 and 500 share week 0, and the one 15 days back falls in week 15 / 7 = 2.
    // The points run the other way, oldest first, in thousands.
    const std::vector<QPointF> points = DashboardCharts::revenuePoints(figures.weeklyRevenue(kNow));
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(points.front(), QPointF(0, 0));    // week 4
    EXPECT_EQ(points.back(), QPointF(11, 1.5));  // the current week
    // A point takes the total of the week its day falls in: 19 / 7 gives week 2 and its 3000, 13 /
    // 7 gives week 1, which is empty.
    EXPECT_EQ(points[4], QPointF(4, 3.0));       // 19 days back: week 2
    EXPECT_EQ(points[6], QPointF(6, 0));         // 13 days back: week 1
    EXPECT_DOUBLE_EQ(DashboardCharts::trendTop(points), 3.6);
    // Without sales every point is 0 and the range still has a height.
    EXPECT_DOUBLE_EQ(DashboardCharts::trendTop(DashboardCharts::revenuePoints({0, 0, 0, 0, 0})), 6.0);
    EXPECT_DOUBLE_EQ(DashboardCharts::trendTop({}), 6.0);
}

TEST(DashboardChartsNames, EachGroupCarriesItsOwnWeekday)
{
    // The window ends on kNow's own date, so the names start at Wednesday 4 March rather than at a
    // fixed first day of the week.
    const std::vector<QDate> days = DashboardCharts::barDays(DashboardTest::kNow);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.front(), QDate(2026, 3, 4));
    EXPECT_EQ(days.back(), QDate(2026, 3, 10));
    QStringList english;
    QStringList arabic;
    for (const QDate& d : days) {
        english << DashboardCharts::weekdayName(d, false);
        arabic << DashboardCharts::weekdayName(d, true);
    }
    EXPECT_EQ(english.join(' '), QStringLiteral("Wed Thu Fri Sat Sun Mon Tue"));
    EXPECT_EQ(arabic.join(' '), QStringLiteral("أربعاء خميس جمعة سبت أحد إثنين ثلاثاء"));
}

}  // namespace
