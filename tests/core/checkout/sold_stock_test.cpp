#include "core/checkout/sold_stock.h"
#include "completion_fixture.h"
#include "core/checkout/sale_stock_updates.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class SoldStockTest : public CompletionFixture {};

PosOrderLine sold(long long product, double qty)
{
    PosOrderLine l;
    l.productId = product;
    l.productName = QStringLiteral("P%1").arg(product);
    l.qty = qty;
    return l;
}

}  // namespace

TEST_F(SoldStockTest, LinesOfOneProductAreSummedAndRefundsCountNegative)
{
    const auto quantities = SoldStock::soldQuantities({sold(1, 2), sold(1, 3), sold(4, -1)});
    EXPECT_EQ(quantities, (std::map<long long, double>{{1, 5}, {4, -1}}));
}

TEST_F(SoldStockTest, TheLoweredFiguresAreMergedInOneUnit)
{
    store.mergeRecord("products", kWrap, Json{{"qty_available", 10}, {"list_price", 12.5}});
    SoldStock::writeQuantities(store, {{kWrap, 5.0}, {kShirt, -1.0}, {999, 3.0}});
    const Json wrap = *store.findRecord("products", kWrap);
    EXPECT_EQ(wrap["qty_available"], 5.0);
    EXPECT_EQ(wrap["list_price"], 12.5);  // only the one key changes
    EXPECT_EQ(wrap["name"], "Falafel wrap");
    EXPECT_EQ((*store.findRecord("products", kShirt))["qty_available"], -1.0);
    EXPECT_FALSE(store.findRecord("products", 999));

    // A failing write leaves every row as it was.
    failWrites("products", "1", "UPDATE");
    EXPECT_ANY_THROW(SoldStock::writeQuantities(store, {{kWrap, 1.0}, {kShirt, 1.0}}));
    healWrites("products");
    EXPECT_EQ((*store.findRecord("products", kWrap))["qty_available"], 5.0);
    EXPECT_EQ((*store.findRecord("products", kShirt))["qty_available"], -1.0);
}

TEST_F(SoldStockTest, TheRebuildAfterTheWriteHasTheLastWord)
{
    // Two wraps sold through a completed order: the moves say -2.
    const PosOrder order = storedDraft({line(kWrap, "Falafel wrap", 2, 10)});
    ASSERT_TRUE(orders.updateOrder(*order.id, paid(order, {tender("Cash", 23)})));
    SaleStockUpdates updates(store, moves);
    QSignalSpy rebuilt(&updates, &SaleStockUpdates::rebuilt);
    // A lowered figure that disagrees with the moves, and several requests at once.
    updates.afterSale({{kWrap, 40.0}}, *order.id);
    updates.rebuild();
    updates.rebuild();
    ASSERT_TRUE(updates.waitForIdle(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt.size() >= 2; }, 5000));
    // The sale's recompute, then the rebuilds: requests that waited together made one run.
    EXPECT_LE(rebuilt.size(), 3);
    EXPECT_TRUE(rebuilt[0][0].toBool());
    EXPECT_EQ((*store.findRecord("products", kWrap))["qty_available"].get<double>(), -2.0);
}

// After a sale only what it moved is recomputed, by the rule of the full
// rebuild: a template from all the moves with its id (its variants' moves
// included), a variant from its own, a template whose stock comes from the
// cloud from its working figure. A product the sale did not touch keeps
// even a quantity the rebuild would correct.
TEST_F(SoldStockTest, AfterASaleOnlyWhatItMovedIsRecomputedAsTheRebuildWould)
{
    constexpr long long kCola = 7;
    constexpr long long kTea = 8;
    store.appendRecords("products", {Json{{"id", kCola}, {"name", "Cola"}, {"type", "consu"}, {"uom_id", piece}},
                                     Json{{"id", kTea}, {"name", "Tea"}, {"type", "consu"}, {"qty_available", 99.0}}});
    store.writeTable("product_stock",
                     {Json{{"id", 1}, {"product_id", kCola}, {"qty", 30.0}, {"synced_at", "2026-03-01T00:00:00Z"}}});
    ProductMoveService::MoveOptions large;
    large.variantId = kShirtLarge;
    moves.createMove("purchase", "Bill", kWrap, "Falafel wrap", 10);
    moves.createMove("purchase", "Bill", kShirt, "T-shirt (L)", 5, large);
    moves.createMove("purchase", "Bill", kShirt, "T-shirt", 2);

    const PosOrder order = storedDraft(
        {line(kWrap, "Falafel wrap", 2, 10), line(kShirtLarge, "T-shirt (L)", 1, 30), line(kCola, "Cola", 1, 5)});
    ASSERT_TRUE(orders.updateOrder(*order.id, paid(order, {tender("Cash", 63.25)})));
    SaleStockUpdates updates(store, moves);
    QSignalSpy rebuilt(&updates, &SaleStockUpdates::rebuilt);
    QSignalSpy recomputed(&updates, &SaleStockUpdates::recomputed);
    updates.afterSale({{kWrap, 40.0}}, *order.id);
    ASSERT_TRUE(updates.waitForIdle(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt.size() == 1; }, 5000));
    EXPECT_TRUE(rebuilt[0][0].toBool());
    // The till is handed the stored figures of what the sale moved.
    ASSERT_EQ(recomputed.size(), 1);
    const auto figures = recomputed[0][0].value<SoldStock::Figures>();
    EXPECT_EQ(figures.products, (SoldStock::Lowered{{kWrap, 8.0}, {kShirt, 6.0}, {kCola, 29.0}}));
    EXPECT_EQ(figures.variants, (SoldStock::Lowered{{kShirtLarge, 4.0}}));

    const auto qty = [&](const char* table, long long id) {
        return store.findRecord(table, id)->value("qty_available", Json(0.0)).get<double>();
    };
    EXPECT_DOUBLE_EQ(qty("products", kWrap), 8);
    EXPECT_DOUBLE_EQ(qty("products", kShirt), 6);  // 5 + 2 - 1, the variant's moves with the template's
    EXPECT_DOUBLE_EQ(qty("product_variants", kShirtLarge), 4);
    EXPECT_DOUBLE_EQ(qty("products", kCola), 29);  // the cloud's 30 less the sale it has not seen
    EXPECT_DOUBLE_EQ(qty("products", kTea), 99);

    // The full rebuild agrees on everything the sale moved: it corrects the tea alone.
    const auto result = moves.recomputeProductQuantities();
    EXPECT_EQ(result.productsUpdated, 1);
    EXPECT_EQ(result.variantsUpdated, 0);
    EXPECT_DOUBLE_EQ(qty("products", kTea), 0);
}
