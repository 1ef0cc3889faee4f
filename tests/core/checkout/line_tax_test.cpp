/*
 * Checks the money arithmetic of a sale line and the choice of tax rates for products. The first
 * tests go from rounding to two decimals up to LineTax, which takes the discount off price times
 * quantity and splits the result into amounts without and with tax. The later ones feed tax and
 * product rows to ProductTaxRates and check which taxes count, in what order, and how they add up.
 */
#include "core/checkout/line_tax.h"
#include "core/checkout/product_tax_rates.h"
#include "core/common/format_error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Round2Case {
    double in;
    double out;
};

TEST(LineTaxTest, TwoDecimalsRoundHalvesAwayFromZeroAfterTheNudge)
{
    // 1.005 and 2.675 are held as doubles slightly below the half, so plain rounding would give
    // 1.00 and 2.67; the nudge lifts them over it. 0.125 is exact in binary and shows where a true
    // half goes: to 0.13, not to the even 0.12.
    const Round2Case cases[] = {
        {1.005, 1.01}, {2.675, 2.68},   {-1.005, -1.01}, {0.125, 0.13}, {-0.125, -0.13},      {1.004, 1.0},
        {1.015, 1.02}, {-2.675, -2.68}, {0.004, 0.0},    {0.005, 0.01}, {1234.5678, 1234.57},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Money::round(c.in, MoneyScale::two()), c.out) << c.in;
}

TEST(LineTaxTest, TwoDecimalsGiveBackZeroNotANumberAndInfinity)
{
    EXPECT_EQ(Money::round(0.0, MoneyScale::two()), 0.0);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the sign survives.
    EXPECT_TRUE(std::signbit(Money::round(-0.0, MoneyScale::two())));
    EXPECT_TRUE(std::isnan(Money::round(std::numeric_limits<double>::quiet_NaN(), MoneyScale::two())));
    EXPECT_EQ(Money::round(std::numeric_limits<double>::infinity(), MoneyScale::two()),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(Money::round(-std::numeric_limits<double>::infinity(), MoneyScale::two()),
              -std::numeric_limits<double>::infinity());
}

struct LineCase {
    const char* what;
    bool taxIncluded;
    double price;
    double qty;
    double rate;
    double discount;
    const char* discountType;
    double excl;
    double incl;
};

TEST(LineTaxTest, ForLineSplitsTheBaseIntoAmountsWithoutAndWithTax)
{
    // With tax included, 10 x 3 = 30 is the amount with tax, and 30 / 1.15 gives 26.09 without it;
    // with tax excluded, 30 is the amount without tax and 30 x 1.15 = 34.50. An amount discount
    // moves the base towards zero on a refund as well: -20 + 5 = -15. At quantity 0 there is
    // nothing to reduce, so a discount of 2 leaves -2.
    const LineCase cases[] = {
        {"tax included", true, 10, 3, 15, 0, "percent", 26.09, 30.00},
        {"tax excluded", false, 10, 3, 15, 0, "percent", 30.00, 34.50},
        {"percent discount", false, 10, 2, 15, 10, "percent", 18.00, 20.70},
        {"amount discount", false, 10, 2, 15, 5, "amount", 15.00, 17.25},
        {"amount discount on a refund line", false, 10, -2, 15, 5, "amount", -15.00, -17.25},
        {"included at 15 of 1.15", true, 1.15, 1, 15, 0, "percent", 1.00, 1.15},
        {"rate 0, tax included", true, 3.335, 1, 0, 0, "percent", 3.34, 3.34},
        {"rate 0, tax excluded", false, 3.335, 1, 0, 0, "percent", 3.34, 3.34},
        {"upper-case AMOUNT is a percentage", false, 10, 2, 0, 5, "AMOUNT", 19.00, 19.00},
        {"empty discount type is a percentage", false, 10, 2, 0, 5, "", 19.00, 19.00},
        {"quantity 0", false, 10, 0, 15, 0, "percent", 0, 0},
        {"quantity 0 with an amount discount", false, 10, 0, 0, 2, "amount", -2, -2},
        {"negative amount discount counts by its size", false, 10, 2, 0, -5, "amount", 15, 15},
    };
    for (const auto& c : cases) {
        const LineAmounts a =
            LineTax::forLine(c.taxIncluded, c.price, c.qty, c.rate, c.discount, QString::fromLatin1(c.discountType));
        EXPECT_DOUBLE_EQ(a.excl, c.excl) << c.what;
        EXPECT_DOUBLE_EQ(a.incl, c.incl) << c.what;
    }
}

TEST(LineTaxTest, ForLineDefaultsToNoDiscountAndPassesNotANumberThrough)
{
    const LineAmounts plain = LineTax::forLine(false, 10, 3, 15);
    EXPECT_DOUBLE_EQ(plain.excl, 30.0);
    EXPECT_DOUBLE_EQ(plain.incl, 34.5);
    const LineAmounts nan = LineTax::forLine(false, std::numeric_limits<double>::quiet_NaN(), 1, 15);
    EXPECT_TRUE(std::isnan(nan.excl));
    EXPECT_TRUE(std::isnan(nan.incl));
}

TEST(LineTaxTest, BaseOfIsNotRounded)
{
    // The arguments are discount type, discount, price and quantity. 3.333 less 10 percent is
    // 2.9997, which rounding would turn into 3.00.
    EXPECT_DOUBLE_EQ(LineTax::baseOf("percent", 10, 3.333, 1), 3.333 * 0.9);
    // A negative zero gross counts as negative: the amount moves it towards zero from below.
    EXPECT_DOUBLE_EQ(LineTax::baseOf("amount", 2, -0.0, 1), 2);
}

Json tax(Json id, double amount, Json type, Json use, bool included, const char* name = "T")
{
    // A null type or use leaves its key out of the row, so a missing field can be told from an
    // empty one.
    Json row{{"id", id}, {"name", name}, {"amount", amount}, {"price_include", included}};
    if (!type.is_null()) row["amount_type"] = type;
    if (!use.is_null()) row["type_tax_use"] = use;
    return row;
}

TEST(ProductTaxRatesTest, SaleTaxesAreTheUsablePercentagesHighestFirst)
{
    const std::vector<Json> rows{
        tax(1, 5, "percent", "sale", true, "VAT 5"),
        tax(2, 10, "fixed", "sale", false),                    // not a percentage
        tax(3, 12, nullptr, "purchase", false),                // not for sales
        tax(4, 15, nullptr, "", false, "VAT 15"),              // empty use counts
        tax(5, 0, "percent", "sale", false),                   // no amount
        tax(nullptr, 20, "percent", "sale", false),            // no id
        tax(6.9, 7, nullptr, nullptr, false),                  // id truncated, missing type and use count
        Json{{"id", 8}, {"amount", 3}, {"price_include", 1}},  // only a boolean true includes the price
    };
    // Rows 2, 3, 5 and the one without an id drop out. The rest come by amount, 15, 7, 5, 3, which
    // gives the ids 4, 6, 1, 8.
    const auto taxes = ProductTaxRates::saleTaxesFrom(rows);
    ASSERT_EQ(taxes.size(), 4u);
    EXPECT_EQ(taxes[0].id, 4);
    EXPECT_EQ(taxes[0].name, "VAT 15");
    EXPECT_EQ(taxes[1].id, 6);
    EXPECT_EQ(taxes[2].id, 1);
    EXPECT_TRUE(taxes[2].priceInclude);
    EXPECT_EQ(taxes[3].id, 8);
    EXPECT_EQ(taxes[3].name, "");
    EXPECT_FALSE(taxes[3].priceInclude);
}

TEST(ProductTaxRatesTest, AProductsRateIsTheSumOfItsUsableSaleTaxes)
{
    // The null and the 99, for which no tax row exists, must neither fail the call nor change the
    // rate.
    const Json product{{"id", 100}, {"tax_odoo_ids", Json::array({7, 9, nullptr, 99})}};
    struct Case {
        const char* what;
        Json nine;
        bool hasEntry;
        double rate;
        bool included;
    };
    // Tax 7 is 5 percent with the price included. Adding 10 gives 15, and the sum counts as
    // included only if both taxes are; 5 - 5 = 0 leaves the product without an entry.
    const Case cases[] = {
        {"9 is a purchase tax", tax(9, 10, "percent", "purchase", false), true, 5, true},
        {"9 is a sale tax without the price", tax(9, 10, "percent", "sale", false), true, 15, false},
        {"9 is a sale tax with the price", tax(9, 10, "percent", "sale", true), true, 15, true},
        {"9 cancels 7 out", tax(9, -5, "percent", "sale", true), false, 0, false},
    };
    for (const auto& c : cases) {
        const auto rates = ProductTaxRates::ratesFrom({product, Json{{"id", 101}, {"tax_odoo_ids", Json::array()}}},
                                                      {tax(7, 5, "percent", "sale", true), c.nine});
        EXPECT_EQ(rates.count(101), 0u) << c.what;
        ASSERT_EQ(rates.count(100), c.hasEntry ? 1u : 0u) << c.what;
        if (!c.hasEntry) continue;
        EXPECT_DOUBLE_EQ(rates.at(100).rate, c.rate) << c.what;
        EXPECT_EQ(rates.at(100).taxIncluded, c.included) << c.what;
    }
}

TEST(ProductTaxRatesTest, IdsAndAmountsThatAreNotNumbersFailTheCall)
{
    // A null id only drops its row, as tested above, but a text fails the call even when it spells
    // a number.
    EXPECT_THROW(ProductTaxRates::saleTaxesFrom({Json{{"id", "7"}, {"amount", 5}}}), FormatError);
    EXPECT_THROW(ProductTaxRates::saleTaxesFrom({Json{{"id", 7}, {"amount", "5"}}}), FormatError);
    const std::vector<Json> taxes{tax(7, 5, "percent", "sale", true)};
    EXPECT_THROW(ProductTaxRates::ratesFrom({Json{{"id", "x"}, {"tax_odoo_ids", {7}}}}, taxes), FormatError);
    EXPECT_THROW(ProductTaxRates::ratesFrom({Json{{"id", 1}, {"tax_odoo_ids", {"7"}}}}, taxes), FormatError);
}

}  // namespace
