/*
 * Checks money arithmetic that counts whole units at a MoneyScale of 0, 2 or 3 decimals. Reals are
 * rounded to units on the way in, sums and differences are then exact, and toReal or toText turns
 * the units back. TaxedAmounts builds on this for the subtotal, tax and total of one line or of
 * many. Most tests are tables whose expected values are texts, so the digits and the sign are
 * compared exactly.
 */
#include "core/common/money.h"
#include "core/common/pos_error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct RoundCase {
    int decimals;
    double in;
    // The amount in its smallest unit: 2.68 at two decimals is 268.
    qint64 units;
};

// Halves away from zero, negatives included; values stored a hair below the
// half (2.675, 1.005, 1.0005) round up as written; amounts that reach the
// millions keep every unit.
const RoundCase kRoundCases[] = {
    {0, 2.5, 3},       {0, -2.5, -3},       {0, 2.4999, 2},         {0, 1234567.5, 1234568},
    {0, 0.49, 0},      {2, 2.675, 268},     {2, -2.675, -268},      {2, 1.005, 101},
    {2, -1.005, -101}, {2, 0.125, 13},      {2, -0.125, -13},       {2, 1.004, 100},
    {2, 0.004, 0},     {2, 0.1 + 0.2, 30},  {2, 1234.5678, 123457}, {2, 98765432109.995, 9876543211000},
    {3, 2.6755, 2676}, {3, -2.6755, -2676}, {3, 1.0005, 1001},      {3, -1.0005, -1001},
    {3, 0.0125, 13},   {3, 0.0004, 0},      {3, 1.2344, 1234},      {3, 12345678.9125, 12345678913},
};

}  // namespace

TEST(Money, RoundsARealToTheNearestUnitHalvesAwayFromZero)
{
    for (const RoundCase& c : kRoundCases) {
        const MoneyScale scale{c.decimals};
        const Money amount = Money::fromReal(c.in, scale);
        EXPECT_EQ(amount.units(), c.units) << c.in << " at " << c.decimals;
        // Money::round works on plain reals and must agree to the last bit with the way through
        // Money, so the comparison is exact.
        EXPECT_EQ(Money::round(c.in, scale), amount.toReal()) << c.in << " at " << c.decimals;
        EXPECT_EQ(amount.toReal(), double(c.units) / double(scale.unitsPerWhole())) << c.in;
    }
}

TEST(Money, RoundingGivesBackZeroNotANumberAndInfinityButTheyAreNoAmounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const int d : {0, 2, 3}) {
        // Negative zero compares equal to zero, so its sign has to be tested on its own.
        EXPECT_TRUE(std::signbit(Money::round(-0.0, MoneyScale{d})));
        EXPECT_TRUE(std::isnan(Money::round(nan, MoneyScale{d})));
        EXPECT_EQ(Money::round(-inf, MoneyScale{d}), -inf);
        // Units are integers, which have no negative zero.
        EXPECT_EQ(Money::fromReal(-0.0, MoneyScale{d}).units(), 0);
        // Not-a-number and infinity have no count of units, so making an amount of them throws,
        // although plain rounding passes them through.
        EXPECT_THROW(Money::fromReal(nan, MoneyScale{d}), PosError);
        EXPECT_THROW(Money::fromReal(inf, MoneyScale{d}), PosError);
    }
}

TEST(Money, AddsAndSubtractsExactly)
{
    struct Case {
        int decimals;
        double each;
        int count;
        const char* sum;
    };
    // Ten thousand small amounts add up to the unit, where reals drift.
    const Case cases[] = {
        {0, 7, 10000, "70000"},      {2, 0.01, 10000, "100.00"},  {2, 0.07, 10000, "700.00"},
        {3, 0.001, 10000, "10.000"}, {3, 0.007, 10000, "70.000"},
    };
    for (const Case& c : cases) {
        const MoneyScale scale{c.decimals};
        Money sum = Money::zero(scale);
        for (int i = 0; i < c.count; ++i) sum += Money::fromReal(c.each, scale);
        EXPECT_EQ(sum.toText(), QString::fromLatin1(c.sum));
        // Taking the same amounts away again must end at exactly zero units; a remainder would
        // show drift in either direction.
        Money back = sum;
        for (int i = 0; i < c.count; ++i) back -= Money::fromReal(c.each, scale);
        EXPECT_TRUE(back.isZero()) << c.each;
    }
    const Money a = Money::fromReal(10.005, MoneyScale{3});
    const Money b = Money::fromReal(0.007, MoneyScale{3});
    EXPECT_EQ((a - b).toText(), QStringLiteral("9.998"));
    EXPECT_EQ((b - a).toText(), QStringLiteral("-9.998"));
    EXPECT_EQ((-a).abs(), a);
    // Compares below zero: b - a is -9.998, which is less than 0.007.
    EXPECT_LT(b - a, b);
    EXPECT_GT(a, b);
}

TEST(Money, SumsAmountsEachReadOnceAtTheScale)
{
    struct Case {
        int decimals;
        std::vector<double> amounts;
        const char* sum;
        double real;
    };
    // Reals drift where the units add up: 0.7 + 0.2 + 0.1 is 0.9999999999999999.
    const Case cases[] = {
        {2, {0.7, 0.2, 0.1}, "1.00", 1.0},   {2, {0.1, 0.205}, "0.31", 0.31},    {2, {}, "0.00", 0.0},
        {2, {10.004, 0.003}, "10.00", 10.0}, {3, {0.7, 0.2, 0.1}, "1.000", 1.0}, {3, {10.004, 0.003}, "10.007", 10.007},
        {3, {0.1, 0.2005}, "0.301", 0.301},  {0, {2.5, 2.5}, "6", 6.0},
    };
    for (const Case& c : cases) {
        // The function picks the amount out of each item; here the items are the amounts
        // themselves.
        const Money sum = Money::sumOf(
            c.amounts, [](double a) { return a; }, MoneyScale{c.decimals});
        EXPECT_EQ(sum.toText(), QString::fromLatin1(c.sum)) << c.sum << " at " << c.decimals;
        EXPECT_EQ(sum.toReal(), c.real) << c.sum << " at " << c.decimals;
    }
}

TEST(Money, WritesItsDecimals)
{
    EXPECT_EQ(Money::fromReal(1234.5, MoneyScale{3}).toText(), QStringLiteral("1234.500"));
    // The whole part is zero, so the minus sign has to come from the amount and not from that
    // part.
    EXPECT_EQ(Money::fromReal(-0.25, MoneyScale{2}).toText(), QStringLiteral("-0.25"));
    // Rounds to zero units, and zero is written without a sign.
    EXPECT_EQ(Money::fromReal(-0.004, MoneyScale{2}).toText(), QStringLiteral("0.00"));
    EXPECT_EQ(Money::fromReal(7.4, MoneyScale{0}).toText(), QStringLiteral("7"));
    EXPECT_EQ(Money::fromReal(-0.05, MoneyScale{3}).toText(), QStringLiteral("-0.050"));
}

TEST(Money, MultipliesByAQuantityOrARateRoundingOnce)
{
    struct Case {
        int decimals;
        double amount;
        double factor;
        const char* product;
    };
    // The product is rounded once, halves away from zero: 3.35 x 0.5 = 1.675 gives 1.68, and -3.35
    // gives -1.68. With no decimals 1001 x 0.5 = 500.5 gives 501.
    const Case cases[] = {
        {2, 10.00, 0.15, "1.50"}, {2, 3.35, 0.5, "1.68"},     {2, -3.35, 0.5, "-1.68"},   {2, 2.5, 1.07, "2.68"},
        {3, 3.335, 0.5, "1.668"}, {3, -3.335, 0.5, "-1.668"}, {3, 12.345, 0.15, "1.852"}, {3, 0.001, 2.5, "0.003"},
        {0, 1001, 0.5, "501"},    {0, -1001, 0.5, "-501"},    {0, 3, 1.0 / 3, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Money::fromReal(c.amount, MoneyScale{c.decimals}).times(c.factor).toText(),
                  QString::fromLatin1(c.product))
            << c.amount << " x " << c.factor;
    }
}

TEST(Money, SharesOutAnAmountWithoutLosingAUnit)
{
    struct Case {
        int decimals;
        double amount;
        std::vector<double> weights;
        std::vector<const char*> shares;
    };
    // 100.00 is 10000 units, or 3333 for each of three with one left over, which the first share
    // takes. With weights 2, 1, 1 five units split into 2, 1, 1 and the spare one again goes to
    // the first. Weights that are all zero share evenly, and a negative weight gets nothing.
    const Case cases[] = {
        {2, 100.00, {1, 1, 1}, {"33.34", "33.33", "33.33"}},
        {3, 10.000, {1, 1, 1}, {"3.334", "3.333", "3.333"}},
        {0, 10, {1, 1, 1}, {"4", "3", "3"}},
        {2, -100.00, {1, 1, 1}, {"-33.34", "-33.33", "-33.33"}},
        {2, 10.00, {3, 1}, {"7.50", "2.50"}},
        {3, 0.005, {2, 1, 1}, {"0.003", "0.001", "0.001"}},
        {2, 0.02, {1, 1, 1}, {"0.01", "0.01", "0.00"}},
        {2, 9.99, {0, 0}, {"5.00", "4.99"}},
        {2, 9.99, {-5, 1}, {"0.00", "9.99"}},
    };
    for (const Case& c : cases) {
        const Money amount = Money::fromReal(c.amount, MoneyScale{c.decimals});
        const std::vector<Money> shares = amount.allocate(c.weights);
        ASSERT_EQ(shares.size(), c.shares.size()) << c.amount;
        Money sum = Money::zero(amount.scale());
        for (std::size_t i = 0; i < shares.size(); ++i) {
            EXPECT_EQ(shares[i].toText(), QString::fromLatin1(c.shares[i])) << c.amount << " share " << i;
            sum += shares[i];
        }
        // The rule behind the table: the shares add back up to the amount, whichever of them took
        // the spare units.
        EXPECT_EQ(sum, amount);
    }
    // With no weights there is nobody to share with, so the result is empty instead of an error.
    EXPECT_TRUE(Money::fromReal(5, MoneyScale{2}).allocate({}).empty());
}

TEST(Money, RefusesAmountsBeyondWhatARealHoldsAndMixedScales)
{
    const MoneyScale two = MoneyScale::two();
    const Money top = Money::ofUnits(Money::kMaxUnits, two);
    // This is 2 to the power 53, up to which a double holds every whole number exactly.
    EXPECT_EQ(top.units(), qint64(9007199254740992));
    EXPECT_THROW(Money::ofUnits(Money::kMaxUnits + 1, two), PosError);
    EXPECT_THROW(Money::ofUnits(-Money::kMaxUnits - 1, two), PosError);
    // The limit applies to results as well as to inputs, at both ends of the range.
    EXPECT_THROW(top + Money::ofUnits(1, two), PosError);
    EXPECT_THROW(-top - Money::ofUnits(1, two), PosError);
    EXPECT_THROW(top.times(2), PosError);
    // At two decimals 1e14 is 1e16 units, beyond the limit of about 9.007e15, while 9e13 below is
    // 9e15 units and still fits.
    EXPECT_THROW(Money::fromReal(1e14, two), PosError);
    EXPECT_THROW(Money::fromReal(-1e13, MoneyScale{3}), PosError);
    EXPECT_NO_THROW(Money::fromReal(9e13, two));

    const Money a = Money::fromReal(1, MoneyScale{2});
    const Money b = Money::fromReal(1, MoneyScale{3});
    EXPECT_THROW((void)(a + b), PosError);
    // Even equality throws for mixed scales, although both amounts are one whole, so amounts of
    // different scales must not be compared or used as keys together.
    EXPECT_THROW((void)(a == b), PosError);
    EXPECT_THROW((void)(a < b), PosError);
}

TEST(Money, TheScaleOfACurrencysDecimals)
{
    struct Case {
        qint64 decimals;
        int scale;
        double unit;
        double half;
    };
    // Decimals outside the supported range are clamped: -1 becomes 0 and 6 becomes 3.
    const Case cases[] = {
        {-1, 0, 1, 0.5}, {0, 0, 1, 0.5}, {2, 2, 0.01, 0.005}, {3, 3, 0.001, 0.0005}, {6, 3, 0.001, 0.0005}};
    for (const Case& c : cases) {
        const MoneyScale scale = MoneyScale::of(c.decimals);
        EXPECT_EQ(scale.decimals, c.scale) << c.decimals;
        EXPECT_EQ(scale.unit(), c.unit) << c.decimals;
        EXPECT_EQ(scale.halfUnit(), c.half) << c.decimals;
    }
    EXPECT_EQ(MoneyScale::finest(), MoneyScale::of(MoneyScale::kMaxDecimals));
}

TEST(TaxedAmounts, RoundsALinesSubtotalAndTaxOnceAndAddsThemExactly)
{
    struct Case {
        int decimals;
        double quantity;
        double unitPrice;
        // In percent: 15 means 15%.
        double rate;
        const char* subtotal;
        const char* tax;
        const char* total;
    };
    // The tax is taken from the unrounded product: 3 × 1.115 = 3.345 at 15%
    // is 0.50175, not 15% of 3.35.
    const Case cases[] = {
        {2, 2, 10, 15, "20.00", "3.00", "23.00"},    {2, 3, 1.115, 15, "3.35", "0.50", "3.85"},
        {2, 3, 0.1, 0, "0.30", "0.00", "0.30"},      {2, -2, 3.335, 5, "-6.67", "-0.33", "-7.00"},
        {2, 1.5, 2.675, 14, "4.01", "0.56", "4.57"}, {3, 3, 1.1155, 15, "3.347", "0.502", "3.849"},
        {3, 7, 0.125, 5, "0.875", "0.044", "0.919"}, {3, 2.5, 4.3335, 16, "10.834", "1.733", "12.567"},
        {0, 3, 333.5, 10, "1001", "100", "1101"},
    };
    for (const Case& c : cases) {
        const TaxedAmounts line = TaxedAmounts::ofLine(c.quantity, c.unitPrice, c.rate, MoneyScale{c.decimals});
        EXPECT_EQ(line.subtotal.toText(), QString::fromLatin1(c.subtotal)) << c.quantity << " x " << c.unitPrice;
        EXPECT_EQ(line.tax.toText(), QString::fromLatin1(c.tax)) << c.quantity << " x " << c.unitPrice;
        // The total is the sum of the two rounded parts. For 3 x 1.1155 at 15% that is 3.347 +
        // 0.502 = 3.849, while the unrounded total 3.848475 would round to 3.848.
        EXPECT_EQ(line.total.toText(), QString::fromLatin1(c.total)) << c.quantity << " x " << c.unitPrice;
    }
}

TEST(TaxedAmounts, SumsStoredLinesToTheUnit)
{
    // sumOf accepts this local type, so it needs no common base, just members with these names.
    struct Line {
        double priceSubtotal;
        double priceTax;
        double priceTotal;
    };
    // Ten lines of 0.1 add up to 1 exactly, where reals give 0.9999999999999999.
    const std::vector<Line> tenths(10, Line{0.1, 0.0, 0.1});
    const TaxedAmounts sum = TaxedAmounts::sumOf(tenths, MoneyScale::two());
    EXPECT_EQ(sum.total.toReal(), 1.0);
    EXPECT_EQ(sum.subtotal.units(), 100);
    // Values stored more finely than the scale are rounded before adding: 2.5005 counts as 2.501,
    // so the subtotal is 1.234 + 0.001 + 2.501 = 3.736.
    const std::vector<Line> fils{{1.234, 0.185, 1.419}, {0.001, 0.0, 0.001}, {2.5005, 0.3755, 2.876}};
    const TaxedAmounts three = TaxedAmounts::sumOf(fils, MoneyScale{3});
    EXPECT_EQ(three.subtotal.toText(), "3.736");
    EXPECT_EQ(three.tax.toText(), "0.561");
    // The stored totals are summed on their own, not rebuilt from the other two sums, which would
    // give 3.736 + 0.561 = 4.297.
    EXPECT_EQ(three.total.toText(), "4.296");
    EXPECT_TRUE(TaxedAmounts::sumOf(std::vector<Line>{}, MoneyScale{3}).total.isZero());
}
