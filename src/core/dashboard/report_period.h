#pragma once

#include "core/dashboard/period_report.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The period rules of the cloud sales reports: stepping from one period to
// the next, the title of a report and the text it is shared as.
namespace ReportPeriod {

inline constexpr const char* kDaily = "daily";
inline constexpr const char* kWeekly = "weekly";
inline constexpr const char* kMonthly = "monthly";

// The date of the period before (direction -1) or after (+1): a day or a
// week of calendar days, or the first day of the month before or after.
QDate step(const QString& period, const QDate& date, int direction);

// The title of a held report: daily its start, weekly "start — end", monthly
// the month of its start ("March 2025", the month named in locale; a start
// that is not a date stands as it is); none held: fallback.
QString title(const QString& period, const std::optional<PeriodReport>& report, const QString& fallback,
              const QLocale& locale);

// An amount with 2 decimals, a point between, no grouping.
QString amount(double value);
// A change in percent: "+" from 0 upward, 1 decimal, "%".
QString change(double percent);

// The words of the shared text, in the screen's language.
struct ShareWords {
    QString reports;       // "Reports"
    QString totalRevenue;  // "Total Revenue"
    QString change;        // "Change"
    QString topProducts;   // "Top Products"
};

// The lines of the shared text joined by line feeds: the title, the total,
// the change when known, an empty line, and the first three products.
QString shareText(const PeriodReport& report, const QString& title, const ShareWords& words);
// "Reports — <period start>".
QString shareSubject(const PeriodReport& report, const ShareWords& words);

// A time as the analytics screens write it, in local time: 2025-03-07 11:05.
QString minutes(const QDateTime& time);
// With seconds and milliseconds, in local time: 2025-03-07 14:05:09.000.
QString milliseconds(const QDateTime& time);

}  // namespace ReportPeriod
