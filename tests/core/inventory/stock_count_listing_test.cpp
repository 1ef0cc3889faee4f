/*
 * Checks the list of goods a stock count is opened with, from loading it out of the store to the
 * lines handed on for saving. Loading picks the items for an optional product and variant; the
 * listing then holds them, narrows them by a query and takes typed counts by their position among
 * the shown rows. After a save, only the adjusted items are set back to a new on hand. The tests
 * share seeded products with missing or false fields, to pin the defaults as well.
 */
#include "core/inventory/stock_count_listing.h"
#include "core/inventory/inventory_services.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Template 1 "Shirt" with variants 10 and 11, 2 "Cap" (a good without a
// type), 3 "Soap" (a consumable), 4 "Repair" (a service), 5 with a name of
// false and no quantity.
class StockCountListingTest : public ::testing::Test {
protected:
    TestGraph<InventoryServices> graph;
    // Refers into graph, which therefore has to be declared before it.
    SimpleDatabaseService& store = graph.store;

    void SetUp() override
    {
        store.writeTable("products", {Json{{"id", 1}, {"name", "Shirt"}, {"type", "product"}, {"qty_available", 5}},
                                      Json{{"id", 2},
                                           {"name", "Cap"},
                                           {"default_code", "CAP-1"},
                                           {"qty_available", 3.14159},
                                           {"standard_price", 2}},
                                      Json{{"id", 3}, {"name", "Soap"}, {"type", "consu"}},
                                      Json{{"id", 4}, {"name", "Repair"}, {"type", "service"}},
                                      Json{{"id", 5}, {"name", false}, {"default_code", false}}});
        store.writeTable("product_variants",
                         {Json{{"id", 10},
                               {"product_tmpl_id", 1},
                               {"name", "Shirt S"},
                               {"default_code", "SH-S"},
                               {"qty_available", 1},
                               {"standard_price", 4}},
                          Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "Shirt L"}, {"qty_available", 2}}});
    }

    std::vector<QString> names(const StockCountListing::Loaded& loaded)
    {
        std::vector<QString> out;
        // Dereferences the name unchecked, so it relies on loading to give each item one; product
        // 5, whose name is false, has to arrive with an empty string.
        for (const auto& item : loaded.items) out.push_back(*item.line.name);
        return out;
    }
};

struct OpenedFor {
    const char* what;
    std::optional<long long> productId;
    std::optional<long long> variantId;
    std::vector<QString> names;
};

}  // namespace

TEST_F(StockCountListingTest, ListsTheGoodsItIsOpenedFor)
{
    // The order of names is part of the check: both variants stand where their template was, then
    // Cap, then the unnamed product. Cap has no type and still counts as a good. A variant id
    // outweighs the template's, so 1 with 11 lists one item, not two.
    const std::vector<OpenedFor> cases = {
        {"every good: variants in place of their template, no consumable or service",
         std::nullopt,
         std::nullopt,
         {"Shirt S", "Shirt L", "Cap", ""}},
        {"a template with variants lists its variants", 1, std::nullopt, {"Shirt S", "Shirt L"}},
        {"a variant lists only itself", 1, 11, {"Shirt L"}},
        {"a variant without its template's id too", std::nullopt, 10, {"Shirt S"}},
        {"a consumable lists nothing", 3, std::nullopt, {}},
        {"a service lists nothing", 4, std::nullopt, {}},
        {"an unknown template lists nothing", 99, std::nullopt, {}},
    };
    for (const OpenedFor& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(StockCountListing::load(store, c.productId, c.variantId)), c.names);
    }
}

TEST_F(StockCountListingTest, ItemsStartCountedAtTheirOnHand)
{
    StockCountListing listing;
    listing.setLoaded(StockCountListing::load(store, std::nullopt, std::nullopt));
    // With every good loaded the positions are 0 Shirt S, 1 Shirt L, 2 Cap and 3 the unnamed
    // product; the tests below count on them.
    const StockCountLine& shirtS = listing.items()[0].line;
    EXPECT_EQ(shirtS.kind, StockCountLine::Kind::variant);
    EXPECT_EQ(shirtS.productTmplId, 1);
    EXPECT_EQ(shirtS.code, QStringLiteral("SH-S"));
    EXPECT_EQ(shirtS.cost, 4.0);
    const StockCountLine& unnamed = listing.items()[3].line;
    // A code of false reads as an empty text, and a missing quantity or price as 0.
    EXPECT_EQ(unnamed.code, QString());
    EXPECT_EQ(unnamed.onhandQty, 0.0);
    EXPECT_EQ(unnamed.cost, 0.0);
    EXPECT_TRUE(listing.lines().empty()) << "nothing typed, nothing counted";

    // The on hand must be kept unrounded for this: 3.14159 - 3.14 is 0.00159, just over the limit,
    // whereas an on hand rounded to 3.14 would show no change.
    ASSERT_TRUE(listing.setCount(2, 3.14));
    ASSERT_EQ(listing.lines().size(), 1u) << "3.14 against 3.14159 differs by more than 0.001";
    EXPECT_EQ(listing.lines()[0].id, 2);
}

TEST_F(StockCountListingTest, SearchesNameAndCodeAndSumsTheShown)
{
    StockCountListing listing;
    listing.setLoaded(StockCountListing::load(store, std::nullopt, std::nullopt));
    // Matches the code SH-S regardless of case; neither shirt's name contains the hyphen, so one
    // row is left. Its value is 1 on hand at a cost of 4.
    listing.setQuery(QStringLiteral("sh-"));
    ASSERT_EQ(listing.shown().size(), 1u);
    EXPECT_EQ(*listing.shownItem(0).line.name, QStringLiteral("Shirt S"));
    EXPECT_DOUBLE_EQ(listing.shownValue(), 4.0);
    listing.setQuery(QStringLiteral("SHIRT"));
    EXPECT_EQ(listing.shown().size(), 2u);
    // The 1 is a position among the shown rows. Under this query it happens to equal the position
    // in items, which the next check uses.
    ASSERT_TRUE(listing.setCount(1, 7));
    EXPECT_EQ(listing.items()[1].line.count, 7.0) << "a shown row is its item";
    listing.setQuery(QString());
    // All four shown items are returned, changed or not, while lines gives only those whose count
    // differs.
    EXPECT_EQ(listing.shownLines().size(), 4u);
}

TEST_F(StockCountListingTest, ASaveResetsOnlyTheAdjustedItems)
{
    StockCountListing listing;
    listing.setLoaded(StockCountListing::load(store, std::nullopt, std::nullopt));
    listing.setCount(0, 9);
    listing.setCount(2, 3);
    // The new on hand comes from the argument, not from the store, where variant 10 still has 1.
    // The 42 is stamped on each item reset, so an item left alone keeps 0.
    listing.refreshAdjusted({{StockCountLine::Kind::variant, 10, 9.0}}, 42);
    EXPECT_EQ(listing.items()[0].line.onhandQty, 9.0);
    EXPECT_EQ(listing.items()[0].line.count, 9.0);
    EXPECT_EQ(listing.items()[0].resetStamp, 42);
    EXPECT_EQ(listing.items()[2].line.count, 3.0) << "a count not adjusted stays";
    EXPECT_EQ(listing.items()[2].resetStamp, 0);
    // One item that exists and one that doesn't: the unknown product still gets its place in the
    // result, with an empty on hand instead of 0, so the answers stay in step with the lines asked
    // for.
    const auto read = StockCountListing::readOnHand(
        store, {listing.items()[1].line, StockCountLine{StockCountLine::Kind::product, 77, {}, {}, {}, {}, {}, {}}});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].onHand, 2.0);
    EXPECT_FALSE(read[1].onHand.has_value());
}
