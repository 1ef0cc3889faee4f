/*
 * Checks how a product template is removed: deleted with its variants when nothing refers to it,
 * otherwise archived with its variants kept. References are looked for in stock moves and in the
 * lines of sales, purchases and invoices, and a document whose lines cannot be read counts as a
 * reference. The later tests look at ProductUsage directly and record the SQL it runs, to show
 * that moves are asked first, through an index, and that documents are left unread when moves
 * already give the answer.
 */
#include "core/catalog/product_template_removal.h"
#include "core/catalog/product_usage.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/statements_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

using Result = ProductTemplateRemoval::Result;

class Removal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writing an empty table replaces its rows, which lets this function be called again to
        // reset the store. Appending alone would add the same ids a second time.
        store.writeTable("products", {});
        store.writeTable("product_variants", {});
        for (const char* table : {"pos_orders", "purchase_orders", "customer_invoices", "product_moves"})
            store.writeTable(table, {});
        for (long long id : {1, 2, 3})
            store.appendRecords("products", {Json{{"id", id}, {"name", "P" + std::to_string(id)}, {"active", 1}}});
        store.appendRecords("product_variants", {Json{{"id", 10}, {"product_tmpl_id", 1}, {"name", "P1 - Red"}},
                                                 Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "P1 - Blue"}},
                                                 Json{{"id", 12}, {"product_tmpl_id", 2}, {"name", "P2 - Red"}}});
    }
    static Json document(long long id, Json lines) { return Json{{"id", id}, {"lines", std::move(lines)}}; }
    // The product id is taken as Json so that a case can pass 1, 1.0 or the text "1".
    static Json line(Json productId) { return Json{{"product_id", std::move(productId)}, {"qty", 1}}; }
    std::vector<long long> variantIds()
    {
        std::vector<long long> ids;
        for (const Json& v : store.readTable("product_variants")) ids.push_back(v["id"].get<long long>());
        return ids;
    }

    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
};

// What refers to template 1 decides whether it is archived or deleted.
TEST_F(Removal, ReferencedTemplatesAreArchivedOthersDeletedWithTheirVariants)
{
    // A null table means that no row is added before the removal, as in the first case.
    struct Case {
        const char* name;
        const char* table;
        Json row;
        Result result;
    };
    // A line with 1.0 names template 1 as the same number, while the text "1" does not. Lines that
    // are not a list leave it open what they refer to, so the template is archived; a document
    // with no lines at all refers to nothing.
    const Case cases[] = {
        {"nothing refers to it", nullptr, Json(), Result::deleted},
        {"a sale line", "pos_orders", document(1, Json::array({line(2), line(1)})), Result::archived},
        {"a sale line with 1.0", "pos_orders", document(1, Json::array({line(1.0)})), Result::archived},
        {"a purchase line", "purchase_orders", document(1, Json::array({line(1)})), Result::archived},
        {"an invoice line", "customer_invoices", document(1, Json::array({line(1)})), Result::archived},
        {"a stock move", "product_moves", Json{{"id", 1}, {"product_id", 1}, {"quantity", 5}}, Result::archived},
        {"another product's line", "pos_orders", document(1, Json::array({line(2)})), Result::deleted},
        {"a line naming it as text", "pos_orders", document(1, Json::array({line("1")})), Result::deleted},
        {"a document without lines", "pos_orders", Json{{"id", 1}}, Result::deleted},
        {"lines that are not a list", "purchase_orders", document(1, Json("broken")), Result::archived},
        {"a move of another product", "product_moves", Json{{"id", 1}, {"product_id", 2}}, Result::deleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, and the first already deletes template 1. The reset brings it
        // back and removes the row the case before had added.
        SetUp();
        if (c.table) store.appendRecords(c.table, {c.row});
        EXPECT_EQ(ProductTemplateRemoval(store).remove(1), c.result);
        const std::optional<Json> stored = store.findRecord("products", 1);
        if (c.result == Result::archived) {
            ASSERT_TRUE(stored.has_value());
            // Archiving only changes the active flag, and all three variants stay. Deleting takes
            // variants 10 and 11 along and leaves 12, which belongs to template 2.
            EXPECT_EQ((*stored)["active"], 0);
            EXPECT_EQ(variantIds(), (std::vector<long long>{10, 11, 12}));
        } else {
            EXPECT_FALSE(stored.has_value());
            EXPECT_EQ(variantIds(), std::vector<long long>{12});
        }
        EXPECT_TRUE(store.findRecord("products", 2).has_value());
    }
}

TEST_F(Removal, ABulkRemovalCountsEachOutcomeInTheOrderGiven)
{
    store.appendRecords("pos_orders", {document(1, Json::array({line(2)}))});
    store.appendRecords("product_moves", {Json{{"id", 1}, {"product_id", 3}}});
    // Template 2 is held by a sale and 3 by a stock move, so both are archived, and 1 is deleted.
    // The missing 99 comes before 3 on purpose: it is counted, and the run goes on.
    const ProductTemplateRemoval::Summary s = ProductTemplateRemoval(store).removeAll({2, 1, 99, 3});
    EXPECT_EQ(s.deleted, 1);
    EXPECT_EQ(s.archived, 2);
    EXPECT_EQ(s.failed, 1);  // 99 is not stored
    EXPECT_FALSE(store.findRecord("products", 1).has_value());
    EXPECT_EQ((*store.findRecord("products", 2))["active"], 0);
    EXPECT_EQ((*store.findRecord("products", 3))["active"], 0);
    EXPECT_EQ(variantIds(), std::vector<long long>{12});
}

// A template's moves answer with one of them, however many it has.
TEST_F(Removal, AMovedTemplateIsFoundByOneOfItsMovesAlone)
{
    std::vector<Json> moves;
    // Odd ids give template 2 and even ids template 1, so each has 20 moves and template 3 has
    // none.
    for (long long id = 1; id <= 40; ++id) moves.push_back(Json{{"id", id}, {"product_id", 1 + id % 2}});
    store.appendRecords("product_moves", moves);
    ProductUsage usage;
    const std::vector<std::string> run = statementsRunBy(store, [&] { usage = ProductUsage::of(store, {1, 2, 3}); });
    EXPECT_TRUE(usage.inUse(1));
    EXPECT_TRUE(usage.inUse(2));
    EXPECT_FALSE(usage.inUse(3));
    std::size_t ofMoves = 0;
    for (const std::string& sql : run) {
        // The lookup also runs statements on other tables, so only those naming the moves table
        // are examined.
        if (sql.find("\"product_moves\"") == std::string::npos) continue;
        ++ofMoves;
        // Counting would read all 20 moves of a template, whereas LIMIT 1 lets the database stop
        // at the first one.
        EXPECT_EQ(sql.find("COUNT("), std::string::npos) << sql;
        EXPECT_NE(sql.find("LIMIT 1"), std::string::npos) << sql;
        std::string plan;
        // EXPLAIN QUERY PLAN makes SQLite describe its search instead of running it. The index
        // name appears in the detail text only if the index is used; a scan of the whole table
        // would not mention it.
        for (const Json& step : store.appDb().sql().query("EXPLAIN QUERY PLAN " + sql))
            plan += step.value("detail", std::string()) + "; ";
        EXPECT_NE(plan.find("INDEX idx_product_moves_product_id"), std::string::npos) << sql << "\n" << plan;
    }
    // One statement per template, the unused one included. The count also proves that the loop
    // examined something, since with no matching statement its checks would all be skipped.
    EXPECT_EQ(ofMoves, 3u);
}

// A stocked template's moves answer: no document of a year of orders is
// read for it.
TEST_F(Removal, TemplatesEachWithAMoveReadNoDocument)
{
    // Both templates asked for have a move, while the documents below name only template 3. Any
    // statement on a document table would thus be needless work.
    store.appendRecords("product_moves", {Json{{"id", 1}, {"product_id", 1}}, Json{{"id", 2}, {"product_id", 2}}});
    for (const char* table : {"pos_orders", "purchase_orders", "customer_invoices"})
        store.appendRecords(table, {document(1, Json::array({Json{{"product_id", 3}}}))});
    ProductUsage usage;
    const std::vector<std::string> run = statementsRunBy(store, [&] { usage = ProductUsage::of(store, {1, 2}); });
    EXPECT_TRUE(usage.inUse(1));
    EXPECT_TRUE(usage.inUse(2));
    for (const std::string& sql : run) {
        for (const char* table : {"\"pos_orders\"", "\"purchase_orders\"", "\"customer_invoices\""})
            EXPECT_EQ(sql.find(table), std::string::npos) << sql;
    }
    // A template no move names is still looked for in the documents.
    EXPECT_TRUE(ProductUsage::of(store, {3}).inUse(3));
    // Neither a move nor a document names template 4, so the answer is no only after both have
    // been searched.
    EXPECT_FALSE(ProductUsage::of(store, {4}).inUse(4));
}

TEST_F(Removal, UsageIsUndecidedWhenADocumentHoldsBrokenLines)
{
    // The lines are an object where a list is expected. No row names template 3, yet it counts as
    // in use because the broken invoice might refer to it.
    store.appendRecords("customer_invoices", {document(4, Json{{"not", "a list"}})});
    const ProductUsage usage = ProductUsage::of(store, {1, 2, 3});
    EXPECT_TRUE(usage.undecided());
    EXPECT_TRUE(usage.inUse(3));
}

}  // namespace
