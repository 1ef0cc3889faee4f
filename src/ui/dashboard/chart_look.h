#pragma once

#include <QColor>
#include <QFont>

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
// Colours the chart and its axes after the current theme.
void apply(QChart* chart);
// The theme's accent colour.
QColor accent();
// The small type of axis labels.
QFont smallFont();

}  // namespace ChartLook
