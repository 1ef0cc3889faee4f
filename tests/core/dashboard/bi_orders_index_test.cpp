/*
 * Checks that the rows kept beside the orders for the sales analysis stay equal to what the orders
 * themselves give. Orders are written, changed, deleted, replaced and restored through the store,
 * and after each step the kept rows are compared with rows made afresh and with sums over the
 * records. Further tests break the upkeep on purpose, by dropping a trigger or changing the stored
 * version, and expect isCurrent to notice and ensure to repair. The last test does the same across
 * program starts, with a planted row that shows whether the rows were made again.
 */
#include "core/dashboard/bi_orders_index.h"
#include "core/dashboard/bi_registration.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "dashboard_fixture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

struct BiOrdersIndexTest : DashboardTest {
    void SetUp() override
    {
        DashboardTest::SetUp();
        add("pos_sessions", {Json{{"id", 1}, {"name", "S1"}, {"user_name", "Ali"}}, Json{{"id", 2}, {"name", "S2"}}});
    }

    // Filters that sum whole days, read the edge days' orders one by one, or
    // both, with a cashier and a method.
    static std::vector<BiFilter> filters()
    {
        // This is 7 March, 11:00, in the middle of a day, so that day's sums cannot be used whole.
        // Of the orders in the first test, one at 10:00 falls outside and one at 17:00 inside.
        const QDateTime from = kNow.addSecs(-3 * kDay - 4 * kHour);
        return {{},
                {from, kNow, {}, {}},
                {from, kNow, QStringLiteral("Ali"), {}},
                {from, kNow, {}, QStringLiteral("Visa")},
                {{}, {}, QStringLiteral("Unknown"), QStringLiteral("Cash")}};
    }
    std::vector<std::pair<QString, QString>> viewsOfEachFilter()
    {
        std::vector<std::pair<QString, QString>> views;
        for (const BiFilter& f : filters()) views.push_back(viewText(bi.view(f)));
        return views;
    }

    // The views the kept rows give equal those of rows made afresh from the
    // stored orders, and the sums of the records themselves.
    void expectAsMadeAfresh()
    {
        // Checked before the first view, so that the views below come from the rows the writes
        // left and not from a repair.
        store.withDatabase([](AppDatabase& db) { EXPECT_TRUE(BiOrdersIndex::isCurrent(db)); });
        const std::vector<std::pair<QString, QString>> kept = viewsOfEachFilter();
        const std::string keptRows = rowsText();
        // A stored version of 0 makes ensure build the rows again from the orders, which gives the
        // second side of the comparison.
        store.withDatabase([](AppDatabase& db) {
            db.sql().exec(std::string("UPDATE ") + BiOrdersIndex::kState + " SET version = 0");
            BiOrdersIndex::ensure(db);
        });
        EXPECT_EQ(kept, viewsOfEachFilter());
        // Compares the rows themselves too, since a wrong row could stay hidden behind views that
        // happen to agree.
        EXPECT_EQ(keptRows, rowsText());

        // Kept and fresh rows could share one mistake, so the totals are also summed here directly
        // from the records, with the same rule for completed orders: paid or done.
        double revenue = 0;
        std::map<QString, double> tendered;
        for (const Json& o : store.readTable("pos_orders")) {
            const std::string state = o.value("state", std::string());
            if (state != "paid" && state != "done") continue;
            revenue += o.value("amount_total", 0.0);
            // Reads payments and payment_method without a default, so the orders stored by these
            // tests must have both.
            for (const Json& p : o["payments"])
                tendered[QString::fromStdString(p["payment_method"].get<std::string>())] += p.value("amount", 0.0);
        }
        const BiView all = bi.view({});
        double shown = 0;
        for (const BiDay& d : all.days) shown += d.revenue;
        EXPECT_DOUBLE_EQ(shown, revenue);
        std::map<QString, double> tenders;
        for (const BiMethodTotal& t : all.tenders) tenders[t.method] = t.total;
        // An exact comparison of doubles works because the amounts used are whole numbers or
        // quarters, which binary holds without rounding. It also requires the same set of methods
        // on both sides.
        EXPECT_EQ(tenders, tendered);
    }

    // Every row of the index's tables.
    std::string rowsText()
    {
        std::string text;
        // The sort columns make the text independent of the order in which the rows were inserted,
        // which differs between kept and fresh rows.
        store.withDatabase([&](AppDatabase& db) {
            for (const auto& [table, order] : std::vector<std::pair<const char*, const char*>>{
                     {BiOrdersIndex::kOrders, "pk"},
                     {BiOrdersIndex::kTenders, "order_pk, first_met"},
                     {BiOrdersIndex::kDays, "day, session_id"},
                     {BiOrdersIndex::kDayTenders, "day, session_id, method"}})
                text +=
                    Json(db.sql().query(std::string("SELECT * FROM ") + table + " ORDER BY " + order)).dump() + "\n";
        });
        return text;
    }

    long long countOf(const char* table)
    {
        long long n = -1;
        store.withDatabase([&](AppDatabase& db) {
            n = db.sql().query(std::string("SELECT COUNT(*) AS n FROM ") + quoteIdentifier(table)).front()["n"];
        });
        return n;
    }
};

TEST_F(BiOrdersIndexTest, TheKeptRowsFollowEveryKindOfWrite)
{
    const auto at = [](qint64 days, qint64 hours) {
        return Time::toLocalIso(kNow.addSecs(-days * kDay + hours * kHour));
    };
    // The ids used below follow from this list: its entries are evaluated from left to right and
    // nextId starts at 1, so the draft is order 5 and the refund of -5 is order 4. Moving an entry
    // changes what the later writes touch.
    add("pos_orders",
        {order(at(0, -2), "paid", 10, 1.5, 1, {{"Cash", 10}}),
         order(at(1, 0), "done", 20.25, 3, 2, {{"Visa", 15}, {"Cash", 5.25}}),
         order(at(3, -5), "paid", 40, 6, 1, {{"Visa", 40}}), order(at(3, 2), "paid", -5, 0, 2, {{"Cash", -5}}),
         order(at(2, 0), "draft", 80, 0, 1, {{"Cash", 80}}),
         order(QStringLiteral("2026-03-08T21:00:00.000Z"), "paid", 160, 0, 1, {{"Cash", 160}}),
         order(at(1, 1), "paid", 7, 0, 2, {{"Visa", 7}})});
    (void)bi.view({});  // made from the orders stored so far
    // The steps build on each other and their order matters: order 3 is moved before it is
    // deleted, and order 1 is cancelled before the restore.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"made", [] {}},
        {"a sale",
         [&] {
             add("pos_orders", {order(at(0, -1), "paid", 5, 0.75, 1, {{"Cash", 2}, {"Visa", 3}})});
         }},
        {"a draft paid",
         [&] {
             // The state alone changes, yet the 80 must now enter the day and tender sums, which a
             // draft stays out of.
             ASSERT_TRUE(store.mergeRecord("pos_orders", 5, Json{{"state", "paid"}}));
         }},
        {"a sale cancelled",
         [&] {
             ASSERT_TRUE(store.mergeRecord("pos_orders", 1, Json{{"state", "cancelled"}}));
         }},
        {"a tender changed",
         [&] {
             // Replaces the whole payments list, so Visa 15 and Cash 5.25 must leave the sums as
             // Bank 20.25 enters.
             ASSERT_TRUE(store.mergeRecord(
                 "pos_orders", 2, Json{{"payments", Json::array({{{"payment_method", "Bank"}, {"amount", 20.25}}})}}));
         }},
        {"moved to another day and shift",
         [&] {
             // Goes from 7 March in shift 1 to 9 March in shift 2, so one group loses the 40 and
             // another gains it. There it joins order 7, also paid by Visa; when order 3 is
             // deleted later, order 7's line has to take over as the first one met.
             ASSERT_TRUE(store.mergeRecord("pos_orders", 3, Json{{"date_order", at(1, 3)}, {"session_id", 2}}));
         }},
        {"a refund deleted", [&] { ASSERT_TRUE(store.deleteRecord("pos_orders", 4)); }},
        {"the first line met of a day and shift deleted", [&] { ASSERT_TRUE(store.deleteRecord("pos_orders", 3)); }},
        {"whole-table write",
         [&] {
             std::vector<Json> rows = store.readTable("pos_orders");
             // Drops one row and adds one, so the number of orders stays the same while the
             // contents differ.
             rows.erase(rows.begin() + 1);
             rows.push_back(order(at(2, 1), "done", 9, 0, 1, {{"Visa", 9}}));
             store.writeTable("pos_orders", rows);
         }},
        {"restore",
         [&] {
             std::vector<Json> rows = store.readTable("pos_orders");
             // Six orders are left at this point, so this drops two; a shorter table would be
             // filled up with null records instead.
             rows.resize(4);
             rows[0]["state"] = "paid";
             restoreFrom("pos_orders", rows);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        // Ends with rows made afresh, so a fault shows under the write that caused it and does not
        // carry over to the next.
        expectAsMadeAfresh();
    }
    // Emptying the orders leaves no row and no sum behind.
    store.writeTable("pos_orders", {});
    for (const char* table :
         {BiOrdersIndex::kOrders, BiOrdersIndex::kTenders, BiOrdersIndex::kDays, BiOrdersIndex::kDayTenders})
        EXPECT_EQ(countOf(table), 0) << table;
}

TEST_F(BiOrdersIndexTest, RowsOutOfStepOrOfAnotherVersionAreMadeAfresh)
{
    struct Case {
        const char* name;
        std::string spoil;
    };
    // The second case also empties the day sums, so a right total afterwards can only come from
    // rows made again.
    const std::vector<Case> cases{
        // Orders written while the triggers were gone (an older program).
        {"out of step", "DROP TRIGGER pos_orders__bi_insert"},
        {"another version", std::string("UPDATE ") + BiOrdersIndex::kState + " SET version = " +
                                std::to_string(BiOrdersIndex::kVersion + 1) + "; DELETE FROM " + BiOrdersIndex::kDays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.writeTable("pos_orders", {order(at(-kHour), "paid", 4, 0, 1, {{"Cash", 4}})});
        store.withDatabase([&](AppDatabase& db) {
            // Brings the rows and triggers into step first, so that the spoiling statement is the
            // one thing wrong.
            BiOrdersIndex::ensure(db);
            db.sql().exec(c.spoil);
        });
        // Written after the spoiling: with the insert trigger gone, the kept rows know one of the
        // two orders.
        add("pos_orders", {order(at(-2 * kHour), "paid", 8, 0, 2, {{"Cash", 8}})});
        store.withDatabase([](AppDatabase& db) {
            EXPECT_FALSE(BiOrdersIndex::isCurrent(db));
            BiOrdersIndex::ensure(db);
            EXPECT_TRUE(BiOrdersIndex::isCurrent(db));
        });
        const BiView view = bi.view({});
        // Two shifts on one date give a single day in the view: 2 orders and 4 + 8 = 12.
        ASSERT_EQ(view.days.size(), 1u);
        EXPECT_EQ(view.days[0].orders, 2);
        EXPECT_EQ(view.days[0].revenue, 12.0);
    }
}

// The start-up makes the rows once for the orders of an older file; a later
// start only counts the orders.
TEST(BiOrdersIndexStartup, MakesTheRowsOnceForTheOrdersStoredBefore)
{
    TempDataFolder home;
    RepairRun run(home.dataDir());
    // Stored before the first start with the repairs registered, as the orders of an older file
    // would be.
    run.put("pos_orders", {Json{{"id", 1},
                                {"date_order", "2026-03-09T10:00:00.000"},
                                {"state", "paid"},
                                {"amount_total", 12.5},
                                {"payments", Json::array()}}});
    // Starts the program again and tells whether the planted row is still there. Rows made again
    // would lose it, since no order stands behind it.
    const auto marked = [&] {
        bool found = false;
        run.start(registerBiRepairs).withDatabase([&](AppDatabase& db) {
            EXPECT_TRUE(BiOrdersIndex::isCurrent(db));
            found =
                !db.sql().query(std::string("SELECT 1 FROM ") + BiOrdersIndex::kDays + " WHERE day = 'marked'").empty();
        });
        return found;
    };
    EXPECT_FALSE(marked());
    run.start(registerBiRepairs).withDatabase([](AppDatabase& db) {
        // Sums are kept as integers in millionths: 12.5 becomes 12500000.
        EXPECT_EQ(db.sql().query(std::string("SELECT revenue FROM ") + BiOrdersIndex::kDays).front()["revenue"],
                  12500000);
        // The six values are given by position, so a column added to this table needs one more
        // here.
        db.sql().exec(std::string("INSERT INTO ") + BiOrdersIndex::kDays + " VALUES ('marked', 0, 0, 0, 0, 0)");
    });
    EXPECT_TRUE(marked()) << "a start in step made the rows again";
    // No order is written after this, so the number of orders still agrees; the missing trigger
    // alone must make the next start build the rows again.
    run.start(registerBiRepairs).withDatabase([](AppDatabase& db) {
        db.sql().exec("DROP TRIGGER pos_orders__bi_delete");
    });
    EXPECT_FALSE(marked()) << "a start out of step kept the rows";
}

}  // namespace
