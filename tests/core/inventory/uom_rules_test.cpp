/*
 * Checks the unit and category rules on plain values, with no store, folder or service graph
 * behind them. Ratio and sequence texts go in as a user might type them, and rows go in as Json
 * with keys left out on purpose, to pin what each rule falls back to. Lists are compared through
 * the names shown for their rows, so one comparison covers both which rows passed a filter and
 * their order.
 */
#include "core/inventory/uom_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Turns rows into their shown names in the given order; a row without a name appears as "Unnamed",
// so it can still be seen in a comparison.
QStringList namesOf(const std::vector<Json>& rows)
{
    QStringList names;
    for (const Json& row : rows) names << UomRules::shownName(row);
    return names;
}

// One text with both answers expected for it: the check's verdict and the parsed value, which is
// empty unless the verdict is valid.
struct RatioCase {
    const char* text;
    UomRules::RatioCheck check;
    std::optional<double> value;
};

}  // namespace

TEST(UomRules, RatioTexts)
{
    using C = UomRules::RatioCheck;
    // Blank text is told apart from bad text: "   " is empty, while "abc" is notPositive like zero
    // and negatives. Texts a number parser may accept, such as "nan" and "inf", and 1e999, which
    // is too large for a double, are refused too. Blanks around a number do no harm, so " 12 "
    // gives 12.0.
    const std::vector<RatioCase> cases = {
        {"abc", C::notPositive, std::nullopt},
        {"0", C::notPositive, std::nullopt},
        {"-2", C::notPositive, std::nullopt},
        {"NaN", C::notPositive, std::nullopt},
        {"nan", C::notPositive, std::nullopt},
        {"Infinity", C::notPositive, std::nullopt},
        {"inf", C::notPositive, std::nullopt},
        {"1e999", C::notPositive, std::nullopt},
        {"   ", C::empty, std::nullopt},
        {"", C::empty, std::nullopt},
        {" 12 ", C::valid, 12.0},
        {"0.001", C::valid, 0.001},
        {"1.0", C::valid, 1.0},
    };
    for (const RatioCase& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(UomRules::checkRatio(text), c.check) << c.text;
        EXPECT_EQ(UomRules::ratioOf(text), c.value) << c.text;
    }
}

TEST(UomRules, RatioTextOfAUnit)
{
    // A missing and a null ratio both read as "1.0". A whole number stored as an integer stays
    // "1000", while the double 12.0 keeps its decimal and reads "12.0".
    EXPECT_EQ(UomRules::ratioText(Json{{"id", 1}}), QStringLiteral("1.0"));
    EXPECT_EQ(UomRules::ratioText(Json{{"conversion_ratio", nullptr}}), QStringLiteral("1.0"));
    EXPECT_EQ(UomRules::ratioText(Json{{"conversion_ratio", 1000}}), QStringLiteral("1000"));
    EXPECT_EQ(UomRules::ratioText(Json{{"conversion_ratio", 12.0}}), QStringLiteral("12.0"));
    EXPECT_EQ(UomRules::ratioText(Json{{"conversion_ratio", 0.001}}), QStringLiteral("0.001"));
}

TEST(UomRules, UnitsSearchedAsTypedAndSortedByCodeUnits)
{
    const std::vector<Json> units = {Json{{"id", 1}, {"name", "box"}},
                                     Json{{"id", 2}, {"name", "Zinc"}},
                                     Json{{"id", 3}, {"name", "kg"}},
                                     Json{{"id", 4}, {"name", "Kg"}},
                                     Json{{"id", 5}},
                                     Json{{"id", 6}, {"name", "Big kg"}}};
    // Capitals sort before small letters, so "Zinc" precedes "box". The unnamed unit comes first,
    // ahead of "Big kg", so it is not placed by the word "Unnamed" that is shown for it.
    EXPECT_EQ(namesOf(UomRules::filterUnits(units, QString())),
              (QStringList{"Unnamed", "Big kg", "Kg", "Zinc", "box", "kg"}));
    // Case is ignored when matching but still decides the order, so "Kg" stands before "kg".
    EXPECT_EQ(namesOf(UomRules::filterUnits(units, QStringLiteral("KG"))), (QStringList{"Big kg", "Kg", "kg"}));
    // Not trimmed: the blank is searched for.
    EXPECT_EQ(namesOf(UomRules::filterUnits(units, QStringLiteral(" kg"))), (QStringList{"Big kg"}));
}

TEST(UomRules, CategoriesSearchedByEitherNameAndSortedBySequence)
{
    const std::vector<Json> categories = {
        Json{{"id", 1}, {"name", "Weight"}, {"name_ar", "وزن"}, {"sequence", 5}},
        Json{{"id", 2}, {"name", "Unit"}, {"name_ar", "وحدة"}, {"sequence", 1}},
        Json{{"id", 3}, {"name", "Boxes of ten"}, {"sequence", 10}},
        Json{{"id", 4}, {"name", "Loose"}},
    };
    // Sequences compare as numbers, so 5 precedes 10. Loose has no sequence and comes before
    // sequence 1.
    EXPECT_EQ(namesOf(UomRules::filterCategories(categories, QString())),
              (QStringList{"Loose", "Unit", "Weight", "Boxes of ten"}));
    EXPECT_EQ(namesOf(UomRules::filterCategories(categories, QString::fromUtf8("وز"))), (QStringList{"Weight"}));
    EXPECT_EQ(namesOf(UomRules::filterCategories(categories, QStringLiteral("WEIGHT"))), (QStringList{"Weight"}));
    EXPECT_EQ(namesOf(UomRules::filterCategories(categories, QStringLiteral("of "))), (QStringList{"Boxes of ten"}));
    // The trailing blank is part of the search, and no name holds "weight" followed by a blank.
    EXPECT_TRUE(UomRules::filterCategories(categories, QStringLiteral("weight ")).empty());
}

TEST(UomRules, SequenceTextsAndLabels)
{
    EXPECT_EQ(UomRules::sequenceOf(QStringLiteral("7")), 7);
    // Text that is not a whole number gives 10, and "3.5" is not cut down to 3.
    for (const char* text : {"abc", "", "3.5", "ten"}) EXPECT_EQ(UomRules::sequenceOf(QString::fromLatin1(text)), 10);
    EXPECT_EQ(UomRules::categoryLabel(Json{{"name", "Weight"}, {"name_ar", "وزن"}}), QString::fromUtf8("Weight / وزن"));
    // The separator stays when there is no Arabic name, so the label ends in a slash and a blank.
    EXPECT_EQ(UomRules::categoryLabel(Json{{"name", "Trays"}}), QStringLiteral("Trays / "));
    // The store's test of adding standard names counts on these 16 and on Dozen being the last.
    EXPECT_EQ(UomRules::standardUnitNames().size(), 16);
    EXPECT_EQ(UomRules::standardUnitNames().front(), QString::fromUtf8("Piece / قطعة"));
    EXPECT_EQ(UomRules::standardUnitNames().back(), QString::fromUtf8("Dozen / دزينة"));
}
