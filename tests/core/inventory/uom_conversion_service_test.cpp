/*
 * Tests the conversion of quantities and prices between units of measure. Tests on UomConversion
 * use the standard units the service sets up, while those on UomFixture put in their own rows to
 * reach missing, odd or invalid fields. Quantities are rounded to the step of the target unit,
 * whereas ratios and prices are not. Units of different categories and ids without a row are
 * refused with a message.
 */
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "uom_fixture.h"

#include <cmath>

namespace {

class UomConversion : public UomFixture {
protected:
    void SetUp() override { uoms.initialize(); }
};

// Turns the outcome of a call into text that can be compared. The fixed text for a call that
// succeeds makes the comparison fail visibly, and an exception that is not a PosError passes
// through to the test.
std::string failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PosError& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace

TEST_F(UomConversion, ConvertsWithinACategoryRoundedToTheTargetStep)
{
    struct Case {
        const char* from;
        const char* to;
        double quantity;
        double expected;
    };
    // One piece is 0.0833 of a dozen and becomes 0.08; 4 grams are 0.004 kilograms and become 0.
    // The last case keeps all three decimals because a unit converted to itself is not rounded.
    const std::vector<Case> cases{
        {"Piece", "Dozen", 30, 2.5},      {"Dozen", "Piece", 2, 24},       {"Piece", "Dozen", 1, 0.08},
        {"Kilogram", "Gram", 1.5, 1500},  {"Gram", "Kilogram", 250, 0.25}, {"Gram", "Kilogram", 4, 0},
        {"Hour", "Minute", 2, 120},       {"Minute", "Hour", 90, 1.5},     {"Day", "Hour", 1, 24},
        {"Piece", "Piece", 1.234, 1.234},
    };
    for (const auto& c : cases) {
        const double got =
            uoms.convertQty(unitId(QString::fromUtf8(c.from)), unitId(QString::fromUtf8(c.to)), c.quantity);
        EXPECT_NEAR(got, c.expected, 1e-9) << c.from << " -> " << c.to << " " << c.quantity;
    }
}

TEST_F(UomConversion, RatiosAndPricesAreNotRounded)
{
    const long long piece = unitId(QStringLiteral("Piece")), dozen = unitId(QStringLiteral("Dozen"));
    const long long gram = unitId(QStringLiteral("Gram")), kilogram = unitId(QStringLiteral("Kilogram"));
    EXPECT_DOUBLE_EQ(uoms.getConversionRatio(piece, dozen), 1.0 / 12.0);
    EXPECT_DOUBLE_EQ(uoms.getConversionRatio(dozen, piece), 12.0);
    EXPECT_DOUBLE_EQ(uoms.getConversionRatio(gram, kilogram), 0.001);
    // The ratio is 0.016667, not exactly 1/60. Ninety minutes therefore come to 1.50003 hours, and
    // it is the rounding of quantities that gives the 1.5 expected above.
    EXPECT_DOUBLE_EQ(uoms.getConversionRatio(unitId(QStringLiteral("Minute")), unitId(QStringLiteral("Hour"))),
                     0.016667);
    EXPECT_DOUBLE_EQ(uoms.getConversionRatio(piece, piece), 1.0);
    // A price goes the opposite way to a quantity and is divided by the ratio: 2.50 / (1/12) = 30.
    EXPECT_NEAR(uoms.calculatePriceForUom(piece, dozen, 2.50), 30.00, 1e-9);
    EXPECT_NEAR(uoms.calculatePriceForUom(gram, kilogram, 0.05), 50.00, 1e-9);
    EXPECT_NEAR(uoms.calculatePriceForUom(kilogram, gram, 20.00), 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(uoms.calculatePriceForUom(piece, piece, 7.25), 7.25);
}

TEST_F(UomConversion, FailuresCarryTheirMessages)
{
    const long long piece = unitId(QStringLiteral("Piece")), kilogram = unitId(QStringLiteral("Kilogram"));
    // The message names both units in full with their categories, source first, and the three
    // calls must give the same text.
    const std::string categories =
        "Cannot convert between different UOM categories: Piece / قطعة (category 1) to Kilogram / كيلوجرام "
        "(category 2)";
    EXPECT_EQ(failureOf([&] { uoms.convertQty(piece, kilogram, 1); }), categories);
    EXPECT_EQ(failureOf([&] { uoms.getConversionRatio(piece, kilogram); }), categories);
    EXPECT_EQ(failureOf([&] { uoms.calculatePriceForUom(piece, kilogram, 1); }), categories);
    EXPECT_EQ(failureOf([&] { uoms.convertQty(99, 1, 1); }), "UOM not found: from=99, to=1");
    EXPECT_EQ(failureOf([&] { uoms.getConversionRatio(1, 99); }), "UOM not found: from=1, to=99");
    EXPECT_EQ(failureOf([&] { uoms.calculatePriceForUom(99, 1, 1); }), "UOM not found: from=99, to=1");
    EXPECT_FALSE(uoms.getUomById(99).has_value());
    EXPECT_EQ(uoms.convertQty(99, 99, 3.0), 3.0);  // the same unit needs no lookup
}

TEST_F(UomFixture, LookupsReadTheTableAsItIs)
{
    // Id 1 occurs twice and the lookup returns the first row. The second has no category, so it
    // does not show up in the list for category 5.
    putUnits({Json{{"id", 1}, {"name", "A"}, {"category_id", 5}, {"active", false}},
              Json{{"id", 2}, {"name", "B"}, {"category_id", 6}}, Json{{"id", 3}, {"name", "C"}, {"category_id", 5}},
              Json{{"id", 1}, {"name", "A again"}}});
    ASSERT_TRUE(uoms.getUomById(1).has_value());
    EXPECT_EQ((*uoms.getUomById(1))["name"], "A");
    const std::vector<Json> inFive = uoms.getUomsInCategory(5);
    ASSERT_EQ(inFive.size(), 2u);
    EXPECT_EQ(inFive[0]["name"], "A");  // inactive units are listed too
    EXPECT_EQ(inFive[1]["name"], "C");
    EXPECT_TRUE(uoms.getUomsInCategory(7).empty());
}

TEST_F(UomFixture, UnitsWithoutCategoryOrRatioConvertOneToOne)
{
    putUnits({Json{{"id", 1}, {"name", "Sack"}}, Json{{"id", 2}, {"name", "Bundle"}}});
    // Two units without a category count as alike and a missing ratio as 1. A missing rounding
    // still rounds, here to 1.23.
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 2, 1.234), 1.23);
    EXPECT_DOUBLE_EQ(uoms.getConversionRatio(1, 2), 1.0);
}

TEST_F(UomFixture, RoundingStepsHalvesAwayFromZero)
{
    const auto unit = [](long long id, Json rounding) {
        return Json{{"id", id}, {"name", "u"}, {"category_id", 1}, {"conversion_ratio", 1.0}, {"rounding", rounding}};
    };
    putUnits({unit(1, 0.01), unit(2, 0.5), unit(3, 0), unit(4, -1), unit(5, "0.5")});
    // 0.25 is half a step of 0.5 and goes up to 0.5, and -0.25 goes down to -0.5. 0.74 is 1.48
    // steps, so it becomes one step.
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 2, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 2, -0.25), -0.5);
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 2, 0.74), 0.5);
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 3, 0.123456), 0.123456);  // a step of 0 leaves the value
    EXPECT_DOUBLE_EQ(uoms.convertQty(1, 4, 0.123456), 0.123456);
    // A step given as text is refused even though it reads as a number, unlike 0 and -1, which
    // switch rounding off.
    EXPECT_THROW(uoms.convertQty(1, 5, 1), FormatError);
}

TEST_F(UomFixture, RatiosThatAreNotPositiveNumbersAreRefused)
{
    const auto unit = [](long long id, Json ratio) {
        return Json{{"id", id}, {"name", "Bad"}, {"category_id", 1}, {"conversion_ratio", ratio}};
    };
    putUnits({unit(1, 1.0), unit(2, 0), unit(3, -2.0), unit(4, "12")});
    const std::string zero = "Invalid conversion ratio of UOM Bad (id 2): 0; a ratio must be above 0";
    // The bad unit is refused as source and as target alike, and the message names that unit
    // whichever side it is on.
    EXPECT_EQ(failureOf([&] { uoms.convertQty(1, 2, 1); }), zero);
    EXPECT_EQ(failureOf([&] { uoms.getConversionRatio(2, 1); }), zero);
    EXPECT_EQ(failureOf([&] { uoms.calculatePriceForUom(2, 1, 5.0); }), zero);
    EXPECT_EQ(failureOf([&] { uoms.calculatePriceForUom(1, 2, 5.0); }), zero);
    EXPECT_THROW(uoms.calculatePriceForUom(1, 3, 5.0), PosError);
    // A ratio of the wrong type is a FormatError, whereas a number that is not above 0 is a
    // PosError.
    EXPECT_THROW(uoms.convertQty(1, 4, 1), FormatError);
}
