/*
 * Compares the sums per product name that NamedLineTotals keeps beside the orders and bills with
 * sums worked out independently from the stored lines. Writes go through the store, where triggers
 * carry them into the sums, and ensure checks the sums and rebuilds them when they no longer fit
 * the table. Sold lines come from pos_orders and bought lines from purchase_orders, each with its
 * own quantity field and its own rule for the states that count.
 */
#include "core/inventory/named_line_totals.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Kind = NamedLineTotals::Kind;

struct NamedTotals : ::testing::Test {
    // The folder is declared before the store, so it exists when the store opens in it and is
    // removed only after the store is destroyed.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};

    void SetUp() override { store.initialize(); }

    std::vector<ListedTotal> kept(Kind kind)
    {
        std::vector<ListedTotal> totals;
        // Both readings use a limit of 1000, far above the handful of names the tests store, so
        // neither list is cut short before they are compared.
        store.withDatabase([&](AppDatabase& db) { totals = NamedLineTotals::top(db, kind, 1000); });
        return totals;
    }
    // The same sums gathered from every stored line.
    std::vector<ListedTotal> gathered(Kind kind)
    {
        ListedTotalsQuery query;
        // A sale counts only when its state is paid or done, while a bill counts in every state
        // but cancel. This reading has to use the same rules as the kept sums, or the two would
        // differ for reasons other than a missed write.
        if (kind == Kind::Sold) {
            query.where = {{"state", RecordCondition::Op::OneOf, Json::array({"paid", "done"})}};
            query.quantity = "qty";
        } else {
            query.where = {{"state", RecordCondition::Op::NotEqual, "cancel"}};
            query.quantity = "quantity";
        }
        query.groupBy = "product_name";
        query.price = "price_unit";
        query.limit = 1000;
        return store.listedTotals(kind == Kind::Sold ? "pos_orders" : "purchase_orders", query);
    }
    void expectSame(Kind kind, const char* when)
    {
        const std::vector<ListedTotal> a = kept(kind);
        const std::vector<ListedTotal> b = gathered(kind);
        // Stops this comparison on a length mismatch, since the loop indexes both lists by the
        // same position. Comparing by position also demands that both readings order the names
        // alike.
        ASSERT_EQ(a.size(), b.size()) << when;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].group, b[i].group) << when << " #" << i;
            EXPECT_NEAR(a[i].quantity, b[i].quantity, 1e-6) << when << " " << a[i].group;
            EXPECT_NEAR(a[i].amount, b[i].amount, 1e-6) << when << " " << a[i].group;
        }
    }
};

// Every write of the orders and bills moves the sums by name with it, as a
// reading of every stored line gathers them, odd lines included; a file that
// lacks the sums, or whose sums are out of step, gets them rebuilt.
TEST_F(NamedTotals, TheSumsByNameFollowEveryWriteAsTheStoredLinesGiveThem)
{
    // The fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::vector<Json> names{"Tea", "Cake", "شاي", "", 5, nullptr};
    const std::vector<Json> numbers{2, 1.5, -1, "3", "x", nullptr, 0.1};
    const std::vector<const char*> orderStates{"paid", "done", "draft", "cancelled"};
    const std::vector<Json> billStates{"received", "draft", "cancel", nullptr};
    const auto pick = [&](const auto& from) { return from[random() % from.size()]; };
    // Builds a record of zero to three lines. About one line in five has no product_name at all,
    // which differs from a null or empty one, and about one record in seven ends with a bare
    // string among its lines.
    const auto record = [&](long long id, Kind kind) {
        Json lines = Json::array();
        for (int i = static_cast<int>(random() % 4); i > 0; --i) {
            Json line{{"price_unit", pick(numbers)}};
            if (random() % 5) line["product_name"] = pick(names);
            line[kind == Kind::Sold ? "qty" : "quantity"] = pick(numbers);
            lines.push_back(std::move(line));
        }
        if (random() % 7 == 0) lines.push_back("not a line");
        Json r{{"id", id}, {"lines", lines}};
        r["state"] = kind == Kind::Sold ? Json(pick(orderStates)) : pick(billStates);
        return r;
    };
    for (const Kind kind : {Kind::Sold, Kind::Bought}) {
        const std::string table = kind == Kind::Sold ? "pos_orders" : "purchase_orders";
        std::vector<Json> rows;
        for (long long id = 1; id <= 40; ++id) rows.push_back(record(id, kind));
        store.writeTable(table, rows);
        expectSame(kind, "written whole");
        for (long long id = 41; id <= 60; ++id) store.appendRecords(table, {record(id, kind)});
        expectSame(kind, "appended");
        for (long long id = 1; id <= 60; id += 3) store.replaceRecord(table, id, record(id, kind));
        // Merging only the state leaves the lines alone, so the whole record must enter or leave
        // the sums at once. Bills get order states here too: "cancelled" is not "cancel", so such
        // a bill still counts as bought.
        for (long long id = 2; id <= 60; id += 5) store.mergeRecord(table, id, Json{{"state", pick(orderStates)}});
        expectSame(kind, "changed");
        for (long long id = 3; id <= 60; id += 4) store.deleteRecord(table, id);
        expectSame(kind, "deleted");
        // Two empty lists would also agree, so this makes sure the comparisons had something to
        // compare.
        EXPECT_FALSE(kept(kind).empty());

        // Out of step: a write that the triggers did not see.
        const std::string prefix = table + "__named_";
        // With the insert trigger gone, the raw row reaches the table but not the sums, and ensure
        // has to notice the gap. The row carries both qty and quantity and the state paid, so the
        // same text counts in either table.
        store.withDatabase([&](AppDatabase& db) {
            db.sql().exec("DROP TRIGGER \"" + prefix + "insert\"");
            db.sql().exec("INSERT INTO " + table +
                          " (id, state, data) VALUES (99, 'paid', '{\"id\": 99, \"state\": "
                          "\"paid\", \"lines\": [{\"product_name\": \"Tea\", \"qty\": 1000, \"quantity\": 1000}]}')");
            NamedLineTotals::ensure(db, kind);
        });
        expectSame(kind, "rebuilt");
        // No name could reach 1000 from the random records: 60 records of three lines at no more
        // than 3 each give 540. A leading Tea of at least 1000 therefore shows that the raw row
        // was counted.
        EXPECT_EQ(kept(kind).front().group, "Tea");
        EXPECT_GE(kept(kind).front().quantity, 1000);
    }
}

// The sums a build over the stored rows makes are those the triggers kept
// through the writes, to the millionth, awkward rows included: text that is
// no JSON, records without lines or with lines in an object, items that are
// no line, names that are no text, amounts of many decimals, quantities as
// text.
TEST_F(NamedTotals, ABuildOverTheStoredRowsMakesTheSumsTheTriggersKept)
{
    // Reads the kept table directly, with its line count, so the two states can be compared
    // exactly instead of within a tolerance. Ordering by name keeps the row order from deciding
    // the result.
    const auto sums = [&](Kind kind) {
        std::vector<Json> rows;
        store.withDatabase([&](AppDatabase& db) {
            rows = db.sql().query(std::string("SELECT name, qty, amount, lines FROM ") +
                                  (kind == Kind::Sold ? "pos_orders" : "purchase_orders") +
                                  "__named_totals ORDER BY name");
        });
        return rows;
    };
    const std::vector<Json> lines{
        Json{{"product_name", "Tea"}, {"qty", 1.123456789}, {"quantity", 2.5}, {"price_unit", 0.3333333333}},
        Json{{"product_name", "Tea"}, {"qty", "3"}, {"quantity", "3"}, {"price_unit", "1.5"}},
        Json{{"product_name", 7}, {"qty", -2}, {"quantity", 1e-7}, {"price_unit", 19.99}},
        Json{{"product_name", Json{{"en", "Cake"}}}, {"qty", 1}, {"quantity", 1}},
        Json{{"qty", 4}, {"quantity", 4}, {"price_unit", 2}},
        Json{{"product_name", "شاي"}, {"price_unit", 5}},
        Json{{"product_name", nullptr}, {"qty", true}, {"quantity", nullptr}, {"price_unit", "x"}},
        Json("not a line"),
        Json::array({1, 2}),
    };
    for (const Kind kind : {Kind::Sold, Kind::Bought}) {
        SCOPED_TRACE(kind == Kind::Sold ? "sold" : "bought");
        const std::string table = kind == Kind::Sold ? "pos_orders" : "purchase_orders";
        // The sums are brought into step before the first write, so what they hold afterwards came
        // through the triggers.
        store.withDatabase([&](AppDatabase& db) { NamedLineTotals::ensure(db, kind); });
        std::vector<Json> records;
        for (std::size_t i = 0; i < lines.size() * 3; ++i) {
            Json r{{"id", static_cast<long long>(i + 1)},
                   {"state", i % 4 == 3 ? (kind == Kind::Sold ? "draft" : "cancel") : (i % 2 ? "done" : "paid")}};
            r["lines"] = Json::array({lines[i % lines.size()], lines[(i * 5 + 1) % lines.size()]});
            if (i % 7 == 6) r["lines"] = Json{{"a", lines[0]}, {"b", lines[2]}};
            if (i % 11 == 10) r.erase("lines");
            records.push_back(std::move(r));
        }
        store.writeTable(table, records);
        store.withDatabase([&](AppDatabase& db) {
            for (const char* text : {"{not json", "[]", "\"paid\"", ""})
                db.sql().execute("INSERT INTO " + table + " (id, state, data) VALUES (?, 'paid', ?)",
                                 {static_cast<long long>(100 + std::string(text).size()), text});
        });
        Json replaced = records[5];
        replaced["id"] = 2;
        store.replaceRecord(table, 2, replaced);
        store.deleteRecord(table, 3);
        const std::vector<Json> kept = sums(kind);
        ASSERT_FALSE(kept.empty());
        store.withDatabase([&](AppDatabase& db) {
            // A record count that is one too high makes ensure rebuild. Without it the sums could
            // be left as they are, and the last check would compare them with themselves.
            db.sql().exec("UPDATE " + table + "__named_state SET records = records + 1");
            NamedLineTotals::ensure(db, kind);
        });
        EXPECT_EQ(sums(kind), kept);
    }
}

// A file of the shape that kept a row per line has its sums made anew at the
// next check, and those rows go.
TEST_F(NamedTotals, TheSumsOfTheShapeThatKeptLineRowsAreMadeAnew)
{
    store.writeTable(
        "pos_orders",
        {Json{{"id", 1}, {"state", "paid"}, {"lines", Json::array({{{"product_name", "Tea"}, {"qty", 2}}})}}});
    store.withDatabase([](AppDatabase& db) {
        NamedLineTotals::ensure(db, Kind::Sold);
        // Sets the version back and empties the totals, so the quantity of 2 found below can only
        // come from a new build over the stored order.
        db.sql().exec(
            "CREATE TABLE pos_orders__named_lines (record_pk INTEGER NOT NULL, line_no INTEGER NOT NULL, name TEXT NOT "
            "NULL, qty INTEGER NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY (record_pk, line_no)); UPDATE "
            "pos_orders__named_state SET version = 1; DELETE FROM pos_orders__named_totals");
        NamedLineTotals::ensure(db, Kind::Sold);
        EXPECT_FALSE(db.sql().tableExists("pos_orders__named_lines"));
    });
    ASSERT_EQ(kept(Kind::Sold).size(), 1u);
    EXPECT_EQ(kept(Kind::Sold).front().quantity, 2);
    expectSame(Kind::Sold, "made anew");
}

}  // namespace
