/*
 * Covers the low-stock list and what is derived from its rows: the quantity to order and the line
 * of a purchase bill. The two derivations are static and are tested on hand-written rows, without
 * a store. The list itself is read from stored products and variants, where the tests fix which
 * rows appear, in which order and with which fields. A bill line takes its quantity from the same
 * rule that the first test pins down.
 */
#include "dashboard_fixture.h"

namespace {

struct LowStockItemsTest : DashboardTest {
    LowStockItems& low = graph.lowStockItems;
};

TEST(LowStockQuantity, TheQuantityToOrder)
{
    struct Case {
        Json row;
        double expected;
    };
    // With a positive maximum the result is maximum less stock, but at least 1: 20 - 5 = 15, while
    // 3 - 5 = -2 becomes 1. Without one, or with 0, it is minimum less stock plus 1: 10 - 4 + 1 =
    // 7, and a stock of -2 gives 10 + 2 + 1 = 13. When neither limit is usable the result is 10;
    // null, text and a negative minimum count as unusable.
    const std::vector<Case> cases = {
        {{{"max_qty", 20}, {"qty_available", 5}, {"min_qty", 2}}, 15},
        {{{"max_qty", 3}, {"qty_available", 5}, {"min_qty", 10}}, 1},  // the maximum below the stock
        {{{"max_qty", 5}, {"qty_available", 5}, {"min_qty", 5}}, 1},
        {{{"qty_available", 4}, {"min_qty", 10}}, 7},
        {{{"max_qty", 0}, {"qty_available", -2}, {"min_qty", 10}}, 13},
        {{{"max_qty", 10.5}, {"qty_available", 2.25}, {"min_qty", 3}}, 8.25},
        {{{"min_qty", 3}}, 4},  // no quantity on hand counts as 0
        {Json::object(), 10},
        {{{"max_qty", nullptr}, {"qty_available", "n/a"}, {"min_qty", -1}}, 10},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LowStockItems::quantityToOrder(c.row), c.expected) << c.row.dump();
}

TEST(LowStockQuantity, TheBillLineOfAProductAndOfAVariant)
{
    // The maximum of 0 counts as none, so the quantity is 7 - 0 + 1 = 8 and the subtotal 8 * 2.5 =
    // 20.
    const Json product{{"id", 7},      {"product_tmpl_id", 7}, {"name", "Tea"},       {"max_qty", 0},
                       {"min_qty", 7}, {"qty_available", 0},   {"is_variant", false}, {"standard_price", 2.5}};
    EXPECT_EQ(LowStockItems::billLine(product), (Json{{"id", nullptr},
                                                      {"product_id", 7},
                                                      {"product_name", "Tea"},
                                                      {"variant_id", nullptr},
                                                      {"variant_name", nullptr},
                                                      {"product_uom", nullptr},
                                                      {"uom_name", nullptr},
                                                      {"quantity", 8.0},
                                                      {"price_unit", 2.5},
                                                      {"price_subtotal", 20.0},
                                                      {"price_tax", 0.0},
                                                      {"price_total", 20.0}}));
    // For a variant, product_id comes from product_tmpl_id and the row's own id moves to
    // variant_id; both name fields carry the variant's name. The quantity is 12 - 2 = 10.
    const Json variant{{"id", 31},     {"product_tmpl_id", 7}, {"name", "Tea (Large)"}, {"max_qty", 12},
                       {"min_qty", 4}, {"qty_available", 2},   {"is_variant", true}};
    const Json line = LowStockItems::billLine(variant);
    EXPECT_EQ(line["product_id"], 7);
    EXPECT_EQ(line["variant_id"], 31);
    EXPECT_EQ(line["product_name"], "Tea (Large)");
    EXPECT_EQ(line["variant_name"], "Tea (Large)");
    EXPECT_EQ(line["quantity"], 10.0);
    EXPECT_EQ(line["price_unit"], 0.0);  // no cost price
    EXPECT_EQ(line["price_total"], 0.0);
}

// Which rows are listed, in which order: products in stored order, each
// itself or through its variants.
TEST_F(LowStockItemsTest, ProductsAtOrBelowTheirMinimumAndVariantsInTheirPlace)
{
    // A row is listed when its stock is at or below its minimum, so 3 of 3 is in and 4 of 3 is
    // out. Without a minimum even a stock of -4 raises nothing, and services are left out.
    add("products", {Json{{"id", 1}, {"name", "Below"}, {"type", "product"}, {"min_qty", 5}, {"qty_available", 2}},
                     Json{{"id", 2}, {"name", "Service"}, {"type", "service"}, {"min_qty", 5}, {"qty_available", 0}},
                     Json{{"id", 3}, {"name", "With variants"}, {"type", "product"}, {"min_qty", 5}},
                     Json{{"id", 4},
                          {"name", "Equal"},
                          {"type", "consu"},
                          {"min_qty", 3},
                          {"qty_available", 3},
                          {"max_qty", 9},
                          {"standard_price", 1.5}},
                     Json{{"id", 5}, {"name", "Above"}, {"type", "product"}, {"min_qty", 3}, {"qty_available", 4}},
                     Json{{"id", 6}, {"name", "No minimum"}, {"type", "product"}, {"qty_available", -4}},
                     Json{{"id", 7}, {"name", "No quantity"}, {"min_qty", 1}}});  // no type, no quantity: 0
    // Variants replace their product: product 3 is not listed itself, although its missing stock
    // would count as 0 against a minimum of 5. Variants 33 and 34 would be low as well, but one
    // belongs to a service and the other to no stored product.
    add("product_variants",
        {Json{{"id", 30}, {"product_tmpl_id", 3}, {"name", "Small"}, {"min_qty", 2}, {"qty_available", 1}},
         Json{{"id", 31}, {"product_tmpl_id", 3}, {"name", "Large"}, {"min_qty", 2}, {"qty_available", 8}},
         Json{{"id", 32}, {"product_tmpl_id", 3}, {"name", "Medium"}, {"min_qty", 2}, {"qty_available", 2}},
         Json{{"id", 33}, {"product_tmpl_id", 2}, {"name", "Of the service"}, {"min_qty", 2}},
         Json{{"id", 34}, {"product_tmpl_id", 99}, {"name", "Orphan"}, {"min_qty", 2}}});
    std::vector<std::string> names;
    for (const Json& row : low.items()) names.push_back(row["name"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"Below", "Small", "Medium", "Equal", "No quantity"}));

    const std::vector<Json> rows = low.items();
    EXPECT_EQ(rows[1]["is_variant"], true);
    EXPECT_EQ(rows[1]["id"], 30);
    EXPECT_EQ(rows[1]["product_tmpl_id"], 3);
    EXPECT_EQ(rows[3]["is_variant"], false);
    // A plain product carries its own id as product_tmpl_id, so billLine can read the same field
    // for both kinds of row.
    EXPECT_EQ(rows[3]["product_tmpl_id"], 4);
    EXPECT_EQ(rows[3]["max_qty"], 9.0);
    EXPECT_EQ(rows[3]["standard_price"], 1.5);
    // The missing quantity counts as 0 in the comparison but stays null in the row.
    EXPECT_TRUE(rows[4]["qty_available"].is_null());
    // The argument caps the number of rows; five would qualify here.
    EXPECT_EQ(low.items(2).size(), 2u);
}

TEST_F(LowStockItemsTest, AnEmptyCatalogueHasNoAlerts) { EXPECT_TRUE(low.items().empty()); }

}  // namespace
