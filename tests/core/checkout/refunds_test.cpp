/*
 * Tests refunds against stored orders: how a refund line is derived from a sold one, how much of a
 * sale is still open to refund, and how completed orders are listed for picking. The fixture
 * writes sales and refund drafts through orders, and RefundRemainderCheck and RefundableOrders
 * then work on the same store and service. A draft reserves nothing, so the remainder is settled
 * when a refund is completed, and the results depend on the states the orders were stored with.
 */
#include "completion_fixture.h"
#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refund_remainder_check.h"
#include "core/checkout/refundable_orders.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

// The base is built before these members, so now, store and orders are ready when the initialisers
// use them.
struct RefundsTest : CompletionFixture {
    const QDateTime kNow = now;
    RefundableOrders refundable{store, orders};
    RefundRemainderCheck remainder{store, orders};

    // The unit price is derived from the subtotal, so qty must not be zero: 40 for 4 gives 10. Tax
    // rate and discount are only recorded on the line and do not alter the two amounts passed in.
    PosOrderLine sold(const QString& product, double qty, double subtotal, double incl)
    {
        PosOrderLine l;
        l.productId = kWrap;
        l.uomId = piece;
        l.productName = product;
        l.qty = qty;
        l.priceUnit = subtotal / qty;
        l.priceSubtotal = subtotal;
        l.priceSubtotalIncl = incl;
        l.taxRate = 15;
        l.discount = 10;
        l.uomName = QStringLiteral("Piece");
        return l;
    }

    long long store_order(const QString& name, const QString& state, std::vector<PosOrderLine> lines,
                          std::optional<QDateTime> at = std::nullopt)
    {
        const QDateTime date = at.value_or(now);
        PosOrder o;
        o.name = name;
        o.sessionId = 1;
        o.dateOrder = date;
        o.state = state;
        o.lines = std::move(lines);
        const auto totals = PosOrderService::calculateOrderTotals(o.lines);
        o.amountTotal = totals.total;
        o.amountTax = totals.tax;
        return orders.createOrder(o);
    }

    // A draft holding a refund of quantity of the sold order's first line.
    long long refundDraft(long long soldId, double quantity, const QString& state = "draft")
    {
        // The sale must exist and have a line, as neither is checked here. Nor is quantity held to
        // what remains, which lets tests store refunds that ask for too much, such as 5 of 2.
        const PosOrder soldOrder = *orders.getOrderById(soldId);
        PosOrder draft;
        draft.name = QStringLiteral("R-%1").arg(++refunds);
        draft.sessionId = 1;
        draft.dateOrder = kNow;
        draft.state = state;
        draft.lines = {RefundLines::refundLine(soldOrder, soldOrder.lines[0], quantity, kNow)};
        const auto totals = PosOrderService::calculateOrderTotals(draft.lines);
        draft.amountTotal = totals.total;
        draft.amountTax = totals.tax;
        return orders.createOrder(draft);
    }

    int refunds = 0;
};

}  // namespace

TEST_F(RefundsTest, ARefundLineReturnsItsShareOfTheSoldLine)
{
    const long long id = store_order("Sale-1", "paid", {sold("Tea", 4, 40, 46)});
    const PosOrder o = *orders.getOrderById(id);
    const PosOrderLine r = RefundLines::refundLine(o, o.lines[0], 2, kNow);
    EXPECT_FALSE(r.id);
    EXPECT_FALSE(r.orderId);
    // Returning 2 of 4 takes half of each amount: 40 becomes -20 and 46 becomes -23. The minus
    // sits on quantity and amounts, while the unit price stays 10.
    EXPECT_DOUBLE_EQ(r.qty, -2);
    EXPECT_DOUBLE_EQ(r.priceSubtotal, -20);
    EXPECT_DOUBLE_EQ(r.priceSubtotalIncl, -23);
    EXPECT_DOUBLE_EQ(r.priceUnit, 10);
    EXPECT_DOUBLE_EQ(r.discount, 10);
    EXPECT_EQ(r.uomName, "Piece");
    EXPECT_EQ(r.note, "Refund from Sale-1");
    EXPECT_EQ(r.refundedOrderLineId, o.lines[0].id);
    EXPECT_FALSE(r.minPrice);
    EXPECT_EQ(r.productId, o.lines[0].productId);
    EXPECT_FALSE(r.variantId);

    // A variant's line returns the same variant of the same template.
    PosOrderLine medium = sold("T-Shirt Medium", 1, 40, 40);
    medium.productId = 3;
    medium.variantId = 2;
    const long long shirt = store_order("Sale-2", "paid", {medium});
    const PosOrder s = *orders.getOrderById(shirt);
    const PosOrderLine back = RefundLines::refundLine(s, s.lines[0], 1, kNow);
    EXPECT_EQ(back.productId, 3);
    EXPECT_EQ(back.variantId, 2);
}

TEST_F(RefundsTest, QuantitiesAreWrittenWithoutTrailingZeros)
{
    EXPECT_EQ(RefundLines::quantityText(2.5), "2.5");
    EXPECT_EQ(RefundLines::quantityText(3), "3");
    EXPECT_EQ(RefundLines::quantityText(0), "0");
    EXPECT_EQ(RefundLines::quantityText(0.125), "0.125");
    // Three decimals are the limit, so 1.2346 rounds to 1.235. The refusal message below keeps its
    // trailing zeros.
    EXPECT_EQ(RefundLines::quantityText(1.2346), "1.235");
    EXPECT_EQ(RefundLines::tooMuchMessage(2), "Cannot refund more than remaining quantity (2.000)");
}

TEST_F(RefundsTest, OnlyCompletedRefundsLowerWhatRemains)
{
    const long long id = store_order("Sale-1", "paid", {sold("Tea", 3, 30, 30)});
    refundDraft(id, 1, "paid");
    refundDraft(id, 1, "draft");
    const PosOrder o = *orders.getOrderById(id);
    const auto refunded = orders.getRefundedQuantities(id);
    EXPECT_DOUBLE_EQ(RefundLines::alreadyRefunded(o.lines[0], refunded), 1);
    EXPECT_DOUBLE_EQ(RefundLines::remaining(o.lines[0], refunded), 2);
    EXPECT_TRUE(RefundLines::isRefundable(o.lines[0], refunded));
    // The done refund brings the total to 1 + 2 = 3, all that was sold. The quantities are read
    // again because refunded still holds the earlier sum.
    refundDraft(id, 2, "done");
    EXPECT_FALSE(RefundLines::isRefundable(o.lines[0], orders.getRefundedQuantities(id)));
}

TEST_F(RefundsTest, TwoDraftsOfOneSaleCannotTogetherReturnMoreThanWasSold)
{
    const long long id = store_order("Sale-1", "paid", {sold("Tea", 2, 20, 20)});
    // Both drafts were picked while nothing was refunded yet.
    const long long first = refundDraft(id, 2);
    const long long second = refundDraft(id, 1);

    PosOrder paying = *orders.getOrderById(first);
    // The order's own id goes along so that its quantity is not counted as refunded by another
    // order.
    EXPECT_NO_THROW(remainder.check(paying, first));
    paying.state = QStringLiteral("paid");
    ASSERT_TRUE(orders.updateOrder(first, paying));
    // Checking the paid refund again does not count it twice.
    EXPECT_NO_THROW(remainder.check(*orders.getOrderById(first), first));

    try {
        // The first refund took both pieces, so this one asks for 1 with 0 left.
        remainder.check(*orders.getOrderById(second), second);
        FAIL() << "the second refund passed";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Cannot refund more than remaining quantity of Tea (0.000)");
    }
}

TEST_F(RefundsTest, TheCompletionOfARefundHoldsItAgainstTheSale)
{
    const long long id = store_order("Sale-1", "paid", {sold("Tea", 2, 20, 20)});
    const long long first = refundDraft(id, 2);
    const long long second = refundDraft(id, 1);
    PosOrder paying = *orders.getOrderById(first);
    paying.state = QStringLiteral("paid");
    ASSERT_TRUE(orders.updateOrder(first, paying));
    PosOrder late = *orders.getOrderById(second);
    late.state = QStringLiteral("paid");
    // No call to remainder.check comes first: updateOrder itself refuses the step to paid, and the
    // stored order keeps its draft state.
    EXPECT_THROW(orders.updateOrder(second, late), PosError);
    EXPECT_EQ(orders.getOrderById(second)->state, "draft");
}

TEST_F(RefundsTest, ARefundWhoseSaleCannotBeFoundIsPassedOverWithAWarning)
{
    const long long id = store_order("Sale-1", "paid", {sold("Tea", 2, 20, 20)});
    PosOrder draft = *orders.getOrderById(refundDraft(id, 5));
    // Changing the note alone loses the sale, so the lookup depends on the order name written
    // there. A refund of 5 from a sale of 2 would be refused if the sale were found.
    draft.lines[0].note = QStringLiteral("Refund from Sale-404");
    EXPECT_NO_THROW(remainder.check(draft, draft.id));
    EXPECT_TRUE(log.contains("the sold line cannot be found"));
    // An order without refund lines passes untouched.
    EXPECT_NO_THROW(remainder.check(*orders.getOrderById(id), id));
}

TEST_F(RefundsTest, PagesWalkBackThroughCompletedOrders)
{
    // 130 orders: every third one a draft, the rest paid or done.
    for (int i = 1; i <= 130; ++i) {
        // Multiples of 3 up to 130 give 43 drafts. Each order is dated a minute after the one
        // before, so the newest is O-130.
        const QString state = i % 3 == 0 ? "draft" : (i % 2 == 0 ? "done" : "paid");
        store_order(QStringLiteral("O-%1").arg(i), state, {sold("Tea", 1, 10, 10)}, kNow.addSecs(i * 60));
    }
    std::vector<QString> names;
    long long before = 0;
    int pages = 0;
    for (;;) {
        // Zero starts at the newest order, and nextBeforeId carries the walk on to older ones. The
        // 87 orders come as 40, 40 and 7; a page is filled to 40 despite the drafts in between.
        const auto page = refundable.page(before, 40);
        ++pages;
        for (const auto& o : page.orders) {
            EXPECT_TRUE(RefundableOrders::isCompleted(o));
            names.push_back(o.name);
        }
        if (!page.more) break;
        EXPECT_EQ(page.orders.size(), 40u);
        before = page.nextBeforeId;
        ASSERT_LT(pages, 10);
    }
    ASSERT_EQ(names.size(), 87u);  // 130 less 43 drafts
    EXPECT_EQ(names.front(), "O-130");
    EXPECT_EQ(names.back(), "O-1");
    for (std::size_t i = 1; i < names.size(); ++i) {
        // The number is compared, since as text O-9 would sort above O-10. Strictly falling
        // numbers also rule out an order repeated across pages.
        EXPECT_GT(names[i - 1].mid(2).toInt(), names[i].mid(2).toInt());
    }
}

TEST_F(RefundsTest, ADayListsItsCompletedOrdersNewestFirst)
{
    store_order("Yesterday", "paid", {sold("Tea", 1, 10, 10)}, kNow.addDays(-1));
    // Both midnight and 23:59 belong to the day. Evening is stored after Morning but listed first.
    store_order("Morning", "paid", {sold("Tea", 1, 10, 10)}, QDateTime(kNow.date(), QTime(0, 0)));
    store_order("Evening", "done", {sold("Tea", 1, 10, 10)}, QDateTime(kNow.date(), QTime(23, 59)));
    store_order("Draft", "draft", {sold("Tea", 1, 10, 10)});
    std::vector<QString> names;
    for (const auto& o : refundable.ofDay(kNow.date())) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<QString>{"Evening", "Morning"}));
}
