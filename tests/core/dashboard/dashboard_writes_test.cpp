/*
 * Checks the dashboard's SQL figures against sums worked out in plain C++ over the same stored
 * orders. The fixture seeds sessions and orders, and a list of writes then changes the store step
 * by step: appends, merges, a whole-table write and a restore. After each step the orders are read
 * back and summed once per filter, and the sums are compared with the daily, weekly and per-day
 * figures under test. Each step works on the rows the previous one left, so their order matters.
 */
#include "core/dashboard/bi_charts.h"
#include "dashboard_fixture.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The figures by the rules over the records as read back whole: ages in
// whole days of 24 hours truncated toward zero, local calendar days, states
// "paid" and "done".
struct PlainFigures {
    // Index 6 holds the latest 24 hours and index 0 the oldest; weekly runs the other way, with
    // the latest seven days at index 0.
    std::vector<double> daily = std::vector<double>(7, 0.0);
    std::vector<double> weekly = std::vector<double>(5, 0.0);
    std::map<QDate, BiDay> days;
    std::map<QString, double> tenders;

    PlainFigures(const std::vector<Json>& orders, const QDateTime& now, const BiFilter& filter,
                 const std::map<long long, QString>& cashiers)
    {
        for (const Json& o : orders) {
            const QString state = QString::fromStdString(o.value("state", std::string("draft")));
            if (state != QLatin1String("paid") && state != QLatin1String("done")) continue;
            const QDateTime date = Time::parseIso(QString::fromStdString(o["date_order"].get<std::string>()));
            const double total = o.value("amount_total", 0.0);
            // An order less than 24 hours in the future truncates to age 0: one dated 7 hours
            // ahead lands in daily[6] and weekly[0]. Age 30 gives 30 / 7 = 4, the last weekly
            // slot. Both sums are taken before the filter applies, so they are the same for every
            // filter.
            const qint64 age = date.msecsTo(now) / (24LL * 3600 * 1000);
            if (date.msecsTo(now) > -24LL * 3600 * 1000 && age >= 0 && age <= 6) daily[6 - age] += total;
            if (date.msecsTo(now) > -24LL * 3600 * 1000 && age >= 0 && age <= 30) weekly[age / 7] += total;

            if (filter.start && date < *filter.start) continue;
            // A full 24 hours are added to the end, so an end given as midnight takes in that
            // whole day.
            if (filter.end && date > filter.end->addSecs(24 * 3600)) continue;
            if (filter.user) {
                // An order without a session gets id 0, which the cashier map lacks, so a user
                // filter drops it.
                const auto it = cashiers.find(o.value("session_id", 0LL));
                if (it == cashiers.end() || it->second != *filter.user) continue;
            }
            // Starts true when no method is asked for, and the || below then short-circuits, so
            // the empty optional is not dereferenced.
            bool hasMethod = !filter.method;
            for (const Json& p : o["payments"])
                hasMethod =
                    hasMethod || QString::fromStdString(p["payment_method"].get<std::string>()) == *filter.method;
            if (!hasMethod) continue;
            BiDay& day = days[date.toLocalTime().date()];
            day.day = date.toLocalTime().date();
            day.orders += 1;
            // A refund counts as an order but not as a sale, while a total of exactly 0 counts as
            // both.
            day.sales += total >= 0 ? 1 : 0;
            day.revenue += total;
            day.tax += o.value("amount_tax", 0.0);
            // All payments of a matching order are added, not just those of the filtered method:
            // an order paid 30 by Card and 3 by Cash would add to both tenders under a Card
            // filter.
            for (const Json& p : o["payments"])
                tenders[QString::fromStdString(p["payment_method"].get<std::string>())] += p.value("amount", 0.0);
        }
    }
};

struct DashboardWrites : DashboardTest {
    // Must agree with the ids and user names that seed() stores in pos_sessions, because the plain
    // sums resolve the user filter through this map alone.
    const std::map<long long, QString> cashiers{{1, "Ali"}, {2, "Mona"}};

    void seed()
    {
        add("pos_sessions", {Json{{"id", 1}, {"name", "S1"}, {"user_name", "Ali"}},
                             Json{{"id", 2}, {"name", "S2"}, {"user_name", "Mona"}}});
        std::vector<Json> orders;
        for (int i = 0; i < 40; ++i) {
            // Two of every five orders, the draft and the cancelled one, stay out of the figures.
            // The offsets run from +7 hours in steps of 19 down to -734 hours, 30 whole days back,
            // so the hour of the day shifts from order to order.
            const char* states[] = {"paid", "done", "draft", "paid", "cancelled"};
            orders.push_back(order(at(-i * 19 * kHour + 7 * kHour), states[i % 5], 10.25 * (i + 1), 1.5 * (i % 4),
                                   1 + i % 2, {{i % 3 ? "Cash" : "Visa", 10.25 * (i + 1)}}));
        }
        orders.push_back(
            order(Time::toUtcIso(kNow.addSecs(-3 * kHour)), "paid", 33, 3, 2, {{"Card", 30}, {"Cash", 3}}));
        add("pos_orders", orders);
    }

    void expectAsPlainSums()
    {
        // The expected sums come from the rows as stored right now, so a write step need not state
        // its own effect.
        const std::vector<Json> orders = store.readTable("pos_orders");
        const std::vector<BiFilter> filters{
            {kNow.addSecs(-30 * kDay), kNow, {}, {}},
            {QDateTime(kNow.date().addDays(-5), QTime(0, 0)), QDateTime(kNow.date().addDays(-2), QTime(0, 0)), {}, {}},
            {kNow.addSecs(-30 * kDay), kNow, QStringLiteral("Mona"), {}},
            {kNow.addSecs(-30 * kDay), kNow, {}, QStringLiteral("Visa")},
        };
        for (const BiFilter& filter : filters) {
            const PlainFigures plain(orders, kNow, filter, cashiers);
            const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
            const std::vector<double> daily = figures.dailySales(kNow);
            const std::vector<double> weekly = figures.weeklyRevenue(kNow);
            for (std::size_t i = 0; i < 7; ++i) EXPECT_TRUE(near(daily[i], plain.daily[i])) << i;
            for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(near(weekly[i], plain.weekly[i])) << i;
            const BiView view = bi.view(filter);
            // Leaves this check when the counts differ, because the loop below indexes view.days
            // by position. The map iterates by date, so the view has to list its days in ascending
            // order, without empty ones.
            ASSERT_EQ(view.days.size(), plain.days.size());
            std::size_t i = 0;
            for (const auto& [date, day] : plain.days) {
                const BiDay& got = view.days[i++];
                EXPECT_EQ(got.day, date);
                EXPECT_EQ(got.orders, day.orders);
                EXPECT_EQ(got.sales, day.sales);
                EXPECT_TRUE(near(got.revenue, day.revenue)) << got.revenue << " " << day.revenue;
                EXPECT_TRUE(near(got.tax, day.tax));
            }
            ASSERT_EQ(view.tenders.size(), plain.tenders.size());
            for (const BiMethodTotal& t : view.tenders) EXPECT_TRUE(near(t.total, plain.tenders.at(t.method)));
        }
    }
};

TEST_F(DashboardWrites, SqlFiguresEqualThePlainSumsAfterEachKindOfWrite)
{
    seed();
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"seeded", [] {}},
        {"sale",
         [&] {
             add("pos_orders", {order(at(-kHour), "paid", 99.5, 9, 1, {{"Cash", 99.5}})});
         }},
        {"refund",
         [&] {
             add("pos_orders", {order(at(-2 * kHour), "paid", -20.25, -2, 2, {{"Visa", -20.25}})});
         }},
        {"cancel",
         [&] {
             // A failed ASSERT here returns from the lambda only; the comparison after the write
             // still runs.
             ASSERT_TRUE(store.mergeRecord("pos_orders", 4, Json{{"state", "cancelled"}}));
         }},
        {"paid later",
         [&] {
             ASSERT_TRUE(store.mergeRecord("pos_orders", 3, Json{{"state", "paid"}}));
         }},
        {"whole-table write",
         [&] {
             std::vector<Json> rows = store.readTable("pos_orders");
             rows.erase(rows.begin());
             // Only the order totals rise by 1; the payments stay, so revenue and tenders move
             // apart.
             for (Json& row : rows) row["amount_total"] = row["amount_total"].get<double>() + 1;
             store.writeTable("pos_orders", rows);
         }},
        {"restore",
         [&] {
             std::vector<Json> rows = store.readTable("pos_orders");
             rows.resize(12);
             rows[2]["state"] = "done";
             restoreFrom("pos_orders", rows);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        expectAsPlainSums();
    }
}

}  // namespace
