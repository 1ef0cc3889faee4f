#include "core/dashboard/bi_charts.h"
#include "dashboard_fixture.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

struct BiFiguresTest : DashboardTest {
    // Shift 1 is Ali's, shift 2 has no cashier, shift 3 is Mona's; shift 9 is
    // not stored.
    void SetUp() override
    {
        DashboardTest::SetUp();
        add("pos_sessions", {Json{{"id", 1}, {"name", "S1"}, {"user_name", "Ali"}}, Json{{"id", 2}, {"name", "S2"}},
                             Json{{"id", 3}, {"name", "S3"}, {"user_name", "Mona"}}});
        add("payment_methods",
            {Json{{"id", 1}, {"name", "Visa"}, {"active", false}}, Json{{"id", 2}, {"name", "Cash"}}});
    }

    static QDateTime day(int daysBack, int hour = 0, int minute = 0)
    {
        return QDateTime(kNow.date().addDays(-daysBack), QTime(hour, minute));
    }
    static double revenueOf(const BiView& view)
    {
        double sum = 0;
        for (const BiDay& d : view.days) sum += d.revenue;
        return sum;
    }
};

TEST_F(BiFiguresTest, ChoicesNameEveryMethodAndEachCashierOnce)
{
    add("pos_sessions", {Json{{"id", 4}, {"name", "S4"}, {"user_name", "Ali"}}});
    const BiChoices choices = bi.choices();
    EXPECT_EQ(choices.methods, (QStringList{"Visa", "Cash"}));
    EXPECT_EQ(choices.users, (QStringList{"Ali", "Mona", "Unknown"}));
}

TEST_F(BiFiguresTest, FiltersShowTheOrdersThatPassEachTest)
{
    // Totals are powers of two, so the revenue names the orders shown.
    add("pos_orders", {
                          order(Time::toLocalIso(day(0, 9)), "paid", 1, 0, 1, {{"Cash", 1}}),
                          order(Time::toLocalIso(day(0, 23, 59)), "done", 2, 0, 2, {{"Visa", 2}}),
                          order(Time::toLocalIso(day(1, 0)), "paid", 4, 0, 3, {{"Cash", 3}, {"Visa", 1}}),
                          order(Time::toLocalIso(day(1, 12)), "paid", 8, 0, 9, {{"Cash", 8}}),
                          order(Time::toLocalIso(day(2, 0)), "paid", 16, 0, 1, {{"Cash", 16}}),
                          order(Time::toLocalIso(day(40)), "paid", 32, 0, 1, {{"Cash", 32}}),
                          order(Time::toLocalIso(day(0, 10)), "draft", 64, 0, 1, {{"Cash", 64}}),
                          order(Time::toLocalIso(day(0, 10)), "for_delivery", 128, 0, 1, {{"Cash", 128}}),
                          order(Time::toLocalIso(day(0, 10)), "cancelled", 256, 0, 1, {{"Cash", 256}}),
                          // Later today, past the present moment.
                          order(Time::toLocalIso(kNow.addSecs(5 * kHour)), "paid", 512, 0, 1, {{"Cash", 512}}),
                      });
    const QDateTime opened = kNow.addSecs(-30 * kDay);
    struct Case {
        const char* name;
        BiFilter filter;
        double revenue;
    };
    const std::vector<Case> cases{
        {"as opened: the last 30 days to a day past now", {opened, kNow, {}, {}}, 1 + 2 + 4 + 8 + 16 + 512},
        {"no range", {}, 1 + 2 + 4 + 8 + 16 + 32 + 512},
        {"one picked day", {day(1), day(1), {}, {}}, 4 + 8},
        {"a day from 00:00 to 24:00, both included", {day(2), day(2), {}, {}}, 16 + 4},
        {"Ali", {opened, kNow, QStringLiteral("Ali"), {}}, 1 + 16 + 512},
        {"Unknown: the shift without a name", {opened, kNow, QStringLiteral("Unknown"), {}}, 2},
        {"Mona", {opened, kNow, QStringLiteral("Mona"), {}}, 4},
        {"a cashier nobody is", {opened, kNow, QStringLiteral("Zed"), {}}, 0},
        {"Visa, partly paid with it too", {opened, kNow, {}, QStringLiteral("Visa")}, 2 + 4},
        {"Cash and Ali", {opened, kNow, QStringLiteral("Ali"), QStringLiteral("Cash")}, 1 + 16 + 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(revenueOf(bi.view(c.filter)), c.revenue);
    }
    // Choosing Visa keeps the other methods of its orders in the tenders.
    const BiView visa = bi.view({opened, kNow, {}, QStringLiteral("Visa")});
    ASSERT_EQ(visa.tenders.size(), 2u);
    EXPECT_EQ(visa.tenders[0].method, "Visa");
    EXPECT_EQ(visa.tenders[0].total, 3.0);
    EXPECT_EQ(visa.tenders[1].method, "Cash");
    EXPECT_EQ(visa.tenders[1].total, 3.0);
}

TEST_F(BiFiguresTest, AverageOfADayCountsOnlyItsOrdersOfZeroOrMore)
{
    add("pos_orders",
        {order(Time::toLocalIso(day(3, 9)), "paid", 100, 15), order(Time::toLocalIso(day(3, 10)), "paid", 50, 5),
         order(Time::toLocalIso(day(3, 11)), "done", -30, -3), order(Time::toLocalIso(day(2, 11)), "paid", -10),
         order(Time::toLocalIso(day(2, 12)), "paid", -20), order(Time::toLocalIso(day(1, 8)), "paid", 0)});
    const BiView view = bi.view({kNow.addSecs(-30 * kDay), kNow, {}, {}});
    ASSERT_EQ(view.days.size(), 3u);
    EXPECT_EQ(view.days[0].day, day(3).date());
    EXPECT_EQ(view.days[0].orders, 3);
    EXPECT_EQ(view.days[0].sales, 2);
    EXPECT_EQ(view.days[0].tax, 17.0);
    struct Case {
        BiCharts::Measure measure;
        std::vector<double> bars;
    };
    for (const Case& c : std::vector<Case>{{BiCharts::Measure::totalAmount, {120, -30, 0}},
                                           {BiCharts::Measure::averageOrder, {60, -30, 0}},
                                           {BiCharts::Measure::tax, {17, 0, 0}}}) {
        SCOPED_TRACE(BiCharts::keyOf(c.measure).toStdString());
        EXPECT_EQ(BiCharts::barValues(view.days, c.measure), c.bars);
    }
    EXPECT_EQ(BiCharts::tableAverage(view.days[0]), 60.0);
    EXPECT_EQ(BiCharts::tableAverage(view.days[1]), 0.0);
    EXPECT_EQ(BiCharts::valueAxisTop({120, -30, 0}), 144.0);
    EXPECT_EQ(BiCharts::valueAxisTop({0, 0}), 120.0);
    EXPECT_EQ(BiCharts::valueAxisTop({}), 120.0);
}

TEST_F(BiFiguresTest, PieSharesAndTheLargestMethodFirst)
{
    add("pos_orders", {order(Time::toLocalIso(day(1, 9)), "paid", 100, 0, 1, {{"Cash", 100}}),
                       order(Time::toLocalIso(day(1, 10)), "paid", 300, 0, 1, {{"Visa", 200}, {"Visa", 100}})});
    const BiView view = bi.view({kNow.addSecs(-30 * kDay), kNow, {}, {}});
    ASSERT_EQ(view.tenders.size(), 2u);
    EXPECT_EQ(view.tenders[0].method, "Visa");
    EXPECT_EQ(BiCharts::shareLabel(view.tenders[0].total, view.tenders), "75.0%");
    EXPECT_EQ(BiCharts::shareLabel(view.tenders[1].total, view.tenders), "25.0%");
    EXPECT_EQ(BiCharts::shareLabel(42, {{"Cash", 42}}), "100.0%");
    EXPECT_EQ(BiCharts::shareLabel(-5, {{"Cash", -5}}), "0.0%");
}

TEST(BiChartsLabels, EveryBarUpToTenDaysThenTheEvenOnes)
{
    for (int bars : {10, 11}) {
        QString labelled;
        for (int i = 0; i < bars; ++i) labelled += BiCharts::labelsBar(i, bars) ? QLatin1Char('x') : QLatin1Char('.');
        EXPECT_EQ(labelled, bars == 10 ? QStringLiteral("xxxxxxxxxx") : QStringLiteral("x.x.x.x.x.x"));
    }
    const std::vector<std::pair<double, const char*>> compact{
        {0, ""}, {50, "50"}, {999, "999"}, {1500, "1.5K"}, {12345, "12.3K"}, {2500000, "2.5M"}, {-2000, "-2K"}};
    for (const auto& [value, text] : compact) EXPECT_EQ(BiCharts::compactLabel(value), text) << value;
}

// A date written in UTC falls on the day it is in local time.
TEST_F(BiFiguresTest, ADateWrittenInUtcFallsOnItsLocalDay)
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Asia/Riyadh");  // UTC+3, no daylight saving
    tzset();
    add("pos_orders", {order(QStringLiteral("2026-03-08T22:30:00.000Z"), "paid", 7)});  // 9 March, 01:30 local
    const BiView view =
        bi.view({QDateTime(QDate(2026, 3, 9), QTime(0, 0)), QDateTime(QDate(2026, 3, 9), QTime(0, 0)), {}, {}});
    const std::vector<double> sales = figures.dailySales(QDateTime(QDate(2026, 3, 9), QTime(23, 0)));
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    ASSERT_EQ(view.days.size(), 1u);
    EXPECT_EQ(view.days[0].day, QDate(2026, 3, 9));
    EXPECT_EQ(sales, (std::vector<double>{0, 0, 0, 0, 0, 0, 7}));  // 21 h 30 min before 9 March, 23:00
}

}  // namespace
