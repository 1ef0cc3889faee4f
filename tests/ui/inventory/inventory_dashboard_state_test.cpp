/*
 * Checks the figures, low-stock alerts and top lists that the dashboard state computes, against
 * rows written straight into the store's tables. In the first test each case replaces both product
 * tables, asks the dashboard again and compares the numbers. The row builders leave absent fields
 * out altogether, so a case can tell a missing quantity or minimum from a zero. The second test
 * also pins down when a computed list is kept and when it is read anew.
 */
#include "core/data/app_database.h"
#include "inventory_reports_fixture.h"

#include <functional>
#include <string>
#include <vector>

// The dashboard's figures, alerts and top lists read by SQL, case by case,
// each over a few products, variants, orders and bills.
namespace {

// Null arguments leave their key out of the row, so the SQL meets a missing field and not a stored
// 0 or null. The code is built from the id: id 3 gets T3.
Json templateRow(long long id, const char* name, Json type, Json qty, Json min = nullptr, Json max = nullptr,
                 Json price = nullptr)
{
    Json row{{"id", id}, {"name", name}, {"default_code", std::string("T") + std::to_string(id)}};
    if (!type.is_null()) row["type"] = type;
    if (!qty.is_null()) row["qty_available"] = qty;
    if (!min.is_null()) row["min_qty"] = min;
    if (!max.is_null()) row["max_qty"] = max;
    if (!price.is_null()) row["standard_price"] = price;
    return row;
}

// Passes no type on, so a variant row carries none; product_tmpl_id is what ties it to its
// template.
Json variantRow(long long id, long long templateId, const char* name, Json qty, Json min = nullptr, Json max = nullptr,
                Json price = nullptr)
{
    Json row = templateRow(id, name, nullptr, qty, min, max, price);
    row["product_tmpl_id"] = templateId;
    return row;
}

class DashboardState : public InventoryReportsFixture {
protected:
    // Keeps the order stockAlerts() returns, so comparing the names checks the sorting and the
    // limit too.
    std::vector<QString> alertNames()
    {
        std::vector<QString> names;
        for (const auto& alert : dashboard.stockAlerts()) names.push_back(alert.name);
        return names;
    }
};

// An item is low when its quantity is above 0 but under its minimum, and out at 0 or below, so
// none counts as both; an alert needs a minimum above the quantity. In the -2 case Ink and Shirt
// S, at 1 each, make low 2, Shirt L makes out 1, and the value is -2 × 4 = -8.
TEST_F(DashboardState, FiguresAndAlertsOfTheStockedItems)
{
    struct Case {
        const char* what;
        std::vector<Json> templates;
        std::vector<Json> variants;
        int total;
        double value;
        int low;
        int out;
        std::vector<QString> alerts;
    };
    std::vector<Json> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back(templateRow(i, "", "product", 13 - i, 20));
    // Ids and names run in opposite directions: id 1 becomes Item 12 with quantity 12, id 12
    // becomes Item 1 with quantity 1. The number in a name is thus its quantity, and a list sorted
    // by id would fail.
    for (int i = 0; i < 12; ++i) twelve[static_cast<std::size_t>(i)]["name"] = "Item " + std::to_string(13 - (i + 1));
    const std::vector<Case> cases{
        {"variants count, their template does not",
         {templateRow(1, "Shirt", "product", 9, 20)},
         {variantRow(10, 1, "Shirt S", 3, 5), variantRow(11, 1, "Shirt L", 8, 5)},
         2,
         0,
         1,
         0,
         {"Shirt S"}},
        {"a variant counts whatever its template's type",
         {templateRow(1, "Soap", "consu", 0, 5)},
         {variantRow(10, 1, "Soap Big", 1, 2)},
         1,
         0,
         1,
         0,
         {"Soap Big"}},
        {"consumables, services and templates without a type are out",
         {templateRow(1, "Soap", "consu", 0, 5), templateRow(2, "Massage", "service", 0, 5),
          templateRow(3, "Odd", nullptr, 0, 5)},
         {},
         0,
         0,
         0,
         0,
         {}},
        {"a quantity at the minimum is neither low nor an alert",
         {templateRow(1, "Cap", "product", 5, 5, nullptr, 2)},
         {},
         1,
         10,
         0,
         0,
         {}},
        {"without a minimum: no alert, yet out of stock",
         {templateRow(1, "Pen", "product", 0), templateRow(2, "Ink", "product", nullptr, 0)},
         {},
         2,
         0,
         0,
         2,
         {}},
        {"-2 comes before 1, templates before variants at one quantity",
         {templateRow(1, "Shirt", "product", 0), templateRow(2, "Ink", "product", 1, 4)},
         {variantRow(10, 1, "Shirt S", 1, 5), variantRow(11, 1, "Shirt L", -2, 5, 10, 4)},
         3,
         -8,
         2,
         1,
         {"Shirt L", "Ink", "Shirt S"}},
        {"twelve alerts show the ten lowest",
         twelve,
         {},
         12,
         0,
         12,
         0,
         {"Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7", "Item 8", "Item 9", "Item 10"}},
        {"nothing stored", {}, {}, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Both tables are written in every case, even when empty: rows left by the case before
        // would otherwise join this one's figures.
        store.writeTable("products", c.templates);
        store.writeTable("product_variants", c.variants);
        const InventoryDashboardState::KeyFigures figures = dashboard.keyFigures();
        EXPECT_EQ(figures.totalProducts, c.total) << c.what;
        EXPECT_DOUBLE_EQ(figures.stockValue, c.value) << c.what;
        EXPECT_EQ(figures.lowStock, c.low) << c.what;
        EXPECT_EQ(figures.outOfStock, c.out) << c.what;
        EXPECT_EQ(alertNames(), c.alerts) << c.what;
    }
}

// Cake's 50 pieces sit in a draft, a cancelled and a delivery order, so letting one of them in
// would lift Cake above Tea. Tea gathers 2 + 3 - 1 = 4 pieces and 2 × 1.5 + 3 × 2 - 1 × 2 = 7.
TEST_F(DashboardState, TopListsGatherTheLinesOfPaidOrdersAndBillsNotCancelled)
{
    const auto orderLine = [](const char* name, double qty, double price) {
        return Json{{"product_name", name}, {"qty", qty}, {"price_unit", price}};
    };
    // Bill lines keep their quantity under "quantity", order lines under "qty", so the two helpers
    // cannot be swapped.
    const auto billLine = [](const char* name, double qty, double price) {
        return Json{{"product_name", name}, {"quantity", qty}, {"price_unit", price}};
    };
    store.writeTable(
        "pos_orders",
        {Json{
             {"id", 1}, {"state", "paid"}, {"lines", Json::array({orderLine("Tea", 2, 1.5), orderLine("Cake", 1, 4)})}},
         Json{{"id", 2}, {"state", "done"}, {"lines", Json::array({orderLine("Tea", 3, 2), orderLine("Tea", -1, 2)})}},
         Json{{"id", 3}, {"state", "draft"}, {"lines", Json::array({orderLine("Cake", 50, 4)})}},
         Json{{"id", 4}, {"state", "cancelled"}, {"lines", Json::array({orderLine("Cake", 50, 4)})}},
         Json{{"id", 5}, {"state", "for_delivery"}, {"lines", Json::array({orderLine("Cake", 50, 4)})}}});
    store.writeTable("purchase_orders",
                     {Json{{"id", 1}, {"state", "received"}, {"lines", Json::array({billLine("Flour", 10, 0.5)})}},
                      Json{{"id", 2}, {"state", "draft"}, {"lines", Json::array({billLine("Sugar", 4, 1)})}},
                      Json{{"id", 3}, {"state", "cancel"}, {"lines", Json::array({billLine("Sugar", 40, 1)})}}});

    struct Case {
        const char* what;
        std::function<std::vector<InventoryDashboardState::TopEntry>()> read;
        std::vector<QString> names;
        std::vector<double> qty;
        std::vector<double> amounts;
    };
    const std::vector<Case> cases{
        {"the same names gathered, draft, cancelled and delivery orders out; revenue is qty × price",
         [&] { return dashboard.topSelling(); },
         {"Tea", "Cake"},
         {4, 1},
         {7, 4}},
        {"cancelled bills out, draft bills in",
         [&] { return dashboard.topPurchased(); },
         {"Flour", "Sugar"},
         {10, 4},
         {5, 4}},
    };
    for (const Case& c : cases) {
        std::vector<QString> names;
        std::vector<double> qty;
        std::vector<double> amounts;
        for (const auto& entry : c.read()) {
            names.push_back(entry.name);
            qty.push_back(entry.qty);
            amounts.push_back(entry.amount);
        }
        EXPECT_EQ(names, c.names) << c.what;
        // Exact comparison of doubles works because the prices used, such as 1.5 and 0.5, and
        // their products have exact binary forms.
        EXPECT_EQ(qty, c.qty) << c.what;
        EXPECT_EQ(amounts, c.amounts) << c.what;
    }

    // Kept while the table's write count stays put: a change behind the
    // store's back shows only after the next write through it.
    store.withDatabase([](AppDatabase& db) { db.sql().execute("DELETE FROM pos_orders WHERE id = 1"); });
    EXPECT_EQ(dashboard.topSelling().front().qty, 4);
    // Order 6 has no lines, so it adds nothing to the sums; its one effect is the write that makes
    // the list be read again.
    store.appendRecords("pos_orders", {Json{{"id", 6}, {"state", "paid"}}});
    EXPECT_EQ(dashboard.topSelling().front().qty, 2) << "Tea's 3 - 1 of order 2";
}

}  // namespace
