#include "core/shifts/session_totals.h"
#include "core/shifts/shift_cash_service.h"
#include "shifts_fixture.h"

#include <gtest/gtest.h>

namespace {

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
    const long long shift = sessions->createSession(newShift(200));
    storeOrder(shift, "paid", 500, {{"Cash", 500}});
    storeOrder(shift, "done", -50, {{"Cash", -50}});
    storeOrder(shift, "paid", 250, {{"Card", 250}});
    storeMovement(shift, "collection", 60, QStringLiteral("op-1"));
    storeMovement(shift, "collection", 40);
    storeMovement(shift, "cash_in", 30);
    storeMovement(shift, "expense", 20);
    storeMovement(shift, "cash_out", 10);

    const SessionTotals t = sessions->cash().totalsFor(*sessions->getSessionById(shift));
    ASSERT_EQ(methodNames(t), (std::vector<QString>{"Card", "Cash"}));
    const MethodTotal& cash = t.methods[1];
    EXPECT_TRUE(cash.isCash);
    EXPECT_EQ(cash.collected, 500);
    EXPECT_EQ(cash.refunded, -50);
    EXPECT_FALSE(t.methods[0].isCash);
    EXPECT_EQ(t.openingCash, 200);
    EXPECT_EQ(t.cashCollected(), 450);
    EXPECT_EQ(t.cashRefunds(), -50);
    EXPECT_EQ(t.netCollected(), 700);
    EXPECT_EQ(t.cashIn, 30);
    EXPECT_EQ(t.cashOut, 30);
    EXPECT_EQ(t.collections, 100);
    EXPECT_EQ(t.collectionsWithoutCloudOp, 40);
    EXPECT_EQ(t.expectedCash(), 750);
}

TEST_F(ShiftsTest, AShiftWithoutOrdersOrMovementsExpectsItsOpeningCash)
{
    const long long shift = sessions->createSession(newShift(120));
    const SessionTotals t = sessions->cash().totalsFor(*sessions->getSessionById(shift));
    EXPECT_TRUE(t.methods.empty());
    EXPECT_EQ(t.expectedCash(), 120);
    PosSession unsaved = newShift(5);
    EXPECT_THROW(sessions->cash().totalsFor(unsaved), PosError);
}

TEST(ShiftCashRule, PaymentMethodRows)
{
    const std::vector<std::pair<Json, bool>> cases{
        {Json{{"name", "Cash card"}, {"type", "card"}}, false}, {Json{{"name", "دفع نقدا"}}, true},
        {Json{{"name", "Drawer"}, {"type", "cash"}}, true},     {Json{{"name", "PETTY CASH"}, {"type", ""}}, true},
        {Json{{"name", "Drawer"}, {"type", "Cash"}}, false},    {Json{{"type", nullptr}}, false},
    };
    for (const auto& [row, cash] : cases) EXPECT_EQ(ShiftCashService::isCashMethod(row), cash) << row.dump();
}

TEST(SessionTotalsFromOrders, TenderRules)
{
    const QSet<QString> cashNames{QStringLiteral("cash")};
    const SessionTotals t = SessionTotals::fromOrders(
        cashNames,
        {order("paid", {{"CASH", 10}, {"Cash ", 5}, {"card", 0}, {"Bank", -7}}), order("draft", {{"Cash", 99}}),
         order("cancelled", {{"Cash", 99}}), Json{{"state", "paid"}, {"payments", "not a list"}},
         Json{{"state", "done"},
              {"payments", Json::array({1, Json{{"amount", 3}}, Json{{"payment_method", "Cash"}}})}}},
        7);
    // Upper-case initials sort before lower-case ones; the zero tender adds no entry.
    EXPECT_EQ(methodNames(t), (std::vector<QString>{"Bank", "CASH", "Cash "}));
    EXPECT_EQ(t.methods[0].collected, 0);
    EXPECT_EQ(t.methods[0].refunded, -7);
    EXPECT_TRUE(t.methods[1].isCash);   // CASH matches the method named Cash
    EXPECT_FALSE(t.methods[2].isCash);  // a trailing blank does not
    EXPECT_EQ(t.expectedCash(), 17);
    EXPECT_EQ(t.netCollected(), 8);
}

TEST(SessionTotalsWithMovements, OldRowsWithoutKind)
{
    const SessionTotals t = SessionTotals{{}, 10, 0, 0, 0, 0}.withMovements({
        Json{{"amount", 40}, {"type", "in"}, {"reason", "collection: RCV/1"}},
        Json{{"amount", 25}, {"type", "in"}, {"reason", "collection: RCV/2"}, {"client_op_id", "op"}},
        Json{{"amount", 5}, {"type", "out"}, {"reason", "Expense"}},
        Json{{"amount", 3}, {"type", "in"}, {"kind", "cash_in"}},
        Json{{"type", "in"}},
    });
    EXPECT_EQ(t.collections, 65);
    EXPECT_EQ(t.collectionsWithoutCloudOp, 40);
    EXPECT_EQ(t.cashOut, 5);
    EXPECT_EQ(t.cashIn, 3);
    EXPECT_EQ(t.expectedCash(), 73);
}

}  // namespace
