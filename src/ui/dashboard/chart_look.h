#pragma once

#include <QColor>
#include <QFont>

class QAbstractAxis;
class QAbstractSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QWidget;

// The look the dashboard's charts share: a chart without a title, legend,
// margins or frame on the card's own colour, its axis labels and grid lines
// in the theme's text and divider colours, so that a chart follows the theme
// as the cards around it do.
namespace ChartLook {

// The palette of the charts.
inline const QColor kGreen{0xFF4CAF50};
inline const QColor kOrange{0xFFFF9800};
inline const QColor kBlue{0xFF2196F3};
inline const QColor kRed{0xFFF44336};
inline const QColor kPurple{0xFF9C27B0};
inline const QColor kTeal{0xFF009688};

// A view holding a new chart, with antialiasing and no touch feedback.
QChartView* view(QWidget* parent);
// Adds x along the bottom and y along the start of the chart and ties the
// series (already in the chart) to both.
void placeAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y);
// Colours the chart and its axes after the current theme.
void apply(QChart* chart);
// The theme's accent colour.
QColor accent();
// The small type of axis labels.
QFont smallFont();
// A value axis from bottom to top labelled at round steps (1, 2, 2.5 or 5
// times a power of ten, about five of them from 0 up, and down to the lowest
// value below 0), each in compact figures (850, 1.2K, 3M); 0 itself
// unlabelled.
QCategoryAxis* valueAxis(double bottom, double top);

}  // namespace ChartLook
