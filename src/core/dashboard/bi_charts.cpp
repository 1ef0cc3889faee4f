/*
 * Computes the numbers and labels that a day chart, a tender chart and a table display. The
 * functions are pure and keep no state: barValues makes the series, and the two axis functions
 * take that series to find its range with a fifth of headroom.
 */
#include "core/dashboard/bi_charts.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

QString BiCharts::keyOf(Measure measure)
{
    switch (measure) {
        case Measure::averageOrder:
            return QStringLiteral("average_order");
        case Measure::tax:
            return QStringLiteral("tax");
        case Measure::totalAmount:
            break;
    }
    // Also the answer for a value outside the enum.
    return QStringLiteral("total_amount");
}

std::vector<double> BiCharts::barValues(const std::vector<BiDay>& days, Measure measure)
{
    std::vector<double> values;
    values.reserve(days.size());
    for (const BiDay& day : days) {
        switch (measure) {
            case Measure::totalAmount:
                values.push_back(day.revenue);
                break;
            case Measure::tax:
                values.push_back(day.tax);
                break;
            case Measure::averageOrder:
                // A day with revenue 90 and 3 sales gives 30; with no sales it gives 90, where
                // tableAverage gives 0.
                values.push_back(day.sales > 0 ? day.revenue / day.sales : day.revenue);
                break;
        }
    }
    return values;
}

double BiCharts::valueAxisTop(const std::vector<double>& values)
{
    const auto it = std::max_element(values.begin(), values.end());
    // The end test must come first, as an empty series has no element to read. A maximum of 250
    // gives 300.
    return (it == values.end() || *it <= 0 ? 100.0 : *it) * 1.2;
}

double BiCharts::valueAxisBottom(const std::vector<double>& values)
{
    const auto it = std::min_element(values.begin(), values.end());
    // A minimum of -50 gives -60; a positive one gives 0, so the axis always includes zero.
    return it == values.end() ? 0.0 : std::min(0.0, *it) * 1.2;
}

bool BiCharts::labelsBar(int position, int bars) { return bars < 11 || position % 2 == 0; }

QString BiCharts::compactLabel(double value)
{
    if (value == 0) return {};
    const QLocale c = QLocale::c();
    // The size picks the suffix, so -1500 becomes "-1.5K".
    const double size = std::abs(value);
    if (size >= 1e6) return c.toString(value / 1e6, 'g', 3) + QLatin1Char('M');
    if (size >= 1e3) return c.toString(value / 1e3, 'g', 3) + QLatin1Char('K');
    return c.toString(value, 'g', 3);
}

QString BiCharts::shareLabel(double total, const std::vector<BiMethodTotal>& tenders)
{
    double sum = 0;
    for (const BiMethodTotal& t : tenders) sum += t.total;
    // The guard avoids dividing by zero; 30 out of a sum of 120 gives "25.0%".
    const double share = sum > 0 ? total / sum * 100.0 : 0.0;
    return QString::number(share, 'f', 1) + QLatin1Char('%');
}

double BiCharts::tableAverage(const BiDay& day) { return day.sales > 0 ? day.revenue / day.sales : 0.0; }
