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
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};

    void SetUp() override { store.initialize(); }

    std::vector<ListedTotal> kept(Kind kind)
    {
        std::vector<ListedTotal> totals;
        store.withDatabase([&](AppDatabase& db) { totals = NamedLineTotals::top(db, kind, 1000); });
        return totals;
    }
    // The same sums gathered from every stored line.
    std::vector<ListedTotal> gathered(Kind kind)
    {
        ListedTotalsQuery query;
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
    std::mt19937 random(7);
    const std::vector<Json> names{"Tea", "Cake", "شاي", "", 5, nullptr};
    const std::vector<Json> numbers{2, 1.5, -1, "3", "x", nullptr, 0.1};
    const std::vector<const char*> orderStates{"paid", "done", "draft", "cancelled"};
    const std::vector<Json> billStates{"received", "draft", "cancel", nullptr};
    const auto pick = [&](const auto& from) { return from[random() % from.size()]; };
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
        for (long long id = 2; id <= 60; id += 5) store.mergeRecord(table, id, Json{{"state", pick(orderStates)}});
        expectSame(kind, "changed");
        for (long long id = 3; id <= 60; id += 4) store.deleteRecord(table, id);
        expectSame(kind, "deleted");
        EXPECT_FALSE(kept(kind).empty());

        // Out of step: a write that the triggers did not see.
        const std::string prefix = table + "__named_";
        store.withDatabase([&](AppDatabase& db) {
            db.sql().exec("DROP TRIGGER \"" + prefix + "insert\"");
            db.sql().exec("INSERT INTO " + table +
                          " (id, state, data) VALUES (99, 'paid', '{\"id\": 99, \"state\": "
                          "\"paid\", \"lines\": [{\"product_name\": \"Tea\", \"qty\": 1000, \"quantity\": 1000}]}')");
            NamedLineTotals::ensure(db, kind);
        });
        expectSame(kind, "rebuilt");
        EXPECT_EQ(kept(kind).front().group, "Tea");
        EXPECT_GE(kept(kind).front().quantity, 1000);
    }
}

}  // namespace
