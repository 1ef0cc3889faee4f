#include "ui/dashboard/chart_look.h"

#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QPen>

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

QColor ChartLook::accent() { return chartColors().primary; }

QFont ChartLook::smallFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}
