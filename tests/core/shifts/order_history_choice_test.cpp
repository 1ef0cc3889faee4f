/*
 * Checks how the chosen state, days and category become a filter for the order history, and which
 * row the category box shows. A new choice narrows nothing but the partner it was made for. Later
 * choices replace earlier ones, and filter() reads whatever stands at the time of the call.
 */
#include "core/shifts/order_history_choice.h"

#include <gtest/gtest.h>

TEST(OrderHistoryChoice, StartsOnEveryStateWithoutDaysOrCategoryAndReadsThemIntoTheFilter)
{
    OrderHistoryChoice choice(7);
    EXPECT_EQ(choice.state(), "all");
    EXPECT_TRUE(choice.isChosenChip(0));
    OrderHistoryFilter filter = choice.filter(QStringLiteral("Tea"), QStringLiteral("product"));
    EXPECT_EQ(filter.partnerId, 7);
    EXPECT_EQ(filter.state, "all");
    EXPECT_FALSE(filter.startDate || filter.endDate || filter.categoryId);
    EXPECT_EQ(filter.searchText, "Tea");
    EXPECT_EQ(filter.searchMode, "product");

    choice.chooseChip(2);
    choice.setDay(true, QDate(2025, 3, 4));
    choice.setDay(false, QDate(2025, 3, 5));
    choice.setCategory(3);
    filter = choice.filter(QString(), QStringLiteral("all"));
    EXPECT_EQ(filter.state, "paid");
    EXPECT_EQ(filter.startDate, QDate(2025, 3, 4));
    EXPECT_EQ(filter.endDate, QDate(2025, 3, 5));
    EXPECT_EQ(filter.categoryId, 3);
    // A choice made without a partner leaves the partner out of the filter.
    EXPECT_FALSE(OrderHistoryChoice().filter(QString(), QString()).partnerId);

    // A cleared day leaves the other one.
    choice.setDay(false, std::nullopt);
    EXPECT_EQ(choice.day(true), QDate(2025, 3, 4));
    EXPECT_FALSE(choice.day(false));
}

TEST(OrderHistoryChoice, OneChipAtATimeIsChosenAndAChipOutOfRangeChangesNothing)
{
    OrderHistoryChoice choice;
    for (std::size_t chip = 0; chip < OrderHistoryChoice::kStates.size(); ++chip) {
        choice.chooseChip(chip);
        EXPECT_EQ(choice.state(), QString::fromLatin1(OrderHistoryChoice::kStates[chip]));
        for (std::size_t other = 0; other < OrderHistoryChoice::kStates.size(); ++other)
            EXPECT_EQ(choice.isChosenChip(other), other == chip) << chip << " " << other;
    }
    // The size is the first index past the end. The choice stays on "done", the last chip the loop
    // chose.
    choice.chooseChip(OrderHistoryChoice::kStates.size());
    EXPECT_EQ(choice.state(), "done");
    EXPECT_FALSE(choice.isChosenChip(OrderHistoryChoice::kStates.size()));
}

TEST(OrderHistoryChoice, TheChosenCategoryStandsAfterTheAllCategoriesRow)
{
    // Row 0 is "all categories", so an offered category stands one row below its index: id 2 at
    // index 0 gives row 1, id 1 at index 1 gives row 2.
    const std::vector<OrderHistory::Category> offered{{2, QStringLiteral("Bakery")}, {1, QStringLiteral("drinks")}};
    const struct {
        std::optional<long long> chosen;
        int row;
    } cases[] = {
        {std::nullopt, -1},  // nothing chosen: the box shows its hint
        {2, 1},
        {1, 2},
        {9, 0},  // no longer offered: "all categories"
    };
    for (const auto& c : cases) {
        OrderHistoryChoice choice;
        choice.setCategory(c.chosen);
        EXPECT_EQ(choice.categoryRow(offered), c.row) << c.chosen.value_or(-1);
    }
    OrderHistoryChoice chosen;
    chosen.setCategory(2);
    // With nothing offered, a chosen category counts as no longer offered.
    EXPECT_EQ(chosen.categoryRow({}), 0);
}
