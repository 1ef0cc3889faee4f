/*
 * Pins the exact strings a cart line shows: quantity by unit price, discount badge, line total and
 * the stepper's bare quantity. The first two tests build their lines with line(); the last fills
 * one by hand and changes the currency's decimals through a settings graph. Strings are compared
 * whole, so spacing, sign and the place of the symbol count.
 */
#include "core/till/cart_line_text.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

namespace {

PosOrderLine line(double qty, double price, double discount = 0, const char* type = "percent")
{
    PosOrderLine l;
    l.qty = qty;
    l.priceUnit = price;
    l.discount = discount;
    l.discountType = QString::fromLatin1(type);
    // The discount is not taken off here: line(1, 5, 10) carries 5, not 4.50.
    l.priceSubtotalIncl = qty * price;
    return l;
}

TEST(CartLineTextTest, QuantitiesPricesAndTotals)
{
    EXPECT_EQ(CartLineText::priceRow(line(2.5, 3), "EGP"), "2.50 x 3.00 EGP");
    EXPECT_EQ(CartLineText::priceRow(line(3, 3), "EGP"), "3 x 3.00 EGP");
    EXPECT_EQ(CartLineText::total(line(2.5, 3), "EGP"), "7.50 EGP");
    struct Case {
        double qty;
        const char* stepper;
    };
    // The stepper drops trailing zeros, so 2.5 stays "2.5" where the price row pads it to "2.50".
    for (const Case& c : {Case{2.5, "2.5"}, Case{10, "10"}, Case{0.05, "0.05"}, Case{3, "3"}, Case{100, "100"},
                          Case{-2, "-2"}, Case{1.125, "1.125"}}) {
        EXPECT_EQ(CartLineText::stepper(c.qty), QString::fromLatin1(c.stepper)) << c.qty;
    }
}

TEST(CartLineTextTest, DiscountBadges)
{
    EXPECT_EQ(CartLineText::discountBadge(line(1, 5, 10), "EGP"), "10% OFF");
    EXPECT_EQ(CartLineText::discountBadge(line(1, 5, 12.5), "EGP"), "12.50% OFF");
    EXPECT_EQ(CartLineText::discountBadge(line(1, 5, 5, "amount"), "EGP"), "-EGP5.00");
    EXPECT_EQ(CartLineText::discountBadge(line(1, 5), "EGP"), "");
}

}  // namespace

// The cart's amounts have the decimals of the branch currency.
TEST(CartLineText, AmountsHaveTheCurrencysDecimals)
{
    struct Case {
        int decimals;
        const char* row;
        const char* badge;
        const char* total;
    };
    // The total is the stored 4.257, not 3 x 1.234 - 0.125 = 3.577. With no decimals the discount
    // of 0.125 rounds to 0, and the badge is still shown.
    const Case cases[] = {
        {2, "3 x 1.23 KD", "-KD0.13", "4.26 KD"},
        {3, "3 x 1.234 KD", "-KD0.125", "4.257 KD"},
        {0, "3 x 1 KD", "-KD0", "4 KD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        // The calls below are given the symbol but not the decimals, so the decimals can reach
        // them only through these settings.
        TestGraph<SettingsServices> graph;
        graph.settings.setServerCurrency(QStringLiteral("KWD"), QStringLiteral("KD"), QStringLiteral("after"),
                                         c.decimals);
        PosOrderLine line;
        line.qty = 3;
        line.priceUnit = 1.234;
        line.discount = 0.125;
        line.discountType = QStringLiteral("amount");
        line.priceSubtotalIncl = 4.257;
        EXPECT_EQ(CartLineText::priceRow(line, QStringLiteral("KD")), QString::fromLatin1(c.row));
        EXPECT_EQ(CartLineText::discountBadge(line, QStringLiteral("KD")), QString::fromLatin1(c.badge));
        EXPECT_EQ(CartLineText::total(line, QStringLiteral("KD")), QString::fromLatin1(c.total));
    }
}
