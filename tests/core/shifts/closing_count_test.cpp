/*
 * Checks how a typed closing count is read and when it counts as equal to the expected money. The
 * refusal and the amount are asked of the same text, so a refused text must give no amount. The
 * comparison is tried at the edge of the tolerance and just past it.
 */
#include "core/shifts/closing_count.h"

#include <gtest/gtest.h>

using R = ClosingCount::Refusal;

TEST(ClosingCount, ReadsACountWithBlanksAroundItAndRefusesAnythingElse)
{
    // Blank text has a refusal of its own. "inf" and "nan" are no numbers here, while a negative
    // count is read as it stands.
    const struct {
        const char* typed;
        R refusal;
        std::optional<double> amount;
    } cases[] = {
        {"", R::required, std::nullopt},
        {"   ", R::required, std::nullopt},
        {"abc", R::notANumber, std::nullopt},
        {"12,5", R::notANumber, std::nullopt},
        {"inf", R::notANumber, std::nullopt},
        {"nan", R::notANumber, std::nullopt},
        {" 120.5 ", R::none, 120.5},
        {"0", R::none, 0.0},
        {"-3", R::none, -3.0},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(ClosingCount::check(typed), c.refusal) << c.typed;
        EXPECT_EQ(ClosingCount::amountOf(typed), c.amount) << c.typed;
    }
}

// One unit of the currency either way still matches, an exact unit included
// though its binary fraction is a little over it; more does not.
TEST(ClosingCount, MatchesWithinOneUnitOfTheCurrency)
{
    const auto at = [](double amount, int decimals) { return Money::fromReal(amount, MoneyScale::of(decimals)); };
    EXPECT_TRUE(ClosingCount::matches(120.01, at(120, 2)));
    EXPECT_TRUE(ClosingCount::matches(119.99, at(120, 2)));
    EXPECT_FALSE(ClosingCount::matches(120.02, at(120, 2)));
    EXPECT_FALSE(ClosingCount::matches(119.98, at(120, 2)));
    // The tolerance follows the expected amount's scale: 0.01 at two decimals, 0.001 at three.
    EXPECT_TRUE(ClosingCount::matches(120.001, at(120, 3)));
    EXPECT_FALSE(ClosingCount::matches(120.002, at(120, 3)));
}
