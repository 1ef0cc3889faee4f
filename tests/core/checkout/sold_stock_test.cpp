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
    updates.afterSale({{kWrap, 40.0}});
    updates.rebuild();
    updates.rebuild();
    ASSERT_TRUE(updates.waitForIdle(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt.size() >= 1; }, 5000));
    EXPECT_LE(rebuilt.size(), 2);  // requests that waited together made one run
    EXPECT_TRUE(rebuilt[0][0].toBool());
    EXPECT_EQ((*store.findRecord("products", kWrap))["qty_available"].get<double>(), -2.0);
}
