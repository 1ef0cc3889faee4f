/*
 * Follows RefundPicker from a list of orders to finished refund lines: orders are shown and
 * narrowed by search or day, one is chosen together with the quantities already refunded per line
 * id, amounts to return are set line by line, and refundLines turns them into negative order
 * lines. The helpers below build the orders in memory, so ids and totals are known in advance. A
 * quantity can be set only after choose, which also resets the ones set before.
 */
#include "core/checkout/refund_picker.h"

#include <gtest/gtest.h>

namespace {

using Change = RefundPicker::Change;

PosOrderLine sold(long long id, const QString& product, double qty)
{
    PosOrderLine line;
    line.id = id;
    line.productName = product;
    line.qty = qty;
    line.priceUnit = 10;
    line.priceSubtotal = 10 * qty;
    line.priceSubtotalIncl = 10 * qty;
    return line;
}

// Line ids follow from the order id, so the tests can name them in the refunded quantities: order
// 4 gets Tea as 41, Cake as 42 and Juice as 43. The total is taken as given and need not match the
// lines.
PosOrder order(long long id, const QString& name, double total, const QDate& day,
               std::optional<QString> partner = std::nullopt)
{
    PosOrder o;
    o.id = id;
    o.name = name;
    o.amountTotal = total;
    o.dateOrder = QDateTime(day, QTime(10, 0));
    o.partnerName = std::move(partner);
    o.lines = {sold(id * 10 + 1, "Tea", 3), sold(id * 10 + 2, "Cake", 1), sold(id * 10 + 3, "Juice", 2)};
    return o;
}

std::vector<QString> names(const std::vector<PosOrder>& orders)
{
    std::vector<QString> out;
    for (const PosOrder& o : orders) out.push_back(o.name);
    return out;
}

const QDate kMonday(2026, 3, 2);
const QDate kTuesday(2026, 3, 3);

}  // namespace

TEST(RefundPicker, ShowsTheOrdersTheSearchAndTheDayLetThrough)
{
    RefundPicker picker;
    picker.showPage({{order(3, "Order-3", 12.5, kTuesday, QStringLiteral("Omar Hassan")),
                      order(2, "Order-2", 20, kTuesday), order(1, "Order-1", 100, kMonday)},
                     1,
                     true});
    EXPECT_EQ(names(picker.shown()), (std::vector<QString>{"Order-3", "Order-2", "Order-1"}));
    EXPECT_TRUE(picker.canLoadOlder());

    // The terms cover the amount, the partner and the order name, the last two regardless of case.
    // 100.0 finds the total 100, which is the form decimalText gives it, and the empty term brings
    // all three orders back.
    const struct {
        const char* search;
        std::vector<QString> shown;
    } cases[] = {
        {"12.5", {"Order-3"}},  {"OMAR h", {"Order-3"}}, {"order-2", {"Order-2"}},
        {"100.0", {"Order-1"}}, {"nobody", {}},          {"", {"Order-3", "Order-2", "Order-1"}},
    };
    for (const auto& c : cases) {
        picker.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(names(picker.shown()), c.shown) << c.search;
    }

    // The older page joins the three orders already loaded, making four, and its false flag ends
    // the paging.
    picker.addOlder({{order(0, "Order-0", 5, kMonday)}, 0, false});
    EXPECT_EQ(picker.loaded().size(), 4u);
    EXPECT_FALSE(picker.canLoadOlder());

    // A picked day holds from the orders shown next on; no older page follows a day.
    picker.showPage({{order(3, "Order-3", 12.5, kTuesday)}, 3, true});
    picker.setDay(kMonday);
    EXPECT_EQ(picker.day(), kMonday);
    EXPECT_FALSE(picker.canLoadOlder());
    // The Tuesday order handed over with the picked Monday is still kept out of shown.
    picker.showDay({order(1, "Order-1", 100, kMonday), order(5, "Order-5", 5, kTuesday)});
    EXPECT_EQ(names(picker.shown()), (std::vector<QString>{"Order-1"}));
    EXPECT_FALSE(picker.hasOlderOrders());
}

TEST(RefundPicker, QuantitiesStayWithinWhatRemainsOfRefundableLines)
{
    RefundPicker picker;
    EXPECT_EQ(picker.setQuantity(0, 1), Change::ignored);
    PosOrder sale = order(4, "Order-4", 60, kMonday);
    sale.lines[1].qty = -1;  // a line that itself took goods back
    // Refunded quantities are keyed by line id. Tea has 3 - 1 = 2 left, while Juice has 2 - 2 = 0
    // and so cannot be refunded.
    picker.choose(sale, {{41, 1.0}, {43, 2.0}});
    ASSERT_EQ(picker.lineCount(), 3);
    EXPECT_TRUE(picker.isChosen(sale));
    EXPECT_FALSE(picker.isChosen(order(5, "Order-5", 5, kMonday)));

    const RefundPicker::Line tea = picker.line(0);
    EXPECT_TRUE(tea.refundable);
    EXPECT_DOUBLE_EQ(tea.remaining, 2);
    EXPECT_DOUBLE_EQ(tea.alreadyRefunded, 1);
    EXPECT_FALSE(picker.line(1).refundable);
    EXPECT_FALSE(picker.line(2).refundable);  // refunded in full

    EXPECT_EQ(picker.setQuantity(0, 2), Change::set);
    EXPECT_TRUE(picker.line(0).chosen());
    // A refused quantity leaves the earlier one in place: after 2.5 and then -1, Tea still stands
    // at 2. Index 3 lies one past the last line and is ignored.
    EXPECT_EQ(picker.setQuantity(0, 2.5), Change::tooMuch);
    EXPECT_EQ(picker.setQuantity(0, -1), Change::ignored);
    EXPECT_EQ(picker.setQuantity(2, 1), Change::ignored);
    EXPECT_EQ(picker.setQuantity(3, 1), Change::ignored);
    EXPECT_DOUBLE_EQ(picker.quantity(0), 2);
    EXPECT_DOUBLE_EQ(picker.quantity(2), 0);

    // Choosing the order again starts its quantities afresh.
    picker.choose(sale, {});
    EXPECT_DOUBLE_EQ(picker.quantity(0), 0);
    EXPECT_TRUE(picker.line(2).refundable);
}

TEST(RefundPicker, APartOfALineAfterTwoPartialRefunds)
{
    struct Case {
        double qty;
        double subtotal;  // two or three decimals
        std::pair<double, double> refunded;
        double picked;
        Change change;
        double refundSubtotal;  // of the refund line, when set
    };
    // Returning 0.1 of 0.3 sold for 1.725 gives 1.725 * 0.1 / 0.3 = 0.575, and 1 of 3 sold for
    // 10.005 gives 3.335. Rounding to two decimals would break both rows.
    const Case cases[] = {
        {3, 30, {1, 1.5}, 0.5, Change::set, -5},
        {3, 30, {1, 1.5}, 0.6, Change::tooMuch, 0},
        // What remains in binary is a hair below what remains as written.
        {0.3, 3, {0.05, 0.05}, 0.2, Change::set, -2},
        {0.3, 3, {0.05, 0.05}, 0.201, Change::tooMuch, 0},
        {0.3, 1.725, {0.1, 0.1}, 0.1, Change::set, -0.575},
        {3, 10.005, {0.5, 0.5}, 1, Change::set, -3.335},
        {3, 10.005, {0.5, 0.5}, 2, Change::set, -6.67},
        {3, 10.005, {0.5, 0.5}, 2.001, Change::tooMuch, 0},
    };
    const QDateTime now(kTuesday, QTime(9, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picked << " of " << c.qty << " at " << c.subtotal);
        PosOrder sale = order(4, "Order-4", c.subtotal, kMonday);
        sale.lines = {sold(41, "Tea", c.qty)};
        // The helper prices each unit at 10, so both subtotals are replaced by the case's own
        // amount.
        sale.lines[0].priceSubtotal = sale.lines[0].priceSubtotalIncl = c.subtotal;
        RefundPicker picker;
        picker.choose(sale, {{41, c.refunded.first + c.refunded.second}});
        ASSERT_TRUE(picker.line(0).refundable);
        EXPECT_EQ(picker.setQuantity(0, c.picked), c.change);
        const std::vector<PosOrderLine> lines = picker.refundLines(now);
        // A refused quantity leaves nothing picked and so yields no line.
        ASSERT_EQ(lines.size(), c.change == Change::set ? 1u : 0u);
        if (lines.empty()) continue;
        EXPECT_DOUBLE_EQ(lines[0].qty, -c.picked);
        // The refund's amounts are the sold line's share, as the sale stored them.
        EXPECT_NEAR(lines[0].priceSubtotal, c.refundSubtotal, 1e-9);
        EXPECT_NEAR(lines[0].priceSubtotalIncl, c.refundSubtotal, 1e-9);
    }
}

TEST(RefundPicker, HandsBackRefundLinesOfThePickedQuantitiesInLineOrder)
{
    RefundPicker picker;
    const QDateTime now(kTuesday, QTime(9, 30));
    EXPECT_TRUE(picker.refundLines(now).empty());
    picker.choose(order(4, "Order-4", 60, kMonday), {});
    EXPECT_TRUE(picker.refundLines(now).empty());
    // Juice is picked before Tea, yet Tea comes first in the result, since the lines follow the
    // order and not the picking. Cake has no quantity and gives no line.
    ASSERT_EQ(picker.setQuantity(2, 1), Change::set);
    ASSERT_EQ(picker.setQuantity(0, 1.5), Change::set);

    const std::vector<PosOrderLine> lines = picker.refundLines(now);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].productName, "Tea");
    EXPECT_DOUBLE_EQ(lines[0].qty, -1.5);
    EXPECT_EQ(lines[0].refundedOrderLineId, 41);
    EXPECT_EQ(lines[1].productName, "Juice");
    EXPECT_DOUBLE_EQ(lines[1].qty, -1);
    EXPECT_EQ(lines[1].note, "Refund from Order-4");
}

TEST(RefundPicker, ReadsATypedQuantityAndWritesPlainDecimals)
{
    // A comma counts as the decimal point and surrounding spaces are dropped. Text without a
    // number gives nullopt, which keeps it apart from a typed zero.
    const struct {
        const char* typed;
        std::optional<double> quantity;
    } cases[] = {
        {"0,5", 0.5}, {" 2 ", 2.0}, {"1.25", 1.25}, {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefundPicker::parseQuantity(QString::fromUtf8(c.typed)), c.quantity) << c.typed;
    EXPECT_EQ(RefundPicker::decimalText(100), "100.0");
    EXPECT_EQ(RefundPicker::decimalText(12.5), "12.5");
}
