/*
 * Tests that the best-seller figures kept beside the orders agree with the orders themselves. The
 * list is recomputed plainly from the stored orders and compared with getTopSellingProducts after
 * each write, and the rows of SoldProductsIndex are also read directly. Triggers on pos_orders
 * update those rows as orders are written, and ensure rebuilds them when they are out of step.
 * Only paid and done orders count, and the sold line rows hold quantities and revenue as whole
 * millionths.
 */
#include "core/checkout/sold_products_index.h"
#include "core/checkout/checkout_services.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/test_graph.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

struct SoldProducts : ::testing::Test {
    // The references store and orders point into graph, so graph has to be declared before them.
    TestGraph<CheckoutServices> graph;
    SimpleDatabaseService& store = graph.store;
    PosOrderService& orders = graph.posOrders;
    long long nextId = 1;

    void SetUp() override { store.initialize(); }

    // An order record with lines (product, name, qty, subtotal incl. tax).
    Json order(const char* state, std::vector<std::tuple<long long, const char*, double, double>> lines)
    {
        Json items = Json::array();
        for (const auto& [product, name, qty, total] : lines)
            items.push_back(
                {{"product_id", product}, {"product_name", name}, {"qty", qty}, {"price_subtotal_incl", total}});
        // Ids count up from 1 in the order the calls are evaluated, which a braced list fixes as
        // left to right. Later writes rely on this when they name orders 1, 3 and 4.
        const long long id = nextId++;
        return Json{{"id", id},        {"name", "Order " + std::to_string(id)},
                    {"session_id", 1}, {"date_order", Time::nowLocalIso()},
                    {"state", state},  {"lines", items}};
    }

    // The best sellers by the rules over the orders read back whole.
    std::vector<Json> plainTopSellers()
    {
        // The field first is the rank in which a product was met and serves to break ties; name
        // comes from its first counted line.
        struct Sums {
            std::string name;
            double qty = 0;
            double revenue = 0;
            std::size_t first = 0;
        };
        std::map<long long, Sums> sums;
        std::size_t met = 0;
        for (const Json& o : store.readTable("pos_orders")) {
            const std::string state = o.value("state", std::string());
            if (state != "paid" && state != "done") continue;
            for (const Json& line : o["lines"]) {
                // A product is added only once, so product 2 keeps the name Cake though order 2
                // calls it Cake (new name). Once order 1 is deleted, the later name becomes the
                // first one met.
                auto [it, added] = sums.try_emplace(line["product_id"].get<long long>());
                if (added) {
                    it->second.name = line["product_name"].get<std::string>();
                    it->second.first = met++;
                }
                it->second.qty += line.value("qty", 1.0);
                it->second.revenue += line.value("price_subtotal_incl", 0.0);
            }
        }
        std::vector<std::pair<long long, Sums>> list(sums.begin(), sums.end());
        // The map yields products by id, so they are first put in the order they were met. The
        // second stable sort then goes by quantity and leaves ties in that order.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.second.qty > b.second.qty; });
        std::vector<Json> top;
        for (std::size_t i = 0; i < list.size() && i < 5; ++i)
            top.push_back({{"id", list[i].first},
                           {"name", list[i].second.name},
                           {"qty", list[i].second.qty},
                           {"revenue", list[i].second.revenue}});
        return top;
    }

    void expectAsPlainSums()
    {
        const std::vector<Json> got = orders.getTopSellingProducts();
        const std::vector<Json> want = plainTopSellers();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]["id"], want[i]["id"]) << i;
            EXPECT_EQ(got[i]["name"], want[i]["name"]) << i;
            // A tolerance is needed because the index works from whole millionths while the plain
            // sums add doubles.
            EXPECT_NEAR(got[i]["qty"].get<double>(), want[i]["qty"].get<double>(), 1e-6) << i;
            EXPECT_NEAR(got[i]["revenue"].get<double>(), want[i]["revenue"].get<double>(), 1e-6) << i;
        }
    }
};

TEST_F(SoldProducts, TopSellersEqualThePlainSumsAfterEachKindOfWrite)
{
    // Order 3 is a draft, so its 50 Water do not count yet. The first list is Tea 5, Cake 1 + 2 =
    // 3, Bread 3, Juice 2 and Soup 2; Milk and Rice also have 2 but were met later and fall
    // outside the five.
    store.appendRecords("pos_orders", {order("paid", {{1, "Tea", 5, 10}, {2, "Cake", 1, 4.1}}),
                                       order("done", {{3, "Juice", 2, 6}, {2, "Cake (new name)", 2, 8.2}}),
                                       order("draft", {{4, "Water", 50, 50}}), order("paid", {{5, "Soup", 2, 9.9}}),
                                       order("paid", {{6, "Bread", 3, 1.5}, {7, "Milk", 2, 2.2}, {8, "Rice", 2, 7}})});
    // The writes run in turn on one store, each starting from what the last one left. New orders
    // are made inside the lambdas, so their ids go on from 6 as the writes run.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"seeded", [] {}},
        {"sale",
         [&] {
             store.appendRecords("pos_orders", {order("paid", {{8, "Rice", 4, 14}})});
         }},
        {"refund",
         [&] {
             store.appendRecords("pos_orders", {order("paid", {{1, "Tea", -4, -8}})});
         }},
        {"cancel",
         [&] {
             ASSERT_TRUE(store.mergeRecord("pos_orders", 4, Json{{"state", "cancelled"}}));
         }},
        {"a draft paid",
         [&] {
             ASSERT_TRUE(store.mergeRecord("pos_orders", 3, Json{{"state", "paid"}}));
         }},
        {"delete", [&] { ASSERT_TRUE(store.deleteRecord("pos_orders", 1)); }},
        {"whole-table write",
         [&] {
             std::vector<Json> rows = store.readTable("pos_orders");
             rows.erase(rows.begin());
             rows.push_back(order("done", {{9, "Fish", 7, 70}}));
             store.writeTable("pos_orders", rows);
         }},
        {"restore",
         [&] {
             std::vector<Json> rows = store.readTable("pos_orders");
             // The snapshot holds just three of the orders, so the restore has to take away sold
             // rows as well as put them back.
             rows.resize(3);
             rows[0]["state"] = "paid";
             const QString path = graph.home.path() + "/orders_snapshot.json";
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray::fromStdString(Json(rows).dump()));
             // Closing writes the buffered contents out before the restore reads the file.
             file.close();
             EXPECT_EQ(store.restoreTableVersion("pos_orders", path), 3u);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        expectAsPlainSums();
    }
    // Emptying the orders leaves no totals behind.
    store.writeTable("pos_orders", {});
    EXPECT_TRUE(orders.getTopSellingProducts().empty());
    // An empty list does not show whether rows are left underneath, so both tables are counted
    // directly.
    store.withDatabase([](AppDatabase& db) {
        for (const char* table : {SoldProductsIndex::kLines, SoldProductsIndex::kTotals})
            EXPECT_EQ(db.sql().query(std::string("SELECT COUNT(*) AS n FROM ") + table).front()["n"], 0) << table;
    });
}

TEST_F(SoldProducts, EqualQuantitiesKeepTheOrderTheirProductsWereFirstMet)
{
    // Six products tie at 1, and their ids do not rise in the order they are met, so sorting ties
    // by id would give another result. Four leads with 2, then come 7, 3, 5 and 1; Nine and Two
    // miss the five places.
    store.appendRecords("pos_orders", {order("paid", {{7, "Seven", 1, 1}, {3, "Three", 1, 1}}),
                                       order("paid", {{5, "Five", 1, 1}, {1, "One", 1, 1}, {9, "Nine", 1, 1}}),
                                       order("paid", {{2, "Two", 1, 1}, {4, "Four", 2, 1}})});
    std::vector<long long> ids;
    for (const Json& p : orders.getTopSellingProducts()) ids.push_back(p["id"].get<long long>());
    EXPECT_EQ(ids, (std::vector<long long>{4, 7, 3, 5, 1}));
}

TEST_F(SoldProducts, AnIndexOutOfStepIsRebuiltFromTheOrders)
{
    store.appendRecords("pos_orders", {order("paid", {{1, "Tea", 2, 4}})});
    store.withDatabase([](AppDatabase& db) {
        SoldProductsIndex::ensure(db);
        EXPECT_TRUE(SoldProductsIndex::isCurrent(db));
        // Rows written while the triggers were gone (an older program).
        db.sql().exec("DROP TRIGGER pos_orders__sold_insert");
    });
    store.appendRecords("pos_orders", {order("done", {{2, "Cake", 9, 9}})});
    store.withDatabase([](AppDatabase& db) {
        EXPECT_FALSE(SoldProductsIndex::isCurrent(db));
        SoldProductsIndex::ensure(db);
        EXPECT_TRUE(SoldProductsIndex::isCurrent(db));
    });
    expectAsPlainSums();
    // Cake was sold in an order written without the insert trigger, so its 9 come from a rebuild
    // and put it ahead of Tea with 2.
    EXPECT_EQ(orders.getTopSellingProducts().front()["name"], "Cake");
}

// The sold line rows hold what the order record's rules read from each line,
// odd lines included, as the triggers kept them through the writes and as a
// build over the stored orders makes them.
TEST_F(SoldProducts, TheSoldLineRowsReadEachLineByTheOrderRulesInTriggersAndBuild)
{
    struct Line {
        const char* name;
        Json line;
        bool kept;
        // Quantity and revenue are in millionths, so 2 is 2000000 and 4.5 is 4500000. Variant is 0
        // where the line has no usable one.
        std::tuple<long long, long long, std::string, long long, long long>
            row;  // product, variant, name, qty, revenue
    };
    // A product id has to be a whole number: 3.0 passes as 3, while 3.5, text or no id drops the
    // line. Other odd fields keep the line and fall back: name to empty, quantity to 1, revenue
    // and variant to 0. The refund's -3.123456789 is rounded to -3123457, not cut off at -3123456.
    const std::vector<Line> lines{
        {"plain",
         Json{{"product_id", 1}, {"product_name", "Tea"}, {"qty", 2}, {"price_subtotal_incl", 4.5}},
         true,
         {1, 0, "Tea", 2000000, 4500000}},
        {"a whole real id",
         Json{{"product_id", 3.0}, {"product_name", "Cake"}, {"qty", 1.25}},
         true,
         {3, 0, "Cake", 1250000, 0}},
        {"a broken id", Json{{"product_id", 3.5}, {"qty", 1}}, false, {}},
        {"an id as text", Json{{"product_id", "4"}, {"qty", 1}}, false, {}},
        {"no id", Json{{"product_name", "Water"}, {"qty", 1}}, false, {}},
        {"a variant, odd fields",
         Json{{"product_id", 5}, {"variant_id", 7}, {"product_name", 12}, {"qty", "two"}, {"price_subtotal_incl", "x"}},
         true,
         {5, 7, "", 1000000, 0}},
        {"a variant as text",
         Json{{"product_id", 6}, {"variant_id", "8"}, {"price_subtotal_incl", 1}},
         true,
         {6, 0, "", 1000000, 1000000}},
        {"a refund",
         Json{{"product_id", 7}, {"product_name", "شاي"}, {"qty", -1.5}, {"price_subtotal_incl", -3.123456789}},
         true,
         {7, 0, "شاي", -1500000, -3123457}},
        {"no line", Json("not a line"), false, {}},
        {"an array", Json::array({1, 2}), false, {}},
    };
    // Dropped lines go into the same order as kept ones, because line_no is the position in the
    // order's array. The kept rows therefore have the numbers 0, 1, 5, 6 and 7.
    Json all = Json::array();
    for (const Line& l : lines) all.push_back(l.line);
    const auto record = [&](long long id, const char* state, Json items) {
        return Json{{"id", id}, {"name", "Order " + std::to_string(id)}, {"state", state}, {"lines", std::move(items)}};
    };
    // The triggers must exist before the orders are appended, so that these rows come from them
    // and not from a build.
    store.withDatabase([](AppDatabase& db) { SoldProductsIndex::ensure(db); });
    // Order 2 is a draft and order 3 has an object in place of its line array, so neither gives
    // rows, though the object holds a good line.
    store.appendRecords("pos_orders", {record(1, "paid", all), record(2, "draft", all),
                                       record(3, "done", Json{{"a", lines[0].line}}), record(4, "done", all)});
    const auto rows = [&] {
        std::vector<Json> got;
        store.withDatabase([&](AppDatabase& db) {
            got = db.sql().query(
                "SELECT s.order_pk AS pk, o.id AS id, s.line_no AS line_no, s.product_id AS product_id, s.variant_id "
                "AS variant_id, s.name AS name, s.qty AS qty, s.revenue AS revenue FROM " +
                std::string(SoldProductsIndex::kLines) +
                " AS s JOIN pos_orders AS o ON o.pk = s.order_pk ORDER BY "
                "s.order_pk, s.line_no");
        });
        return got;
    };
    const std::vector<Json> kept = rows();
    std::vector<Json> want;
    for (const long long id : {1LL, 4LL}) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].kept) continue;
            const auto& [product, variant, name, qty, revenue] = lines[i].row;
            want.push_back(Json{{"id", id},
                                {"line_no", static_cast<long long>(i)},
                                {"product_id", product},
                                {"variant_id", variant},
                                {"name", name},
                                {"qty", qty},
                                {"revenue", revenue}});
        }
    }
    ASSERT_EQ(kept.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(lines[want[i]["line_no"].get<std::size_t>()].name);
        // Columns are compared by name because the rows read also carry pk, which want does not
        // have.
        for (const char* column : {"id", "line_no", "product_id", "variant_id", "name", "qty", "revenue"})
            EXPECT_EQ(kept[i][column], want[i][column]) << column;
    }
    store.withDatabase([](AppDatabase& db) {
        // Resetting the stored version makes ensure build again from the orders. The result is
        // compared whole, pk included, with what the triggers wrote.
        db.sql().exec(std::string("UPDATE ") + SoldProductsIndex::kState + " SET version = 0");
        SoldProductsIndex::ensure(db);
    });
    EXPECT_EQ(rows(), kept) << "the build over the stored orders";
}

}  // namespace
