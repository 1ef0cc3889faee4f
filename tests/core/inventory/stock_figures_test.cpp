/*
 * Checks the totals and low-stock alerts held by StockFigures against the same figures gathered
 * straight from the product tables. The fixture opens a database in a temporary folder, and
 * expectSame compares the two readings. The test drives pseudo-random templates and variants
 * through whole-table writes, appends, replacements, merges and deletions, comparing after each
 * stage. Last, it adds a row without the insert trigger and has StockFigures::ensure bring the
 * figures back into step.
 */
#include "core/inventory/stock_figures.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The stocked items read afresh from both product tables: the templates of
// type "product" that no variant names, and every variant.
const char* const kEveryItem =
    "SELECT 0 AS kind, p.pk AS pk, p.id AS id, NULL AS product_tmpl_id, p.name AS name, "
    "p.default_code AS default_code, COALESCE(p.qty_available, 0) AS qty, COALESCE(p.min_qty, 0) AS min_qty, "
    "COALESCE(p.max_qty, 0) AS max_qty, COALESCE(p.standard_price, 0) AS standard_price, "
    "(p.min_qty > 0 AND COALESCE(p.qty_available, 0) < p.min_qty) AS below FROM products AS p "
    "WHERE p.type = 'product' AND NOT EXISTS (SELECT 1 FROM product_variants AS v WHERE v.product_tmpl_id = p.id) "
    "UNION ALL SELECT 1, v.pk, v.id, v.product_tmpl_id, v.name, v.default_code, COALESCE(v.qty_available, 0), "
    "COALESCE(v.min_qty, 0), COALESCE(v.max_qty, 0), COALESCE(v.standard_price, 0), "
    "(v.min_qty > 0 AND COALESCE(v.qty_available, 0) < v.min_qty) FROM product_variants AS v";

// The store takes its path from home, so home must stay declared first: it is then built before
// the store and destroyed after it.
struct StockFiguresTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};

    void SetUp() override { store.initialize(); }

    void expectSame(const char* when)
    {
        store.withDatabase([&](AppDatabase& db) {
            const StockFigures::Totals kept = StockFigures::totals(db);
            // An item at or below 0 is out of stock and not low: with a minimum of 10, quantity 0
            // adds one to out_of_stock and quantity 5 adds one to low. SUM over no rows gives
            // NULL, hence the COALESCE; TOTAL gives 0.0 by itself.
            const Json gathered =
                db.sql()
                    .query(std::string("SELECT COUNT(*) AS items, TOTAL(standard_price * qty) AS value, "
                                       "COALESCE(SUM(qty <= 0), 0) AS out_of_stock, "
                                       "COALESCE(SUM(qty > 0 AND min_qty > 0 AND qty < min_qty), 0) AS low FROM (") +
                           kEveryItem + ")")
                    .front();
            EXPECT_EQ(kept.items, gathered["items"].get<long long>()) << when;
            // Floating-point products summed in another order can differ in their last digits, so
            // the value gets a tolerance while the counts must match exactly.
            EXPECT_NEAR(kept.value, gathered["value"].get<double>(), 1e-4) << when;
            EXPECT_EQ(kept.outOfStock, gathered["out_of_stock"].get<long long>()) << when;
            EXPECT_EQ(kept.low, gathered["low"].get<long long>()) << when;
            // The limit lies far above the number of rows written here, so the whole list is
            // compared, order included. Unlike the low count, the alerts also hold items with
            // nothing left in stock.
            const std::vector<Json> alerts = StockFigures::alerts(db, 1000);
            const std::vector<Json> below = db.sql().query(
                std::string("SELECT kind, pk, id, product_tmpl_id, name, default_code, qty, min_qty, max_qty FROM (") +
                kEveryItem + ") WHERE below ORDER BY qty, kind, pk");
            EXPECT_EQ(alerts, below) << when;
            EXPECT_EQ(StockFigures::alerts(db, 3).size(), std::min<std::size_t>(3, below.size())) << when;
        });
    }
};

// Every write of the templates and variants moves the kept figures and
// alerts with it as a reading of every stored item gives them, odd numbers,
// templates gaining and losing their variants and variants moving between
// templates included; a file whose figures are out of step gets them rebuilt.
TEST_F(StockFiguresTest, TheKeptFiguresFollowEveryWriteAsTheStoredItemsGiveThem)
{
    // The fixed seed and the plain modulo in pick repeat the same rows on each run, so a failure
    // can be reproduced.
    std::mt19937 random(11);
    const std::vector<Json> quantities{5, 0, -2, 1.5, "3", "x", nullptr, 0.1, 12};
    const std::vector<Json> minimums{0, 10, 2, nullptr, "4", 1.5};
    const std::vector<Json> prices{2.5, 0, nullptr, "7", 0.1};
    const std::vector<Json> types{"product", "product", "consu", "service", nullptr};
    // So few ids for up to twenty variants make several share a template, which then stays out of
    // the items until the last of them leaves. 99 matches no template, and "3" is an id given as
    // text.
    const std::vector<Json> templateIds{1, 2, 3, 4, 5, 6, 7, 8, 99, nullptr, "3"};
    const auto pick = [&](const auto& from) { return from[random() % from.size()]; };
    const auto item = [&](long long id, bool variant) {
        Json row{{"id", id},
                 {"name", (variant ? "Variant " : "Product ") + std::to_string(id)},
                 {"qty_available", pick(quantities)},
                 {"min_qty", pick(minimums)},
                 {"max_qty", pick(minimums)},
                 {"standard_price", pick(prices)}};
        if (random() % 3) row["default_code"] = "C" + std::to_string(id);
        if (variant)
            row["product_tmpl_id"] = pick(templateIds);
        else
            row["type"] = pick(types);
        return row;
    };
    std::vector<Json> templates;
    std::vector<Json> variants;
    for (long long id = 1; id <= 30; ++id) templates.push_back(item(id, false));
    for (long long id = 1; id <= 12; ++id) variants.push_back(item(id, true));
    store.writeTable("products", templates);
    store.writeTable("product_variants", variants);
    expectSame("written whole");
    for (long long id = 31; id <= 40; ++id) store.appendRecords("products", {item(id, false)});
    for (long long id = 13; id <= 20; ++id) store.appendRecords("product_variants", {item(id, true)});
    expectSame("appended");
    for (long long id = 1; id <= 40; id += 3) store.replaceRecord("products", id, item(id, false));
    for (long long id = 2; id <= 40; id += 4)
        store.mergeRecord("products", id, Json{{"qty_available", pick(quantities)}, {"type", pick(types)}});
    expectSame("templates changed");
    // One such merge can change two templates: the one left may become an item again, and the one
    // joined stops being an item.
    for (long long id = 1; id <= 20; id += 2)
        store.mergeRecord("product_variants", id, Json{{"product_tmpl_id", pick(templateIds)}});
    for (long long id = 2; id <= 20; id += 3) store.replaceRecord("product_variants", id, item(id, true));
    expectSame("variants moved and changed");
    for (long long id = 1; id <= 20; id += 3) store.deleteRecord("product_variants", id);
    // Variants naming the deleted template 5 still count, because the variant half of the query
    // does not look at the templates.
    for (long long id = 5; id <= 40; id += 6) store.deleteRecord("products", id);
    expectSame("deleted");

    // Out of step: a write that the triggers did not see.
    store.withDatabase([&](AppDatabase& db) {
        db.sql().exec("DROP TRIGGER \"products__stock_insert\"");
        // No variant names 77, so the row is an item of its own: quantity 1 under a minimum of 50
        // adds one to the items, the low count and the alerts, and the absent price adds nothing
        // to the value.
        db.sql().exec(
            "INSERT INTO products (id, type, qty_available, min_qty, data) VALUES (77, 'product', 1, 50, "
            "'{\"id\": 77, \"type\": \"product\", \"qty_available\": 1, \"min_qty\": 50}')");
        StockFigures::ensure(db);
    });
    expectSame("rebuilt");
}

}  // namespace
