#pragma once

#include "core/dashboard/bi_filter.h"

#include <QString>
#include <vector>

// The rules that turn the BI report's days and tenders (BiFigures) into what
// its bar chart, pie chart and table show.
namespace BiCharts {

enum class Measure { totalAmount, averageOrder, tax };

// The measure's stored key: "total_amount", "average_order" or "tax".
QString keyOf(Measure measure);

// One bar per day, in the days' order: the day's revenue or tax; for the
// average, its revenue divided by its orders of 0 or more (its plain revenue
// when it has none).
std::vector<double> barValues(const std::vector<BiDay>& days, Measure measure);
// The value axis' upper end: 1.2 times the largest value, or 120 when none
// is above 0.
double valueAxisTop(const std::vector<double>& values);
// The lower end: 0, or 1.2 times the lowest value below 0.
double valueAxisBottom(const std::vector<double>& values);
// Whether the bar at position carries its day under it: every bar up to 10
// days, the even positions from 11.
bool labelsBar(int position, int bars);
// The value axis' label: none for 0, else the value in compact form (1.2K,
// 3.4M).
QString compactLabel(double value);

// A slice's label: its share of the sum of all totals in percent with one
// decimal and "%" ("0.0%" when that sum is not above 0).
QString shareLabel(double total, const std::vector<BiMethodTotal>& tenders);

// The table's average: revenue divided by the orders of 0 or more, or 0.
double tableAverage(const BiDay& day);

}  // namespace BiCharts
