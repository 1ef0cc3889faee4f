#pragma once

#include <QDate>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <vector>

// The rules that turn the dashboard's sums (DashboardFigures) into what its
// two charts draw.
namespace DashboardCharts {

// Bars are drawn in hundreds, the revenue line in thousands.
inline constexpr double kBarUnit = 100.0;
inline constexpr double kTrendUnit = 1000.0;
inline constexpr int kTrendPoints = 12;

// The bar chart's upper end: the largest daily sale and the largest daily
// purchase (20 each for a list that is empty or holds nothing above 0), the
// larger of the two in hundreds, times 1.2.
double barTop(const std::vector<double>& sales, const std::vector<double>& purchases);
// The lower end: 0, or 1.2 times the lowest bar below 0 (a day of refunds).
double barBottom(const std::vector<double>& sales, const std::vector<double>& purchases);

// The twelve points of the revenue line at x = 0 to 11, oldest at the left,
// in thousands: point i stands for the day (11 - i) * 30 / 11 days back
// (whole days), and carries the total of the week that day falls in (week 0:
// days 0 to 6, ... week 4: days 28 to 30), so each week holds points in
// proportion to its days and the line ends on the current week. A list
// without a week counts 0.
std::vector<QPointF> revenuePoints(const std::vector<double>& weeklyTotals);
// The revenue line's upper end: 1.2 times the largest y, or 6 when there is
// no point or none above 0, so the line never lies on a range of 0 to 0.
double trendTop(const std::vector<QPointF>& points);
// The lower end: 0, or 1.2 times the lowest y below 0.
double trendBottom(const std::vector<QPointF>& points);

// The days of the bar groups 0 to 6: six days before now's local date up to
// that date.
std::vector<QDate> barDays(const QDateTime& now);
// The short weekday name of a date: "Mon" ... "Sun", or the Arabic one.
QString weekdayName(const QDate& day, bool arabic);

}  // namespace DashboardCharts
