/*
 * Checks the helpers behind the period reports: stepping to a neighbouring period, naming it,
 * composing the text to share, and showing times in the local zone. They are called as static
 * functions on literal dates and reports, so no store is involved. The title is built first and
 * then handed to the share text, which prints it as given. Tests that depend on the zone set one
 * for their own run.
 */
#include "core/dashboard/report_period.h"
#include "support/local_zone.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One step: direction is 1 for the next period and -1 for the previous one.
struct StepCase {
    const char* period;
    QDate from;
    int direction;
    QDate to;
};

// Days and weeks move by 1 and 7 calendar days. A month step lands on the first of the
// neighbouring month whatever day it starts from: 31 January goes to 1 February, and 15 March goes
// back to 1 February, not to 1 March.
const StepCase kStepCases[] = {
    {"daily", QDate(2025, 3, 1), -1, QDate(2025, 2, 28)},
    {"daily", QDate(2024, 12, 31), 1, QDate(2025, 1, 1)},
    {"weekly", QDate(2025, 3, 7), 1, QDate(2025, 3, 14)},
    {"weekly", QDate(2025, 3, 3), -1, QDate(2025, 2, 24)},
    // Over a daylight-saving change a step is still whole calendar days.
    {"daily", QDate(2025, 3, 30), -1, QDate(2025, 3, 29)},
    {"weekly", QDate(2025, 3, 27), 1, QDate(2025, 4, 3)},
    {"monthly", QDate(2025, 1, 31), 1, QDate(2025, 2, 1)},
    {"monthly", QDate(2025, 12, 17), 1, QDate(2026, 1, 1)},
    {"monthly", QDate(2025, 3, 15), -1, QDate(2025, 2, 1)},
    {"monthly", QDate(2025, 1, 1), -1, QDate(2024, 12, 1)},
};

TEST(ReportPeriod, StepsByCalendarDaysAndFirstsOfMonths)
{
    for (const StepCase& c : kStepCases)
        EXPECT_EQ(ReportPeriod::step(c.period, c.from, c.direction), c.to)
            << c.period << " " << c.from.toString(Qt::ISODate).toStdString() << " " << c.direction;
}

TEST(ReportPeriod, TitleFollowsThePeriod)
{
    PeriodReport report;
    report.periodStart = QStringLiteral("2025-03-03");
    report.periodEnd = QStringLiteral("2025-03-09");
    const QLocale english(QLocale::English);
    // Without a report there are no dates to show, so the fallback word is the title.
    EXPECT_EQ(ReportPeriod::title("weekly", std::nullopt, "Reports", english), "Reports");
    EXPECT_EQ(ReportPeriod::title("daily", report, "Reports", english), "2025-03-03");
    EXPECT_EQ(ReportPeriod::title("weekly", report, "Reports", english), "2025-03-03 — 2025-03-09");
    EXPECT_EQ(ReportPeriod::title("monthly", report, "Reports", english), "March 2025");
    // The expected text comes from Qt's own Arabic month name, so it follows the locale data of
    // the Qt in use.
    EXPECT_EQ(ReportPeriod::title("monthly", report, "Reports", QLocale(QLocale::Arabic)),
              QLocale(QLocale::Arabic).toString(QDate(2025, 3, 3), "MMMM yyyy"));
    // A start that does not parse as a date is shown as it stands instead of an empty month.
    report.periodStart = QStringLiteral("March");
    EXPECT_EQ(ReportPeriod::title("monthly", report, "Reports", english), "March");
}

TEST(ReportPeriod, SharesTheWeeklyExample)
{
    PeriodReport report;
    report.periodStart = QStringLiteral("2025-03-03");
    report.periodEnd = QStringLiteral("2025-03-09");
    report.totalRevenue = 1530;
    report.revenueChangePct = 12.5;
    // Four products go in, but the text lists the first three, so Juice is left out.
    for (const auto& [name, revenue] :
         {std::pair{"Tea", 700.0}, std::pair{"Coffee", 500.5}, std::pair{"Cake", 200.0}, std::pair{"Juice", 129.5}})
        report.topProducts.push_back(ReportProduct{std::nullopt, QString::fromUtf8(name), 1, revenue, {}, {}});
    const ReportPeriod::ShareWords words{"Reports", "Total Revenue", "Change", "Top Products"};
    const QString title = ReportPeriod::title("weekly", report, "Reports", QLocale(QLocale::English));
    EXPECT_EQ(ReportPeriod::shareText(report, title, words),
              "Reports: 2025-03-03 — 2025-03-09\nTotal Revenue: 1530.00\nChange: +12.5%\n\nTop Products\n"
              "- Tea: 700.00\n- Coffee: 500.50\n- Cake: 200.00");
    // The subject uses the start of the period alone, even for a week.
    EXPECT_EQ(ReportPeriod::shareSubject(report, words), "Reports — 2025-03-03");

    // No change and no products: the text ends with its empty line.
    report.revenueChangePct.reset();
    report.topProducts.clear();
    report.totalRevenue = 0;
    EXPECT_EQ(ReportPeriod::shareText(report, "2025-03-03", words), "Reports: 2025-03-03\nTotal Revenue: 0.00\n");
    // Zero takes a plus sign, and one decimal is kept by rounding, so -3.26 becomes -3.3.
    EXPECT_EQ(ReportPeriod::change(0), "+0.0%");
    EXPECT_EQ(ReportPeriod::change(-3.26), "-3.3%");
}

}  // namespace

namespace {

TEST(ReportPeriod, TimesShowInLocalTime)
{
    // The expected strings hold only at UTC+3, so the test sets the zone instead of relying on the
    // machine's.
    const LocalZone riyadh("Asia/Riyadh");
    // A shift opened at 11:05 in Riyadh, sent in UTC.
    EXPECT_EQ(ReportPeriod::minutes(QDateTime(QDate(2025, 3, 7), QTime(8, 5), Qt::UTC)), "2025-03-07 11:05");
    // A time sent without a zone is already local.
    EXPECT_EQ(ReportPeriod::minutes(QDateTime(QDate(2025, 3, 7), QTime(8, 5))), "2025-03-07 08:05");
    // Milliseconds are padded to three digits, so 7 shows as 007.
    EXPECT_EQ(ReportPeriod::milliseconds(QDateTime(QDate(2025, 3, 7), QTime(11, 5, 9, 7), Qt::UTC)),
              "2025-03-07 14:05:09.007");
    // An invalid time gives an empty string, so a caller can pass an unset one.
    EXPECT_EQ(ReportPeriod::minutes(QDateTime()), "");
}

}  // namespace
