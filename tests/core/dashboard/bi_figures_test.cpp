/*
 * Checks the sales analysis: which orders a filter lets through, how they add up by day and
 * payment method, and how the sums become bars, shares, labels and axis heights. The tests store
 * shifts, methods and orders, ask bi for a view and compare its days and tenders with sums worked
 * out by hand. BiCharts is called through static functions that take the view's figures or plain
 * numbers. Two tests change the time zone, since an order belongs to a local day, and the last one
 * records the SQL of a view to see what it reads.
 */
#include "core/dashboard/bi_charts.h"
#include "dashboard_fixture.h"
#include "support/local_zone.h"
#include "support/statements_run.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

struct BiFiguresTest : DashboardTest {
    // Shift 1 is Ali's, shift 2 has no cashier, shift 3 is Mona's; shift 9 is
    // not stored.
    void SetUp() override
    {
        // Must run first: it fixes the clock and initializes the store that the calls below write
        // to.
        DashboardTest::SetUp();
        add("pos_sessions", {Json{{"id", 1}, {"name", "S1"}, {"user_name", "Ali"}}, Json{{"id", 2}, {"name", "S2"}},
                             Json{{"id", 3}, {"name", "S3"}, {"user_name", "Mona"}}});
        // Visa is inactive and still expected among the choices, ahead of Cash, so neither the
        // flag nor the alphabet decides that list.
        add("payment_methods",
            {Json{{"id", 1}, {"name", "Visa"}, {"active", false}}, Json{{"id", 2}, {"name", "Cash"}}});
    }

    // Counts calendar days back from kNow's date, not spans of 24 hours from kNow: day(1, 9) is 9
    // March, 09:00 local time.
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
    // A second shift of Ali's must not list him twice. "Unknown" comes from shift 2, which has no
    // user_name.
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
    // This is 8 February, 15:00, so the order of 32, dated 29 January, drops out of the cases that
    // start here.
    const QDateTime opened = kNow.addSecs(-30 * kDay);
    struct Case {
        const char* name;
        BiFilter filter;
        double revenue;
    };
    // The range reaches 24 hours past its upper bound. With kNow as the end it runs to 15:00
    // tomorrow, so the 512 at 20:00 today counts; with day(2) at both ends it covers 8 March 00:00
    // to 9 March 00:00, which takes in 16 and 4. The order of 8 belongs to the shift that is not
    // stored: it counts while no cashier is chosen, but not under "Unknown". The 64, 128 and 256
    // are in no sum, because of their states.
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
    // The order of 2 is all Visa and the order of 4 is Cash 3 and Visa 1, so both methods reach 3.
    // The assertion ends the test before a shorter list is indexed.
    ASSERT_EQ(visa.tenders.size(), 2u);
    EXPECT_EQ(visa.tenders[0].method, "Visa");
    EXPECT_EQ(visa.tenders[0].total, 3.0);
    EXPECT_EQ(visa.tenders[1].method, "Cash");
    EXPECT_EQ(visa.tenders[1].total, 3.0);
}

TEST_F(BiFiguresTest, AverageOfADayCountsOnlyItsOrdersOfZeroOrMore)
{
    // Three days back, 100, 50 and a refund of 30 give a revenue of 120 and a tax of 15 + 5 - 3 =
    // 17. The next day has refunds alone, the last one order of exactly 0.
    add("pos_orders",
        {order(Time::toLocalIso(day(3, 9)), "paid", 100, 15), order(Time::toLocalIso(day(3, 10)), "paid", 50, 5),
         order(Time::toLocalIso(day(3, 11)), "done", -30, -3), order(Time::toLocalIso(day(2, 11)), "paid", -10),
         order(Time::toLocalIso(day(2, 12)), "paid", -20), order(Time::toLocalIso(day(1, 8)), "paid", 0)});
    const BiView view = bi.view({kNow.addSecs(-30 * kDay), kNow, {}, {}});
    ASSERT_EQ(view.days.size(), 3u);
    EXPECT_EQ(view.days[0].day, day(3).date());
    EXPECT_EQ(view.days[0].orders, 3);
    // The refund is one of the 3 orders but not a sale, although its amount still lowers the day's
    // revenue.
    EXPECT_EQ(view.days[0].sales, 2);
    EXPECT_EQ(view.days[0].tax, 17.0);
    struct Case {
        BiCharts::Measure measure;
        std::vector<double> bars;
    };
    // The first day's average is 120 / 2 = 60. The second day has no sale to divide by: its
    // average bar equals its revenue of -30, while the table's average below is 0.
    for (const Case& c : std::vector<Case>{{BiCharts::Measure::totalAmount, {120, -30, 0}},
                                           {BiCharts::Measure::averageOrder, {60, -30, 0}},
                                           {BiCharts::Measure::tax, {17, 0, 0}}}) {
        SCOPED_TRACE(BiCharts::keyOf(c.measure).toStdString());
        EXPECT_EQ(BiCharts::barValues(view.days, c.measure), c.bars);
    }
    EXPECT_EQ(BiCharts::tableAverage(view.days[0]), 60.0);
    EXPECT_EQ(BiCharts::tableAverage(view.days[1]), 0.0);
    // The top is 1.2 times the highest bar: 120 * 1.2 = 144. Without a bar above zero it is 120,
    // so the axis keeps a height.
    EXPECT_EQ(BiCharts::valueAxisTop({120, -30, 0}), 144.0);
    EXPECT_EQ(BiCharts::valueAxisTop({0, 0}), 120.0);
    EXPECT_EQ(BiCharts::valueAxisTop({}), 120.0);
}

TEST_F(BiFiguresTest, PieSharesAndTheLargestMethodFirst)
{
    // The two Visa lines of one order merge into a single tender of 300, which is 75% of 400. Cash
    // is stored first, so Visa in front comes from the ordering by total.
    add("pos_orders", {order(Time::toLocalIso(day(1, 9)), "paid", 100, 0, 1, {{"Cash", 100}}),
                       order(Time::toLocalIso(day(1, 10)), "paid", 300, 0, 1, {{"Visa", 200}, {"Visa", 100}})});
    const BiView view = bi.view({kNow.addSecs(-30 * kDay), kNow, {}, {}});
    ASSERT_EQ(view.tenders.size(), 2u);
    EXPECT_EQ(view.tenders[0].method, "Visa");
    EXPECT_EQ(BiCharts::shareLabel(view.tenders[0].total, view.tenders), "75.0%");
    EXPECT_EQ(BiCharts::shareLabel(view.tenders[1].total, view.tenders), "25.0%");
    EXPECT_EQ(BiCharts::shareLabel(42, {{"Cash", 42}}), "100.0%");
    // Dividing -5 by a sum of -5 would claim 100%; a negative sum gives 0.0% instead.
    EXPECT_EQ(BiCharts::shareLabel(-5, {{"Cash", -5}}), "0.0%");
}

TEST(BiChartsLabels, EveryBarUpToTenDaysThenTheEvenOnes)
{
    // The two sides of the limit: with 11 bars the indexes 0, 2, up to 10 keep a label, so the
    // first and the last bar are both named.
    for (int bars : {10, 11}) {
        QString labelled;
        for (int i = 0; i < bars; ++i) labelled += BiCharts::labelsBar(i, bars) ? QLatin1Char('x') : QLatin1Char('.');
        EXPECT_EQ(labelled, bars == 10 ? QStringLiteral("xxxxxxxxxx") : QStringLiteral("x.x.x.x.x.x"));
    }
    // Zero has no text, 999 stays whole, and 12345 is cut to one decimal as 12.3K. A decimal of
    // zero is dropped, and -2000 is scaled by its size and keeps its sign.
    const std::vector<std::pair<double, const char*>> compact{
        {0, ""}, {50, "50"}, {999, "999"}, {1500, "1.5K"}, {12345, "12.3K"}, {2500000, "2.5M"}, {-2000, "-2K"}};
    for (const auto& [value, text] : compact) EXPECT_EQ(BiCharts::compactLabel(value), text) << value;
}

// A date written in UTC falls on the day it is in local time.
TEST_F(BiFiguresTest, ADateWrittenInUtcFallsOnItsLocalDay)
{
    // TZ belongs to the whole process, so the earlier value is kept to be put back.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Asia/Riyadh");  // UTC+3, no daylight saving
    // Makes the C library read TZ again; setting the variable alone need not change conversions
    // already set up.
    tzset();
    add("pos_orders", {order(QStringLiteral("2026-03-08T22:30:00.000Z"), "paid", 7)});  // 9 March, 01:30 local
    // The order's text says 8 March; a day cut from the text instead of converted would be the
    // wrong one.
    const BiView view =
        bi.view({QDateTime(QDate(2026, 3, 9), QTime(0, 0)), QDateTime(QDate(2026, 3, 9), QTime(0, 0)), {}, {}});
    const std::vector<double> sales = figures.dailySales(QDateTime(QDate(2026, 3, 9), QTime(23, 0)));
    // The zone goes back before the assertions, because a failing ASSERT returns at once and would
    // leave Riyadh time to later tests. qgetenv also gives an empty value for an unset variable,
    // hence the unset.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    ASSERT_EQ(view.days.size(), 1u);
    EXPECT_EQ(view.days[0].day, QDate(2026, 3, 9));
    EXPECT_EQ(sales, (std::vector<double>{0, 0, 0, 0, 0, 0, 7}));  // 21 h 30 min before 9 March, 23:00
}

// Orders of every state, shift and form of date around both changes of
// daylight saving in Berlin (29 March and 25 October 2026), some without an
// amount or a date: the days and tenders of each filter. Totals are powers of
// two, so that a day's revenue names its orders.
TEST_F(BiFiguresTest, DaysAndTendersOfEachFilterAroundTheChangesOfDaylightSaving)
{
    // Set before the first QDateTime below, so that bounds and stored dates are read in Berlin
    // time.
    const LocalZone berlin("Europe/Berlin");
    using Tenders = std::vector<std::pair<const char*, double>>;
    // Missing amounts and "abc" count as 0. The order is still one of the 3 orders and sales of 30
    // March, and its Visa line still lets it pass the Visa filter.
    Json noAmounts = order(QStringLiteral("2026-03-30T11:00:00.000"), "paid", 0, 0, 1);
    noAmounts.erase("amount_total");
    noAmounts.erase("amount_tax");
    noAmounts["payments"] =
        Json::array({{{"payment_method", "Cash"}}, {{"payment_method", "Visa"}, {"amount", "abc"}}});
    // With no date it fits no day and no range: its 2048 is part of Cash:22124 in the first case
    // and of no other.
    Json noDate = order({}, "paid", 2048, 0, 1, Tenders{{"Cash", 2048}});
    noDate.erase("date_order");
    add("pos_orders",
        {
            order(QStringLiteral("2026-03-28T23:30:00.000"), "paid", 1, 0, 1, Tenders{{"Cash", 1}}),
            order(QStringLiteral("2026-03-29T01:59:59.999"), "done", 2, 0, 2, Tenders{{"Visa", 2}}),
            order(QStringLiteral("2026-03-29T03:00:00"), "paid", 4, 1.5, 3, Tenders{{"Cash", 3}, {"Visa", 1}}),
            order(QStringLiteral("2026-03-29 12:00:00.000"), "paid", 8, 0, 1, Tenders{{"Cash", 8}}),
            // 00:30 on 30 March in summer time.
            order(QStringLiteral("2026-03-29T22:30:00.000Z"), "paid", 16, 0, 1, Tenders{{"Visa", 16}}),
            // 00:30 on 29 March in winter time.
            order(QStringLiteral("2026-03-28T23:30:00+00:00"), "paid", 32, 0, 2, Tenders{{"Cash", 32}}),
            order(QStringLiteral("2026-03-30"), "paid", 64, 0, 9, Tenders{{"Cash", 64}}),
            order(QStringLiteral("2026-03-30T10:00:00.000"), "draft", 128, 0, 1, Tenders{{"Cash", 128}}),
            order(QStringLiteral("2026-03-30T10:00:00.000"), "cancelled", 256, 0, 1, Tenders{{"Cash", 256}}),
            noAmounts,
            order(QStringLiteral("2026-03-31T00:00:00.000"), "paid", -512, 0, 3, Tenders{{"Cash", -512}}),
            order(QStringLiteral("2026-04-02T09:00:00.000"), "paid", 1024, 0, 1, Tenders{{"Bank", 1024}}),
            noDate,
            // 02:30 of 25 October, the hour lived twice; then its first
            // time, 00:30 of that day and 00:30 of the next, in UTC.
            order(QStringLiteral("2026-10-25T02:30:00.000"), "paid", 4096, 0, 3, Tenders{{"Cash", 4096}}),
            order(QStringLiteral("2026-10-25T00:30:00Z"), "paid", 8192, 0, 3, Tenders{{"Visa", 8192}}),
            order(QStringLiteral("2026-10-24T22:30:00Z"), "paid", 16384, 0, 2, Tenders{{"Cash", 16384}}),
            order(QStringLiteral("2026-10-25T23:30:00Z"), "paid", 32768, 0, 1, Tenders{{"Visa", 32768}}),
        });
    // Hides the fixture's at(), which counts seconds from kNow.
    const auto at = [](int month, int day, int hour = 0) { return QDateTime(QDate(2026, month, day), QTime(hour, 0)); };
    // The end is 30 March 00:00 plus 24 hours, so the refund at 31 March 00:00 is in: Cash is 3 +
    // 8 + 32 + 64 - 512 = -405.
    const BiFilter lastDaysOfMarch{at(3, 29), at(3, 30), {}, {}};
    // An empty optional leaves that test of the filter off.
    const auto with = [&](std::optional<QString> user, std::optional<QString> method) {
        BiFilter f = lastDaysOfMarch;
        f.user = std::move(user);
        f.method = std::move(method);
        return f;
    };
    struct Case {
        const char* name;
        BiFilter filter;
        const char* days;
        const char* tenders;
    };
    // 29 March has 23 hours, so 24 hours from its midnight take in the 64 at 00:00 and the 16 at
    // 00:30 of the 30th: 03-30 shows 80. In October, 4096 + 8192 + 16384 = 28672 fall on the 25th,
    // while 23:30 UTC is already the 26th. A range with one open end still leaves out the order
    // without a date.
    const std::vector<Case> cases{
        {"no range: every completed order, the one without a date in the tenders only",
         {},
         "03-28:1/1/1/0 03-29:4/4/46/1.5 03-30:3/3/80/0 03-31:1/0/-512/0 04-02:1/1/1024/0 10-25:3/3/28672/0 "
         "10-26:1/1/32768/0",
         "Visa:40979 Cash:22124 Bank:1024"},
        {"29 and 30 March: up to midnight after the 30th, included", lastDaysOfMarch,
         "03-29:4/4/46/1.5 03-30:3/3/80/0 03-31:1/0/-512/0", "Visa:19 Cash:-405"},
        {"29 March alone: 24 hours from its midnight end at 01:00 of the 30th",
         {at(3, 29), at(3, 29), {}, {}},
         "03-29:4/4/46/1.5 03-30:2/2/80/0",
         "Cash:107 Visa:19"},
        {"from noon of the 29th",
         {at(3, 29, 12), at(3, 29, 12), {}, {}},
         "03-29:1/1/8/0 03-30:3/3/80/0",
         "Cash:72 Visa:16"},
        {"Ali", with(QStringLiteral("Ali"), {}), "03-29:1/1/8/0 03-30:2/2/16/0", "Visa:16 Cash:8"},
        {"Unknown: the shift without a name", with(QStringLiteral("Unknown"), {}), "03-29:2/2/34/0", "Cash:32 Visa:2"},
        {"Visa: its orders with all their lines, one with an amount that is no number",
         with({}, QStringLiteral("Visa")), "03-29:2/2/6/1.5 03-30:2/2/16/0", "Visa:19 Cash:3"},
        {"Mona with Bank", with(QStringLiteral("Mona"), QStringLiteral("Bank")), "", ""},
        {"25 October alone: 25 hours from its midnight end at 23:00",
         {at(10, 25), at(10, 25), {}, {}},
         "10-25:3/3/28672/0",
         "Cash:20480 Visa:8192"},
        {"from 25 October on",
         {at(10, 25), {}, {}, {}},
         "10-25:3/3/28672/0 10-26:1/1/32768/0",
         "Visa:40960 Cash:20480"},
        {"up to 28 March", {{}, at(3, 28), {}, {}}, "03-28:1/1/1/0", "Cash:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts also fix the sequence: days ascending, methods from the highest total down.
        const auto [days, tenders] = viewText(bi.view(c.filter));
        EXPECT_EQ(days, QString::fromLatin1(c.days));
        EXPECT_EQ(tenders, QString::fromLatin1(c.tenders));
    }
}

// A year's view sums what the database keeps beside the orders: it reads
// neither the order rows nor their records.
TEST_F(BiFiguresTest, TheYearsViewReadsNoOrderRecord)
{
    // d runs 0, 7, up to 364, which makes 53 orders of 10, hence the 530 below. The shifts take
    // turns as 1, 2, 3.
    for (int d = 0; d < 365; d += 7)
        add("pos_orders", {order(Time::toLocalIso(day(d, 10)), "paid", 10, 1, 1 + d % 3, {{"Cash", 10}})});
    const BiFilter year{kNow.addDays(-366), kNow, {}, {}};
    // Run once before recording, so that making the kept rows from the records is not counted
    // against the view.
    const double revenue = revenueOf(bi.view(year));
    BiView view;
    const std::vector<std::string> run = statementsRunBy(store, [&] { view = bi.view(year); });
    EXPECT_EQ(revenueOf(view), revenue);
    EXPECT_EQ(revenue, 530.0);
    // Without a recorded statement the loop below would pass having checked nothing.
    EXPECT_FALSE(run.empty());
    for (const std::string& sql : run) {
        // The quotation marks are part of the search, so a longer table name that begins with
        // pos_orders does not match.
        EXPECT_EQ(sql.find("\"pos_orders\""), std::string::npos) << sql;
        EXPECT_EQ(sql.find("json_"), std::string::npos) << sql;
    }
}

}  // namespace
