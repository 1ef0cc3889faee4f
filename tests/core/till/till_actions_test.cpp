/*
 * Checks which entries the till's actions menu offers and how refund lines are put into an open
 * order. menuEntries asks a rights callback, here built by holding(), and is told which optional
 * screens are available. withRefundLines works on values: it takes an order, lines and a time, and
 * returns the updated order.
 */
#include "core/till/till_actions.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using Entry = TillActions::Entry;

// The set is captured by copy, so the returned callback stays valid after this function ends.
TillActions::HasAccess holding(QSet<QString> rights)
{
    return [rights](const QString& key) { return rights.contains(key); };
}

struct MenuCase {
    const char* name;
    QSet<QString> rights;
    std::vector<Entry> entries;
};

class ActionsMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ActionsMenu, ShowsTheEntriesTheRightsAllow)
{
    // With both screens available, a missing entry in the table can come only from the rights.
    const TillActions::Available all{true, true};
    EXPECT_EQ(TillActions::menuEntries(holding(GetParam().rights), all), GetParam().entries);
}

// Delivery orders and refunds need no right. The divider appears only when an entry follows it,
// and the expense right brings two entries, Expense and CashOut. The names become part of the test
// names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionsMenu,
    ::testing::Values(MenuCase{"none", {}, {Entry::DeliveryOrders, Entry::Refund}},
                      MenuCase{"cash_in",
                               {"pos.operations.cash_in"},
                               {Entry::DeliveryOrders, Entry::Refund, Entry::Divider, Entry::CashIn}},
                      MenuCase{"expense",
                               {"pos.operations.expense"},
                               {Entry::DeliveryOrders, Entry::Refund, Entry::Divider, Entry::Expense, Entry::CashOut}},
                      MenuCase{"financial_all",
                               {"pos.financial.all"},
                               {Entry::DeliveryOrders, Entry::Refund, Entry::Divider, Entry::Collect}},
                      MenuCase{"everything",
                               {"pos.operations.expense", "pos.operations.cash_in", "pos.financial.debts"},
                               {Entry::DeliveryOrders, Entry::Refund, Entry::Divider, Entry::Expense, Entry::CashOut,
                                Entry::CashIn, Entry::Collect}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TillActions, EntriesWithoutTheirScreenAreLeftOut)
{
    // The empty braces mark both screens as unavailable. Collect is left out although its right is
    // held, and the divider stays because CashIn still follows it.
    const auto entries = TillActions::menuEntries(holding({"pos.financial.all", "pos.operations.cash_in"}), {});
    EXPECT_EQ(entries, (std::vector<Entry>{Entry::Refund, Entry::Divider, Entry::CashIn}));
}

TEST(TillActions, RefundLinesJoinTheCurrentOrder)
{
    PosOrder order;
    order.id = 12;
    PosOrderLine sale;
    sale.productName = "Cake";
    sale.qty = 1;
    sale.priceSubtotal = 30;
    sale.priceSubtotalIncl = 34.5;
    order.lines = {sale};
    PosOrderLine refund;
    refund.productName = "Tea";
    refund.qty = -2;
    refund.priceSubtotal = -20;
    refund.priceSubtotalIncl = -20;
    refund.note = "Refund from Sale-1";
    refund.refundedOrderLineId = 4;
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4));
    const PosOrder updated = TillActions::withRefundLines(order, {refund}, now);
    ASSERT_EQ(updated.lines.size(), 2u);
    // The refund line was built without an order id and takes that of the order it joins; its link
    // to the sold line stays.
    EXPECT_EQ(updated.lines[1].orderId, 12);
    EXPECT_EQ(updated.lines[1].refundedOrderLineId, 4);
    EXPECT_DOUBLE_EQ(updated.lines[1].qty, -2);
    // The totals are worked out anew over both lines: 34.5 - 20 = 14.5 with tax and 30 - 20 = 10
    // without, which leaves 4.5 of tax.
    EXPECT_DOUBLE_EQ(updated.amountTotal, 14.5);
    EXPECT_DOUBLE_EQ(updated.amountTax, 4.5);
    EXPECT_EQ(updated.updatedAt, now);
}

}  // namespace
