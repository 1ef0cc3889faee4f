/*
 * Checks the sign-in screen's text builders by feeding them fixed times and shift figures and
 * comparing the exact wording. The tests run in English and Arabic except for the money line,
 * which takes no copy at all. No clock is read: "now" is passed in where a text depends on it, so
 * the results hold on any day.
 */
#include "ui/cloud_sync/pos_sign_in_texts.h"
#include "ui/pos_kit/pos_copy.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

const PosCopy& signInCopy(bool arabic) { return arabic ? PosCopy::arabic() : PosCopy::english(); }

}  // namespace

TEST(PosSignInTexts, TheAgeOfTheLastContactInWholeUnitsRoundedDown)
{
    // Each row is an age counted back from this moment, so the expected text depends on the
    // difference alone.
    const QDateTime now(QDate(2026, 3, 14), QTime(18, 0));
    const struct {
        bool arabic;
        // Negative means the last contact lies after now; the age is then held at 0 instead of
        // printing a minus.
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {false, 0, "· synced 0s ago"},
        {false, 59, "· synced 59s ago"},
        {false, 60, "· synced 1m ago"},
        {false, 3599, "· synced 59m ago"},
        {false, 3 * 3600 + 59 * 60, "· synced 3h ago"},
        {false, 50 * 3600, "· synced 50h ago"},
        {false, -30, "· synced 0s ago"},  // the clocks disagree
        {true, 59, "· آخر مزامنة قبل 59 ثانية"},
        {true, 60, "· آخر مزامنة قبل 1 دقيقة"},
        {true, 3 * 3600 + 59 * 60, "· آخر مزامنة قبل 3 ساعة"},
    };
    for (const auto& c : cases) {
        // The largest whole unit wins and the rest is dropped: 3 h 59 min is 14340 s and reads 3h.
        // Hours are the last unit, so 50 hours stay 50h and do not become days.
        EXPECT_EQ(PosSignInTexts::connectionAge(signInCopy(c.arabic), now.addSecs(-c.secondsAgo), now),
                  QString::fromUtf8(c.text))
            << c.secondsAgo << " s, arabic " << c.arabic;
    }
}

TEST(PosSignInTexts, LastSeenSaysTodayOnlyOnTodaysDate)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(18, 0));
    const struct {
        bool arabic;
        QDateTime at;
        const char* text;
    } cases[] = {
        {false, QDateTime(QDate(2026, 3, 14), QTime(9, 5)), "last signed in today 09:05"},
        {false, QDateTime(QDate(2026, 3, 14), QTime(0, 0)), "last signed in today 00:00"},
        {false, QDateTime(QDate(2026, 3, 13), QTime(9, 5)), "last signed in 13/3 09:05"},
        {false, QDateTime(QDate(2025, 3, 14), QTime(9, 5)), "last signed in 14/3 09:05"},
        {false, QDateTime(QDate(2025, 12, 1), QTime(23, 59)), "last signed in 1/12 23:59"},
        {true, QDateTime(QDate(2026, 3, 14), QTime(9, 5)), "آخر دخول اليوم 09:05"},
        {true, QDateTime(QDate(2026, 3, 13), QTime(9, 5)), "آخر دخول 13/3 09:05"},
    };
    for (const auto& c : cases) {
        // The whole date is compared, not day and month: 14 March 2025 has today's day and month
        // but still prints 14/3.
        EXPECT_EQ(PosSignInTexts::lastSeen(signInCopy(c.arabic), c.at, now), QString::fromUtf8(c.text))
            << c.at.toString(Qt::ISODate).toStdString();
    }
}

TEST(PosSignInTexts, TheOpenShiftsLines)
{
    PosOpenShiftSummary shift;
    shift.openedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 7));
    shift.openedBy = QStringLiteral("sara");
    EXPECT_EQ(PosSignInTexts::shiftOpened(PosCopy::english(), shift), QStringLiteral("opened 4/3 08:07 by sara"));
    EXPECT_EQ(PosSignInTexts::shiftOpened(PosCopy::arabic(), shift), QStringLiteral("فُتحت 4/3 08:07 بواسطة sara"));

    const struct {
        double taken;
        const char* symbol;
        const char* text;
    } cases[] = {
        {12.5, "SAR", "SAR 12.50"},
        {0, "", "0.00"},
        {1234.567, "ر.س", "ر.س 1234.57"},
        {-3, "$", "$ -3.00"},
    };
    for (const auto& c : cases) {
        // The one shift is reused, so each row must set both the amount and the symbol. 1234.567
        // rounds to 1234.57, and an empty symbol leaves no leading space.
        shift.taken = c.taken;
        shift.currencySymbol = QString::fromUtf8(c.symbol);
        EXPECT_EQ(PosSignInTexts::shiftTaken(shift), QString::fromUtf8(c.text)) << c.taken;
    }
}
