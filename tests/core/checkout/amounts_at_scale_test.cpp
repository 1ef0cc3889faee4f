/*
 * Follows amounts from a single line through order totals, refunds, tenders and the receipt to the
 * booked entry, at different numbers of decimals. The number of decimals is shared state:
 * MoneyScale::branch() reads it from the settings of the test graph that is alive. Each test
 * therefore creates its till before it computes anything and keeps it until the last check. Calls
 * that take a MoneyScale of their own must give the same results.
 */
#include "completion_fixture.h"
#include "core/checkout/checkout_payment.h"
#include "core/checkout/checkout_sale.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_lines.h"
#include "core/common/money.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <memory>

// Line amounts, order totals, tenders and refunds are rounded to the
// smallest unit of the branch's currency: the decimals the server's currency
// has, which the settings hold.

namespace {

// A till whose branch currency has the decimals given.
std::unique_ptr<TestGraph<SettingsServices>> tillWithDecimals(int decimals)
{
    // The caller has to hold on to the returned graph. Once it is destroyed the branch scale is
    // back at two decimals, so the till variables below are needed even where nothing reads them.
    auto graph = std::make_unique<TestGraph<SettingsServices>>();
    graph->settings.setServerCurrency(QStringLiteral("XDD"), QStringLiteral("XD"), QStringLiteral("after"), decimals);
    return graph;
}

// The amounts are computed here, at the branch scale of this moment, so a till with the wanted
// decimals must already exist.
PosOrderLine scaledLine(bool taxIncluded, double price, double qty, double rate, double discount = 0,
                        const QString& discountType = QStringLiteral("percent"))
{
    PosOrderLine line;
    line.id = 7;
    line.productId = 1;
    line.productName = QStringLiteral("Dates");
    line.qty = qty;
    line.priceUnit = price;
    line.taxRate = rate;
    line.taxIncluded = taxIncluded;
    line.discount = discount;
    line.discountType = discountType;
    const LineAmounts amounts = LineTax::forLine(taxIncluded, price, qty, rate, discount, discountType);
    line.priceSubtotal = amounts.excl;
    line.priceSubtotalIncl = amounts.incl;
    return line;
}

struct ScaledLineCase {
    const char* what;
    int decimals;
    bool taxIncluded;
    double price;
    double qty;
    double rate;
    double discount;
    const char* discountType;
    double excl;
    double incl;
};

// Tax is taken on the rounded subtotal: with whole units 3.702 becomes 4, and 4 with 15 percent is
// 4.6, so 5; the unrounded 4.2573 would have given 4. An amount discount counts once for the line,
// not per piece: 2 × 2.345 - 0.125 = 4.565. On a refund line it takes the sign of the quantity, so
// the amounts mirror the sale's. Halves go away from zero, as -12.5 to -13 shows.
const ScaledLineCase kScaledLineCases[] = {
    {"tax on top", 2, false, 1.234, 3, 15, 0, "percent", 3.70, 4.26},
    {"tax on top", 3, false, 1.234, 3, 15, 0, "percent", 3.702, 4.257},
    {"tax included", 2, true, 1.234, 3, 15, 0, "percent", 3.22, 3.70},
    {"tax included", 3, true, 1.234, 3, 15, 0, "percent", 3.219, 3.702},
    {"tax on top, percent discount", 2, false, 2.345, 2, 5, 10, "percent", 4.22, 4.43},
    {"tax on top, percent discount", 3, false, 2.345, 2, 5, 10, "percent", 4.221, 4.432},
    {"tax included, amount discount", 2, true, 2.345, 2, 5, 0.125, "amount", 4.35, 4.57},
    {"tax included, amount discount", 3, true, 2.345, 2, 5, 0.125, "amount", 4.348, 4.565},
    {"refund line, amount discount", 2, true, 2.345, -2, 5, 0.125, "amount", -4.35, -4.57},
    {"refund line, amount discount", 3, true, 2.345, -2, 5, 0.125, "amount", -4.348, -4.565},
    {"untaxed, a hair below the half", 2, false, 0.3335, 1, 0, 0, "percent", 0.33, 0.33},
    {"untaxed, a hair below the half", 3, false, 0.3335, 1, 0, 0, "percent", 0.334, 0.334},
    {"whole units", 0, false, 1.234, 3, 15, 0, "percent", 4, 5},
    {"whole units, half away from zero", 0, false, 12.5, -1, 0, 0, "percent", -13, -13},
};

}  // namespace

TEST(AmountsAtScale, LineAmountsAreRoundedToTheBranchCurrencysUnit)
{
    for (const ScaledLineCase& c : kScaledLineCases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.decimals);
        const auto till = tillWithDecimals(c.decimals);
        ASSERT_EQ(MoneyScale::branch().decimals, c.decimals);
        const LineAmounts amounts =
            LineTax::forLine(c.taxIncluded, c.price, c.qty, c.rate, c.discount, QString::fromLatin1(c.discountType));
        // Compared exactly, so rounding has to return the very double that the written decimal
        // stands for, with no remainder left over.
        EXPECT_EQ(amounts.excl, c.excl);
        EXPECT_EQ(amounts.incl, c.incl);
        // The same with the scale given.
        const LineAmounts given = LineTax::forLine(c.taxIncluded, c.price, c.qty, c.rate, c.discount,
                                                   QString::fromLatin1(c.discountType), MoneyScale{c.decimals});
        EXPECT_EQ(given.excl, c.excl);
        EXPECT_EQ(given.incl, c.incl);
    }
    // Without a currency format the amounts have two decimals.
    EXPECT_EQ(MoneyScale::branch().decimals, 2);
    // The last row ran at no decimals, so getting 4.26 here also shows that a till leaves nothing
    // behind when it is destroyed.
    EXPECT_EQ(LineTax::forLine(false, 1.234, 3, 15).incl, 4.26);
}

TEST(AmountsAtScale, OrderTotalsAddTheLinesAndRoundOnce)
{
    struct Case {
        int decimals;
        double subtotal;
        double tax;
        double total;
    };
    // The first four lines of the line table.
    const Case cases[] = {
        {2, 3.70 + 3.22 + 4.22 + 4.35, 0.56 + 0.48 + 0.21 + 0.22, 16.96},
        {3, 15.490, 0.555 + 0.483 + 0.211 + 0.217, 16.956},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        const auto till = tillWithDecimals(c.decimals);
        const std::vector<PosOrderLine> lines{scaledLine(false, 1.234, 3, 15), scaledLine(true, 1.234, 3, 15),
                                              scaledLine(false, 2.345, 2, 5, 10),
                                              scaledLine(true, 2.345, 2, 5, 0.125, "amount")};
        const OrderTotals totals = PosOrderService::calculateOrderTotals(lines);
        // Adding the written amounts can leave a binary remainder, so the expected sum is rounded
        // as well. The total is compared as written: 4.26 + 3.70 + 4.43 + 4.57 = 16.96.
        EXPECT_EQ(totals.subtotal, Money::round(c.subtotal, MoneyScale{c.decimals}));
        EXPECT_EQ(totals.tax, Money::round(c.tax, MoneyScale{c.decimals}));
        EXPECT_EQ(totals.total, c.total);
        EXPECT_EQ(PosOrderService::calculateOrderTotals(lines, MoneyScale{c.decimals}).total, c.total);
    }
}

// Each amount is the returned share of what the sold line stored, with the sign turned. One of
// three pieces at two decimals gives 3.70 / 3 = 1.233, so -1.23, and 0.56 / 3 = 0.187 of tax, so
// -0.19, which together make the -1.42 that a third of 4.26 is.
TEST(AmountsAtScale, APartialRefundOfALineReturnsItsShareRoundedInTheTotals)
{
    struct Case {
        int decimals;
        double returned;
        double subtotal;
        double tax;
        double total;
    };
    // 3 × 1.234 with 15 percent on top: 3.702 and 4.257 at three decimals, 3.70 and 4.26 at two.
    const Case cases[] = {
        {2, 1, -1.23, -0.19, -1.42},
        {2, 2, -2.47, -0.37, -2.84},
        {3, 1, -1.234, -0.185, -1.419},
        {3, 2, -2.468, -0.370, -2.838},
    };
    PosOrder sale;
    sale.name = QStringLiteral("3f2a-20260302-0001");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.returned << " at " << c.decimals);
        const auto till = tillWithDecimals(c.decimals);
        const PosOrderLine sold = scaledLine(false, 1.234, 3, 15);
        // The returned quantity is passed as a positive number; the refund line makes it negative.
        const PosOrderLine back = RefundLines::refundLine(sale, sold, c.returned, QDateTime());
        const OrderTotals totals = PosOrderService::calculateOrderTotals({back});
        EXPECT_EQ(totals.subtotal, c.subtotal);
        EXPECT_EQ(totals.tax, c.tax);
        EXPECT_EQ(totals.total, c.total);
    }
}

TEST(AmountsAtScale, ATenderReachesTheAmountDueWithinHalfAUnit)
{
    struct Case {
        int decimals;
        double total;
        const char* tendered;
        bool accepted;
    };
    // The shortfall is measured against half a unit: 4.256 lacks 0.004 of 4.26 and passes at two
    // decimals, while 4.256 lacks 0.001 of 4.257 and fails at three. Without decimals 4.6 of 5
    // lacks 0.4 and passes.
    const Case cases[] = {
        {2, 4.26, "4.256", true},   {2, 4.26, "4.25", false},  {2, 4.26, "4.26", true}, {3, 4.257, "4.2566", true},
        {3, 4.257, "4.256", false}, {3, 4.257, "4.257", true}, {0, 5, "4.6", true},     {0, 5, "4.4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tendered << " of " << c.total << " at " << c.decimals);
        const auto till = tillWithDecimals(c.decimals);
        // No scale is given, so the payment takes the branch's, which is why the till comes first.
        CheckoutPayment payment(c.total, false);
        payment.setMethods(
            {PaymentMethod::fromMap(Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}})});
        payment.setAmountText(QString::fromLatin1(c.tendered));
        EXPECT_EQ(payment.check(true) == CheckoutPayment::Refusal::none, c.accepted);
        EXPECT_EQ(payment.scale().decimals, c.decimals);
    }
}

TEST(AmountsAtScale, TheReceiptsSubtotalBeforeTaxHasTheCurrencysDecimals)
{
    for (const int decimals : {2, 3}) {
        const auto till = tillWithDecimals(decimals);
        // The total is not set here, so the amount has to come from the cart items, whose
        // subtotals include the tax: 4.257 - 0.555 = 3.702.
        CheckoutSale sale;
        PosOrder order;
        order.amountTax = decimals == 3 ? 0.555 : 0.56;
        sale.currentOrder = order;
        sale.cartItems = {Json{{"subtotal", decimals == 3 ? 4.257 : 4.26}}};
        EXPECT_EQ(sale.subtotalBeforeTax(), decimals == 3 ? 3.702 : 3.70);
    }
}

class SaleAtScaleTest : public CompletionFixtureOf<SettingsServices> {};

TEST_F(SaleAtScaleTest, ACompletedSaleBooksItsTaxAndTenderToTheUnit)
{
    // This has to come before the draft, whose amounts are already expected with three decimals.
    graph.settings.setServerCurrency(QStringLiteral("KWD"), QStringLiteral("KD"), QStringLiteral("after"), 3);
    // 3 × 1.234 with 15 percent on top: 3.702 and 0.555 of tax.
    PosOrder o = storedDraft({line(kWrap, "Falafel wrap", 3, 1.234)});
    EXPECT_EQ(o.amountTotal, 4.257);
    EXPECT_EQ(o.amountTax, 0.555);
    // Storing the order as paid is what writes the ledger entry and the payment read back below.
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 4.257)})));

    const auto sale = entries.getEntriesByReference(*o.id);
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_NEAR(sale[0].totalDebit(), 4.257, 1e-9);
    EXPECT_TRUE(sale[0].isBalanced());
    // The tax may be spread over several entry lines, so the credits on its account are added up.
    // Such sums are compared with a tolerance, unlike the stored payment.
    double tax = 0;
    for (const auto& entryLine : sale[0].lines) {
        if (entryLine.accountCode == "2200") tax += entryLine.credit;
    }
    EXPECT_NEAR(tax, 0.555, 1e-9);
    const auto paidWith = paymentsOf(*o.id);
    ASSERT_EQ(paidWith.size(), 1u);
    EXPECT_EQ(paidWith[0].amount, 4.257);
    EXPECT_FALSE(log.contains("Payment lines for"));
}
