/*
 * Stores orders and cash movements under a shift's id, through the fixture's order store and shift
 * service, and checks the sums that come back from sessions->figures(). The expected amounts
 * follow by hand from the stored tenders and lines, so a change to the fixture's storeOrder or
 * storeMovement can move them. Orders in states that bring no money are mixed in to pin down what
 * counts. The tender names need no store, because normalizePaymentMethod works on the text alone.
 */
#include "core/shifts/shift_figures.h"
#include "shifts_fixture.h"

#include <gtest/gtest.h>

namespace {

// The cancelled order and the empty draft bring total_orders to 4 but add no money: sales are 50,
// the refund is -20, and both the total and the cash come to 30.
TEST_F(ShiftsTest, StatisticsOfAShiftWithSalesRefundsAndACancelledDraft)
{
    const long long shift = sessions->createSession(newShift(0));
    storeOrder(shift, "paid", 50, {{"Cash", 50}});
    storeOrder(shift, "done", -20, {{"Cash", -20}});
    // The fixture gives a default line to other states but not to a draft, so this one has no
    // lines and draft_orders stays 0 below.
    storeOrder(shift, "draft", 0, {});
    storeOrder(shift, "cancelled", 15, {{"Cash", 15}});
    storeOrder(shift + 1, "paid", 999, {{"Cash", 999}});  // another shift's sale

    const Json stats = sessions->figures().getSessionOrderStatistics(shift);
    std::vector<std::string> keys;
    for (const auto& [key, value] : stats.items()) keys.push_back(key);
    // Compared as a list, so the order of the keys is tested too. It is not alphabetical and holds
    // only while Json keeps its keys as they were inserted.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"total_orders", "paid_orders", "draft_orders", "refund_orders", "refund_amount",
                                        "gross_sales", "total_amount", "total_cash", "total_card", "total_bank",
                                        "total_customer_account", "total_other", "total_cash_in", "total_cash_out"}));
    EXPECT_EQ(stats["total_orders"], 4);
    // Json compares 4 and 4.0 as equal, so the type of the number needs a check of its own.
    EXPECT_TRUE(stats["total_orders"].is_number_integer());
    EXPECT_EQ(stats["paid_orders"], 1);
    EXPECT_EQ(stats["refund_orders"], 1);
    EXPECT_EQ(stats["draft_orders"], 0);
    EXPECT_EQ(stats["gross_sales"], 50.0);
    EXPECT_EQ(stats["refund_amount"], -20.0);
    EXPECT_EQ(stats["total_amount"], 30.0);
    EXPECT_EQ(stats["total_cash"], 30.0);
    EXPECT_TRUE(stats["total_cash"].is_number_float());
}

TEST_F(ShiftsTest, StatisticsSumTendersByKindDraftsWithLinesAndMovements)
{
    const long long shift = sessions->createSession(newShift(0));
    // One tender of each kind, 40 + 25 + 20 + 10 + 5 = 100. The padded name shows that outer
    // spaces do not hide the kind.
    storeOrder(shift, "paid", 100,
               {{"  Visa  ", 40}, {"Customer Account", 25}, {"Bank Transfer", 20}, {"Voucher", 10}, {"نقد", 5}});
    // A draft that has a line does count in draft_orders, unlike the empty draft of the test
    // above.
    storeOrder(shift, "draft", 0, {}, {line(1, "Tea", 1, 4)});
    // This state counts in total_orders, yet its 12 in cash stays out of total_cash, which is the
    // 5 of the paid order alone.
    storeOrder(shift, "for_delivery", 12, {{"Cash", 12}});
    storeMovement(shift, "cash_in", 30);
    storeMovement(shift, "collection", 8);
    storeMovement(shift, "expense", 6);

    const Json stats = sessions->figures().getSessionOrderStatistics(shift);
    EXPECT_EQ(stats["total_orders"], 3);
    EXPECT_EQ(stats["draft_orders"], 1);
    EXPECT_EQ(stats["total_card"], 40.0);
    EXPECT_EQ(stats["total_customer_account"], 25.0);
    EXPECT_EQ(stats["total_bank"], 20.0);
    EXPECT_EQ(stats["total_other"], 10.0);
    EXPECT_EQ(stats["total_cash"], 5.0);
    // A collection is money in as well: 30 + 8 = 38. The expense is the whole of the cash out.
    EXPECT_EQ(stats["total_cash_in"], 38.0);
    EXPECT_EQ(stats["total_cash_out"], 6.0);
}

TEST(ShiftFiguresNames, TenderKinds)
{
    // Names holding the words of two kinds fix the precedence: "bank card" is a card, "cash
    // account" is cash and "bank account" is bank, so the account test must come after the others.
    // English words match inside a longer name, as in "petty cash", while the Arabic word for cash
    // does not match with a letter added.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"", "other"},
        {"  ", "other"},
        {"Cash", "cash"},
        {"نقد", "cash"},
        {"نقدي", "other"},
        {"petty cash", "cash"},
        {" Visa ", "card"},
        {"MasterCard", "card"},
        {"فيزا", "card"},
        {"bank card", "card"},
        {"cash account", "cash"},
        {"bank account", "bank"},
        {"account transfer", "bank"},
        {"Wire", "bank"},
        {"تحويل بنكي", "bank"},
        {"Customer Account", "customer_account"},
        {"customer_account", "customer_account"},
        {"آجل", "customer_account"},
        {"ذمة", "customer_account"},
        {"Voucher", "other"},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(ShiftFigures::normalizePaymentMethod(QString::fromUtf8(name)), kind) << name;
    }
}

TEST_F(ShiftsTest, ProductAndPaymentBreakdowns)
{
    const long long shift = sessions->createSession(newShift(0));
    storeOrder(shift, "paid", 30, {{"Cash", 20}, {"Card", 10}}, {line(7, "Tea", 2, 10), line(8, "Cake", 1, 20)});
    // The refund line has another name but the same product id, so it is taken off Tea: quantity 2
    // - 1 = 1, total 10 - 5 = 5, and the name stays "Tea".
    storeOrder(shift, "done", -5, {{"Cash", -5}}, {line(7, "Tea (refund)", -1, -5)});
    // A draft's lines and tenders must appear in neither breakdown, even with 50 already tendered.
    storeOrder(shift, "draft", 0, {{"Voucher", 50}}, {line(9, "Juice", 3, 50)});

    const std::vector<Json> products = sessions->figures().getSessionProductBreakdown(shift);
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0], (Json{{"product_name", "Cake"}, {"quantity", 1.0}, {"total", 20.0}}));
    EXPECT_EQ(products[1], (Json{{"product_name", "Tea"}, {"quantity", 1.0}, {"total", 5.0}}));

    const Json payments = sessions->figures().getSessionPaymentBreakdown(shift);
    EXPECT_EQ(payments, (Json{{"Cash", 15.0}, {"Card", 10.0}}));
    // Keys sorted by name would put Card first.
    EXPECT_EQ(payments.begin().key(), "Cash");
}

// The liquidity is the money the shift holds: what a customer's account
// took is owed, not paid, and the cash that left the drawer is gone.
TEST_F(ShiftsTest, LiquidityIsTheMoneyTakenWithTheDrawersMovements)
{
    // The opening cash of 100 is not part of the liquidity: the total below is 43.5, made of
    // tenders and movements alone.
    const long long shift = sessions->createSession(newShift(100));
    storeOrder(shift, "paid", 45.5, {{"Cash", 20}, {"Card", 25.5}});
    storeOrder(shift, "paid", 30, {{"Customer Account", 30}});
    storeOrder(shift, "done", -5, {{"Cash", -5}});
    storeOrder(shift, "draft", 0, {{"Cash", 99}});
    storeMovement(shift, "cash_in", 10);
    storeMovement(shift, "collection", 8);
    storeMovement(shift, "expense", 12);
    storeMovement(shift, "cash_out", 3);

    const Json liquidity = sessions->figures().getSessionLiquidity(shift);
    EXPECT_EQ(liquidity["payments"], (Json{{"Cash", 15.0}, {"Card", 25.5}}));
    EXPECT_EQ(liquidity["on_account"], (Json{{"Customer Account", 30.0}}));
    // Both kinds of money in are summed, 10 + 8, and both kinds of money out, 12 + 3.
    EXPECT_EQ(liquidity["cash_in"], 18.0);
    EXPECT_EQ(liquidity["cash_out"], 15.0);
    EXPECT_DOUBLE_EQ(liquidity["total_liquidity"].get<double>(), 15 + 25.5 + 18 - 15);

    // An id without orders or movements gives an empty object and zero, not an error.
    const Json empty = sessions->figures().getSessionLiquidity(shift + 1);
    EXPECT_EQ(empty["payments"], Json::object());
    EXPECT_EQ(empty["total_liquidity"], 0.0);
}

TEST_F(ShiftsTest, TopSellersOverEveryShift)
{
    // The ranking goes by quantity, not revenue: Cake sells 1 + 2 = 3 for 12 in all, yet stands
    // below Tea, which sells 5 for 10. The 50 Water of the draft do not count.
    storeOrder(1, "paid", 10, {}, {line(1, "Tea", 5, 10), line(2, "Cake", 1, 4)});
    storeOrder(2, "done", 10, {}, {line(3, "Juice", 2, 6), line(2, "Cake", 2, 8)});
    storeOrder(2, "draft", 0, {}, {line(4, "Water", 50, 50)});
    const std::vector<Json> top = sessions->figures().getTopSellingProducts();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], (Json{{"id", 1}, {"name", "Tea"}, {"qty", 5.0}, {"revenue", 10.0}}));
    EXPECT_EQ(top[1]["name"], "Cake");
    EXPECT_EQ(top[1]["qty"], 3.0);
    EXPECT_EQ(top[2]["name"], "Juice");

    // Seven more products make ten sold in all, and the list still stops at five.
    for (int p = 10; p < 17; ++p) storeOrder(3, "paid", 1, {}, {line(p, "P", 100 + p, 1)});
    EXPECT_EQ(sessions->figures().getTopSellingProducts().size(), 5u);
}

// A hundred small sales, a refund and twenty small movements each way add
// up to the exact amount at the currency's decimals, in every figure.
TEST_F(ShiftsTest, FiguresOfManySmallAmountsAreExactAtTheCurrencysDecimals)
{
    struct Case {
        int decimals;
        double cash;     // tendered in cash by each of the hundred sales
        double card;     // and by card
        double refund;   // a cash refund of one line
        double moveIn;   // each of twenty cash ins
        double moveOut;  // each of twenty expenses
        // The sums, as their texts: sales, all completed totals, cash, card,
        // cash in, cash out, liquidity.
        const char* figures[7];
    };
    // Traced for the first row: sales 100 x 0.17 = 17.00, less the refund 16.70; cash 10.00 - 0.30
    // = 9.70; card 7.00; cash in 2.00 and out 1.40; liquidity 9.70 + 7.00 + 2.00 - 1.40 = 17.30.
    const Case cases[] = {
        {2, 0.1, 0.07, -0.3, 0.1, 0.07, {"17.00", "16.70", "9.70", "7.00", "2.00", "1.40", "17.30"}},
        {2, 0.01, 0.29, -0.28, 0.01, 0.03, {"30.00", "29.72", "0.72", "29.00", "0.20", "0.60", "29.32"}},
        {3, 0.007, 0.011, -0.013, 0.003, 0.001, {"1.800", "1.787", "0.687", "1.100", "0.060", "0.020", "1.827"}},
        {3, 0.1, 0.333, -0.999, 0.011, 0.007, {"43.300", "42.301", "9.001", "33.300", "0.220", "0.140", "42.381"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.cash << " and " << c.card);
        graph.settings.setServerCurrency(QStringLiteral("XDD"), QStringLiteral("XD"), QStringLiteral("after"),
                                         c.decimals);
        // Parsing the text gives the double nearest to the decimal amount, which EXPECT_EQ then
        // demands exactly. Adding 0.1 a hundred times in plain doubles would miss 10.
        const auto amount = [](const char* text) { return QString::fromLatin1(text).toDouble(); };
        const long long shift = sessions->createSession(newShift(0));
        for (int i = 0; i < 100; ++i) storeOrder(shift, "paid", c.cash + c.card, {{"Cash", c.cash}, {"Card", c.card}});
        storeOrder(shift, "done", c.refund, {{"Cash", c.refund}});
        for (int i = 0; i < 20; ++i) {
            storeMovement(shift, "cash_in", c.moveIn);
            storeMovement(shift, "expense", c.moveOut);
        }

        ShiftFigures& figures = sessions->figures();
        const Json stats = figures.getSessionOrderStatistics(shift);
        EXPECT_EQ(stats["gross_sales"], amount(c.figures[0]));
        EXPECT_EQ(stats["refund_amount"], c.refund);
        EXPECT_EQ(stats["total_amount"], amount(c.figures[1]));
        EXPECT_EQ(stats["total_cash"], amount(c.figures[2]));
        EXPECT_EQ(stats["total_card"], amount(c.figures[3]));
        EXPECT_EQ(stats["total_cash_in"], amount(c.figures[4]));
        EXPECT_EQ(stats["total_cash_out"], amount(c.figures[5]));
        EXPECT_EQ(figures.getSessionPaymentBreakdown(shift),
                  (Json{{"Cash", amount(c.figures[2])}, {"Card", amount(c.figures[3])}}));
        EXPECT_EQ(figures.getSessionLiquidity(shift)["total_liquidity"], amount(c.figures[6]));
        const std::vector<Json> products = figures.getSessionProductBreakdown(shift);
        // The fixture puts the same Tea line on each of these orders, so sales and refund fall
        // into one product whose total is the completed total.
        ASSERT_EQ(products.size(), 1u);
        EXPECT_EQ(products[0]["total"], amount(c.figures[1]));
        ASSERT_TRUE(sessions->closeSession(shift));
    }
}

}  // namespace
