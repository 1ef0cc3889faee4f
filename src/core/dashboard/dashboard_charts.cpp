/*
 * Works out the axis ends, points and day labels of the dashboard's two charts from plain lists of
 * sums. The functions keep no state between calls. The trend ends are taken from the points
 * revenuePoints returns, so they are already in thousands, while the bar ends divide by kBarUnit
 * themselves.
 */
#include "core/dashboard/dashboard_charts.h"

#include "core/l10n/app_localizations.h"
#include <algorithm>

namespace {

double largestAbove0Or(const std::vector<double>& values, double fallback)
{
    // max_element gives end() for an empty list, so that is tested before the value is read.
    const auto it = std::max_element(values.begin(), values.end());
    return it == values.end() || *it <= 0 ? fallback : *it;
}

double lowestBelow0(const std::vector<double>& values)
{
    const auto it = std::min_element(values.begin(), values.end());
    return it == values.end() ? 0.0 : std::min(0.0, *it);
}

std::vector<double> yOf(const std::vector<QPointF>& points)
{
    std::vector<double> ys;
    for (const QPointF& p : points) ys.push_back(p.y());
    return ys;
}

}  // namespace

double DashboardCharts::barTop(const std::vector<double>& sales, const std::vector<double>& purchases)
{
    // Sales peaking at 450 with no purchases give max(450, 20) / 100 * 1.2 = 5.4; two empty lists
    // give 0.24, so the axis keeps a height.
    return std::max(largestAbove0Or(sales, 20.0), largestAbove0Or(purchases, 20.0)) / kBarUnit * 1.2;
}

double DashboardCharts::barBottom(const std::vector<double>& sales, const std::vector<double>& purchases)
{
    return std::min(lowestBelow0(sales), lowestBelow0(purchases)) / kBarUnit * 1.2;
}

std::vector<QPointF> DashboardCharts::revenuePoints(const std::vector<double>& weeklyTotals)
{
    std::vector<QPointF> points;
    for (int i = 0; i < kTrendPoints; ++i) {
        // Integer division drops the part day: i = 0 gives 30 days back (week 4), i = 5 gives 180
        // / 11 = 16 (week 2), i = 11 gives 0 (week 0).
        const int daysBack = (kTrendPoints - 1 - i) * 30 / (kTrendPoints - 1);
        const std::size_t week = static_cast<std::size_t>(daysBack / 7);
        const double total = week < weeklyTotals.size() ? weeklyTotals[week] : 0.0;
        points.emplace_back(i, total / kTrendUnit);
    }
    return points;
}

double DashboardCharts::trendTop(const std::vector<QPointF>& points) { return largestAbove0Or(yOf(points), 5.0) * 1.2; }

double DashboardCharts::trendBottom(const std::vector<QPointF>& points) { return lowestBelow0(yOf(points)) * 1.2; }

std::vector<QDate> DashboardCharts::barDays(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    std::vector<QDate> days;
    for (int i = 6; i >= 0; --i) days.push_back(today.addDays(-i));
    return days;
}

QString DashboardCharts::weekdayName(const QDate& day, bool arabic)
{
    using L = AppLocalizations;
    static QString (L::*const names[])()
        const = {&L::weekdayShortMon, &L::weekdayShortTue, &L::weekdayShortWed, &L::weekdayShortThu,
                 &L::weekdayShortFri, &L::weekdayShortSat, &L::weekdayShortSun};
    // Qt numbers Monday 1 to Sunday 7 and gives 0 for an invalid date; the clamp keeps the index
    // inside the table, so an invalid date reads as Monday.
    const int index = std::clamp(day.dayOfWeek(), 1, 7) - 1;
    return (L::inArabic(arabic).*names[index])();
}
