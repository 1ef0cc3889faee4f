/*
 * Covers the choice of a clocked time: a count in hours or minutes, a number of persons, and the
 * price and texts worked out from them. choice() sets up a value through the same setters the
 * tests check, and those setters ignore counts below 1. Text typed into a field goes through
 * countOf, which gives a number or nothing.
 */
#include "core/till/clock_time_choice.h"

#include <gtest/gtest.h>

namespace {

using Unit = ClockTimeChoice::Unit;

// A count the setters reject would leave the default in place without any sign, so pass counts
// from 1 up.
ClockTimeChoice choice(Unit unit, int duration, int persons)
{
    ClockTimeChoice c;
    c.setUnit(unit);
    c.setDuration(duration);
    c.setPersons(persons);
    return c;
}

}  // namespace

TEST(ClockTimeChoice, MinutesTotalAndSummary)
{
    struct Case {
        Unit unit;
        int duration, persons;
        double rate;
        int minutes;
        double total;
        QString summary, label;
    };
    // The rate is per hour and per person: 90 minutes for 2 persons at 10 is 90 / 60 x 2 x 10 =
    // 30. A rate of 0 is allowed and gives a total of 0. The summary says "person" for one and
    // "persons" for more.
    for (const Case& c : std::vector<Case>{
             {Unit::hours, 1, 1, 12.5, 60, 12.5, QStringLiteral("1 h × 1 person × $12.50/h"), QStringLiteral("1h")},
             {Unit::minutes, 90, 2, 10, 90, 30, QStringLiteral("90 min × 2 persons × $10.00/h"),
              QStringLiteral("90min")},
             {Unit::hours, 2, 3, 10, 120, 60, QStringLiteral("2 h × 3 persons × $10.00/h"), QStringLiteral("2h")},
             {Unit::minutes, 1, 3, 6, 1, 6.0 / 60 * 3, QStringLiteral("1 min × 3 persons × $6.00/h"),
              QStringLiteral("1min")},
             {Unit::hours, 3, 1, 0, 180, 0, QStringLiteral("3 h × 1 person × $0.00/h"), QStringLiteral("3h")}}) {
        const ClockTimeChoice ch = choice(c.unit, c.duration, c.persons);
        EXPECT_EQ(ch.totalMinutes(), c.minutes);
        EXPECT_DOUBLE_EQ(ch.total(c.rate), c.total);
        EXPECT_EQ(ch.summary(QStringLiteral("$"), c.rate), c.summary);
        EXPECT_EQ(ch.selection().totalMinutes, c.minutes);
        EXPECT_EQ(ch.selection().persons, c.persons);
        EXPECT_EQ(ch.selection().durationLabel(), c.label);
    }
    // The symbol is put in front as it stands, so the space in "SAR " comes from the caller. 7.125
    // rounds up to 7.13.
    EXPECT_EQ(ClockTimeChoice::rateLine(QStringLiteral("SAR "), 7.125), QStringLiteral("Rate: SAR 7.13 / hour"));
    EXPECT_EQ(ClockTimeChoice::money(QStringLiteral("$"), 30), QStringLiteral("$30.00"));
}

// Switching the unit keeps the count; a field that is not a whole number
// from 1 up leaves the count as it was.
TEST(ClockTimeChoice, TheUnitKeepsTheCountAndOnlyWholeCountsAreTaken)
{
    ClockTimeChoice c = choice(Unit::hours, 2, 1);
    c.setUnit(Unit::minutes);
    EXPECT_EQ(c.duration(), 2);
    // The count is not converted: 2 hours become 2 minutes, not 120.
    EXPECT_EQ(c.totalMinutes(), 2);

    struct Field {
        const char* text;
        std::optional<int> count;
    };
    // Leading zeros are accepted. The largest count is 999999; the last text would not even fit a
    // 32-bit int and must give nothing rather than a wrapped number.
    for (const Field& f : std::vector<Field>{{"7", 7},
                                             {"007", 7},
                                             {"", std::nullopt},
                                             {"0", std::nullopt},
                                             {"-3", std::nullopt},
                                             {"1.5", std::nullopt},
                                             {"999999", 999999},
                                             {"1000000", std::nullopt},
                                             {"99999999999", std::nullopt}}) {
        EXPECT_EQ(ClockTimeChoice::countOf(QString::fromLatin1(f.text)), f.count) << f.text;
    }
    // Both values are ignored, so the earlier 2 and 1 stay and the choice can still be confirmed.
    c.setDuration(0);
    c.setPersons(-1);
    EXPECT_EQ(c.duration(), 2);
    EXPECT_EQ(c.persons(), 1);
    EXPECT_TRUE(c.canConfirm());
}
