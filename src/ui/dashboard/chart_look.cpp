/*
 * Builds bare chart views and dresses charts in the current theme's colours, and works out round
 * label steps for value axes. A caller takes a chart from view(), adds its series and axes, and
 * then calls apply() again, since the colours reach only the axes the chart has at that moment.
 * The same call repaints a chart after a theme change.
 */
#include "ui/dashboard/chart_look.h"

#include "core/dashboard/bi_charts.h"

#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QPen>
#include <cmath>

namespace {

const OdooTheme::Colors& chartColors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

}  // namespace

QChartView* ChartLook::view(QWidget* parent)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setInteractive(false);
    // A picture, not a control: Tab passes it by.
    view->setFocusPolicy(Qt::NoFocus);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    apply(chart);
    return view;
}

void ChartLook::placeAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y)
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void ChartLook::apply(QChart* chart)
{
    const OdooTheme::Colors& colors = chartColors();
    chart->setBackgroundBrush(colors.card);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(false);
    QColor grid = colors.divider;
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsBrush(colors.secondaryText);
        axis->setLabelsFont(smallFont());
        axis->setLinePen(QPen(grid));
        axis->setGridLinePen(QPen(grid, 1));
        axis->setShadesVisible(false);
    }
}

QCategoryAxis* ChartLook::valueAxis(double bottom, double top)
{
    auto* axis = new QCategoryAxis;
    axis->setRange(bottom, top);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double rough = top / 5.0;
    // With a top of zero, below zero or not finite there is no step to derive, as log10 would
    // fail; the axis keeps its range but has no labels.
    if (!(rough > 0) || !std::isfinite(rough)) return axis;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / magnitude;
    // Rounds the rough step up to a readable one: a top of 850 gives 170, that is 1.7 times 100,
    // so the step is 200 and the labels stand at 0, 200, 400, 600 and 800.
    const double step = (fraction <= 1     ? 1
                         : fraction <= 2   ? 2
                         : fraction <= 2.5 ? 2.5
                         : fraction <= 5   ? 5
                                           : 10) *
                        magnitude;
    int blanks = 0;
    // Starts at a whole multiple of the step, at or below the bottom: -250 with a step of 200
    // starts at -400. The thousandth of a step keeps the top label in spite of rounding errors in
    // the sum.
    for (double at = bottom < 0 ? -std::ceil(-bottom / step) * step : 0.0; at <= top + step / 1000; at += step) {
        const QString label = BiCharts::compactLabel(std::abs(at) < step / 1000 ? 0.0 : at);
        // Category labels must differ: the unlabelled ones are blanks of their own (zero-width).
        axis->append(label.isEmpty() ? QString(++blanks, QChar(0x200B)) : label, at);
    }
    return axis;
}

QColor ChartLook::accent() { return chartColors().primary; }

QFont ChartLook::smallFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}
