/*
 * Checks the ISO text forms of times, the replaceable clock, and how Json carries Qt values. Local
 * and UTC texts must lead back to the same instant, and text that is no date gives an invalid
 * QDateTime.
 */
#include "core/common/time.h"
#include "core/common/json.h"

#include <gtest/gtest.h>

TEST(Time, LocalAndUtcFormsRoundTrip)
{
    const QDateTime t(QDate(2025, 1, 31), QTime(14, 5, 9, 123));
    EXPECT_EQ(Time::toLocalIso(t), "2025-01-31T14:05:09.123");
    EXPECT_TRUE(Time::toUtcIso(t).endsWith("Z"));
    EXPECT_EQ(Time::parseIso("2025-01-31T14:05:09.123"), t);
    EXPECT_EQ(Time::parseIso(Time::toUtcIso(t)).toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
    // Digits past the milliseconds are dropped: .123456 reads as .123.
    EXPECT_EQ(Time::parseIso("2025-01-31T14:05:09.123456"), t);
    EXPECT_EQ(Time::parseIso("2025-01-31").date(), QDate(2025, 1, 31));
    EXPECT_FALSE(Time::parseIso("soon").isValid());
    EXPECT_FALSE(Time::parseIso("").isValid());
}

TEST(Time, ClockIsInjectable)
{
    const QDateTime fixed(QDate(2024, 6, 1), QTime(8, 0));
    Clock::setFixed(fixed);
    EXPECT_EQ(Clock::now(), fixed);
    EXPECT_EQ(Time::nowLocalIso(), "2024-06-01T08:00:00.000");
    // The fixed time holds for the whole process, so leaving it would freeze the clock for later
    // tests.
    Clock::reset();
    EXPECT_NE(Clock::now(), fixed);
}

TEST(Json, QtAdaptersAndNumberKinds)
{
    Json j{{"name", QString::fromUtf8("شاي")}, {"at", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6))}};
    EXPECT_EQ(j["name"].get<QString>(), QString::fromUtf8("شاي"));
    EXPECT_EQ(j["at"], "2025-01-02T03:04:05.006");
    EXPECT_EQ(j["at"].get<QDateTime>(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6)));
    const Json parsed = Json::parse(R"({"b":1,"a":2.0})");
    // Keys keep their written order, b before a, and 2.0 stays a floating-point number instead of
    // becoming 2.
    EXPECT_EQ(parsed.dump(), R"({"b":1,"a":2.0})");
}
