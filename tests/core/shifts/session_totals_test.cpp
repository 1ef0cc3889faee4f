/*
 * Checks the sums that tell how much cash a shift's drawer should hold. Orders are grouped into
 * totals per payment method, movements are added on top, and the expected cash follows from
 * opening cash, cash tenders and movements. Some tests call these steps directly with JSON rows,
 * while others store orders and movements and go through the cash service. The last one carries
 * the sums on to a close, where the counted amount and its difference are stored.
 */
#include "core/shifts/session_totals.h"
#include "core/shifts/shift_cash_service.h"
#include "shifts_fixture.h"

#include <gtest/gtest.h>

namespace {

// The method names and amounts are passed on unchanged, so tests can include odd spellings, zeros
// and negative amounts.
Json order(const char* state, std::vector<std::pair<const char*, double>> tenders)
{
    Json payments = Json::array();
    for (const auto& [method, amount] : tenders)
        payments.push_back(Json{{"payment_method", method}, {"amount", amount}});
    return Json{{"state", state}, {"payments", payments}};
}

std::vector<QString> methodNames(const SessionTotals& t)
{
    std::vector<QString> names;
    for (const auto& m : t.methods) names.push_back(m.method);
    return names;
}

TEST_F(ShiftsTest, TheWorkedExampleExpectsSevenHundredFifty)
{
    storePaymentMethods(
        {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}, Json{{"id", 2}, {"name", "Card"}, {"type", "card"}}});
    // Expected cash is 200 opening + 500 taken - 50 refunded + 30 cash in + 100 collections - 30
    // paid out = 750. The 250 by card counts towards the net collected, 500 - 50 + 250 = 700, but
    // not towards the drawer.
    const long long shift = sessions->createSession(newShift(200));
    storeOrder(shift, "paid", 500, {{"Cash", 500}});
    storeOrder(shift, "done", -50, {{"Cash", -50}});
    storeOrder(shift, "paid", 250, {{"Card", 250}});
    // Only this collection carries an operation id, so of the 100 collected the other 40 is what
    // remains without one.
    storeMovement(shift, "collection", 60, QStringLiteral("op-1"));
    storeMovement(shift, "collection", 40);
    storeMovement(shift, "cash_in", 30);
    storeMovement(shift, "expense", 20);
    storeMovement(shift, "cash_out", 10);

    const SessionTotals t = sessions->cash().totalsFor(*sessions->getSessionById(shift));
    ASSERT_EQ(methodNames(t), (std::vector<QString>{"Card", "Cash"}));
    // Methods are sorted by name, which puts Card at 0 and Cash at 1.
    const MethodTotal& cash = t.methods[1];
    EXPECT_TRUE(cash.isCash);
    EXPECT_EQ(cash.collected.toReal(), 500);
    EXPECT_EQ(cash.refunded.toReal(), -50);
    EXPECT_FALSE(t.methods[0].isCash);
    EXPECT_EQ(t.openingCash.toReal(), 200);
    EXPECT_EQ(t.cashCollected().toReal(), 450);
    EXPECT_EQ(t.cashRefunds().toReal(), -50);
    EXPECT_EQ(t.netCollected().toReal(), 700);
    EXPECT_EQ(t.cashIn.toReal(), 30);
    // The expense of 20 and the cash out of 10 share one total.
    EXPECT_EQ(t.cashOut.toReal(), 30);
    EXPECT_EQ(t.collections.toReal(), 100);
    EXPECT_EQ(t.collectionsWithoutCloudOp.toReal(), 40);
    EXPECT_EQ(t.expectedCash().toReal(), 750);
}

TEST_F(ShiftsTest, AShiftWithoutOrdersOrMovementsExpectsItsOpeningCash)
{
    const long long shift = sessions->createSession(newShift(120));
    const SessionTotals t = sessions->cash().totalsFor(*sessions->getSessionById(shift));
    EXPECT_TRUE(t.methods.empty());
    EXPECT_EQ(t.expectedCash().toReal(), 120);
    // This shift was never stored, so totals cannot be worked out for it and the call throws
    // instead of returning zeros.
    PosSession unsaved = newShift(5);
    EXPECT_THROW(sessions->cash().totalsFor(unsaved), PosError);
}

TEST(ShiftCashRule, PaymentMethodRows)
{
    // A filled type decides alone and is compared exactly: "card" overrules a name containing
    // cash, and "Cash" with a capital is not accepted. Where the type is missing or empty the name
    // decides, in any letter case. A null type without a name is not cash.
    const std::vector<std::pair<Json, bool>> cases{
        {Json{{"name", "Cash card"}, {"type", "card"}}, false}, {Json{{"name", "دفع نقدا"}}, true},
        {Json{{"name", "Drawer"}, {"type", "cash"}}, true},     {Json{{"name", "PETTY CASH"}, {"type", ""}}, true},
        {Json{{"name", "Drawer"}, {"type", "Cash"}}, false},    {Json{{"type", nullptr}}, false},
    };
    for (const auto& [row, cash] : cases) EXPECT_EQ(ShiftCashService::isCashMethod(row), cash) << row.dump();
}

TEST(SessionTotalsFromOrders, TenderRules)
{
    // The set holds the name in lower case, and tenders are matched against it regardless of case.
    const QSet<QString> cashNames{QStringLiteral("cash")};
    // Draft and cancelled orders are left out, and payments that are not a list add nothing. In
    // the last order the bare number, the row without a method and the row without an amount are
    // all passed over.
    const SessionTotals t = SessionTotals::fromOrders(
        cashNames,
        {order("paid", {{"CASH", 10}, {"Cash ", 5}, {"card", 0}, {"Bank", -7}}), order("draft", {{"Cash", 99}}),
         order("cancelled", {{"Cash", 99}}), Json{{"state", "paid"}, {"payments", "not a list"}},
         Json{{"state", "done"},
              {"payments", Json::array({1, Json{{"amount", 3}}, Json{{"payment_method", "Cash"}}})}}},
        7);
    // Upper-case initials sort before lower-case ones; the zero tender adds no entry.
    EXPECT_EQ(methodNames(t), (std::vector<QString>{"Bank", "CASH", "Cash "}));
    EXPECT_EQ(t.methods[0].collected.toReal(), 0);
    EXPECT_EQ(t.methods[0].refunded.toReal(), -7);
    EXPECT_TRUE(t.methods[1].isCash);   // CASH matches the method named Cash
    EXPECT_FALSE(t.methods[2].isCash);  // a trailing blank does not
    // Only CASH counts for the drawer, 7 + 10 = 17. The net takes in every method: 10 + 5 - 7 = 8.
    EXPECT_EQ(t.expectedCash().toReal(), 17);
    EXPECT_EQ(t.netCollected().toReal(), 8);
}

TEST(SessionTotalsWithMovements, OldRowsWithoutKind)
{
    // Without a kind, the start of the reason marks the first two rows as collections, and the
    // type sends the third to cash out. The row with neither kind nor amount changes no total.
    const SessionTotals t =
        SessionTotals::fromOrders({}, {}, 10)
            .withMovements({
                Json{{"amount", 40}, {"type", "in"}, {"reason", "collection: RCV/1"}},
                Json{{"amount", 25}, {"type", "in"}, {"reason", "collection: RCV/2"}, {"client_op_id", "op"}},
                Json{{"amount", 5}, {"type", "out"}, {"reason", "Expense"}},
                Json{{"amount", 3}, {"type", "in"}, {"kind", "cash_in"}},
                Json{{"type", "in"}},
            });
    EXPECT_EQ(t.collections.toReal(), 65);
    EXPECT_EQ(t.collectionsWithoutCloudOp.toReal(), 40);
    EXPECT_EQ(t.cashOut.toReal(), 5);
    EXPECT_EQ(t.cashIn.toReal(), 3);
    // 10 opening + 65 collections + 3 in - 5 out = 73.
    EXPECT_EQ(t.expectedCash().toReal(), 73);
}

// Many small tenders, refunds and movements add up to the exact amount at
// the currency's decimals, and the close stores the count and its difference
// as whole units of it: a count typed with more decimals is read to the unit.
TEST_F(ShiftsTest, TheExpectedCashAndTheDifferenceAreExactAtTheCurrencysDecimals)
{
    storePaymentMethods(
        {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}, Json{{"id", 2}, {"name", "Card"}, {"type", "card"}}});
    struct Case {
        int decimals;
        double opening;
        int tenders;      // cash tenders of one order, each of
        double each;      // this amount
        double cardEach;  // and as many card tenders of this amount
        double refund;    // a cash refund (negative), 0 for none
        double cashIn;    // a cash in and a collection of this amount each, 0 for none
        double cashOut;   // an expense and a cash out of this amount each, 0 for none
        double counted;   // the count typed at the close
        const char* expected;
        const char* netCollected;
        const char* storedCount;
        const char* difference;
    };
    // In the first row 100 + 300 x 0.1 - 0.3 + 2 x 0.2 - 2 x 0.1 gives 129.90. The second expects
    // 15.55 against a count of 15.54, so the difference is -0.01: counted minus expected. In the
    // third, 11.004 is read as 11.00 at two decimals, leaving no difference.
    const Case cases[] = {
        {2, 100, 300, 0.1, 0.07, -0.3, 0.2, 0.1, 129.9, "129.90", "50.70", "129.90", "0.00"},
        {2, 0, 250, 0.07, 0.01, -1.05, 0, 0.45, 15.54, "15.55", "18.95", "15.54", "-0.01"},
        {2, 10, 100, 0.01, 0.03, 0, 0.01, 0.01, 11.004, "11.00", "4.00", "11.00", "0.00"},
        {3, 50, 300, 0.125, 0.001, -0.375, 0.005, 0.001, 87.134, "87.133", "37.425", "87.134", "0.001"},
        {3, 0, 333, 0.003, 0.007, -0.001, 0, 0, 0.998, "0.998", "3.329", "0.998", "0.000"},
        {3, 10, 100, 0.001, 0.111, 0, 0, 0.004, 10.0924, "10.092", "11.200", "10.092", "0.000"},
    };
    // All rows share one store, so the expected sums also show that orders and movements of
    // earlier shifts do not leak into a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.tenders << " x " << c.each);
        // The currency is set before the shift is created and its money is summed, because the
        // totals must carry its number of decimals.
        graph.settings.setServerCurrency(QStringLiteral("XDD"), QStringLiteral("XD"), QStringLiteral("after"),
                                         c.decimals);
        const long long shift = sessions->createSession(newShift(c.opening));
        std::vector<std::pair<QString, double>> tenders;
        for (int i = 0; i < c.tenders; ++i) {
            tenders.emplace_back(QStringLiteral("Cash"), c.each);
            tenders.emplace_back(QStringLiteral("Card"), c.cardEach);
        }
        storeOrder(shift, "paid", c.tenders * (c.each + c.cardEach), tenders);
        if (c.refund != 0) storeOrder(shift, "done", c.refund, {{"Cash", c.refund}});
        if (c.cashIn != 0) {
            storeMovement(shift, "cash_in", c.cashIn);
            storeMovement(shift, "collection", c.cashIn);
        }
        if (c.cashOut != 0) {
            storeMovement(shift, "expense", c.cashOut);
            storeMovement(shift, "cash_out", c.cashOut);
        }

        // The totals are taken as text before the close, which shows every decimal exactly and
        // avoids comparing rounded doubles.
        const SessionTotals t = sessions->cash().totalsFor(*sessions->getSessionById(shift));
        EXPECT_EQ(t.scale(), MoneyScale::of(c.decimals));
        EXPECT_EQ(t.expectedCash().toText(), QLatin1String(c.expected));
        EXPECT_EQ(t.netCollected().toText(), QLatin1String(c.netCollected));

        ASSERT_TRUE(sessions->closeSession(shift, c.counted));
        const PosSession closed = *sessions->getSessionById(shift);
        // The stored fields are doubles, so each is compared with the double nearest to the
        // expected text; a leftover from binary sums would fail this exact comparison.
        EXPECT_EQ(closed.cashRegisterBalanceEnd, QString::fromLatin1(c.storedCount).toDouble());
        EXPECT_EQ(closed.cashRegisterDifference, QString::fromLatin1(c.difference).toDouble());
    }
}

}  // namespace
