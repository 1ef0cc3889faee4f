/*
 * Loads daily sales, daily purchases and weekly revenue once, on the first show, and draws them as
 * a bar chart and a line chart on two cards. load() starts two background runs that each end in
 * oneDone(); the second one to end draws both charts, swaps the loading page for the cards and
 * emits loaded(). The charts are always rebuilt from the stored vectors, so a language change
 * draws the bars again without a new read, and a theme change only recolours what is there. The
 * section fixes its own height from its width and the page shown.
 */
#include "ui/dashboard/charts_section.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/dashboard/dashboard_charts.h"
#include "core/dashboard/dashboard_figures.h"
#include "core/l10n/app_localizations.h"
#include "ui/dashboard/chart_look.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

using L = AppLocalizations;

// Measured on the section's own width, not the window's.
constexpr int kWideFrom = 800;
constexpr int kWideHeight = 400;
constexpr int kNarrowHeight = 300;
constexpr int kCardGap = 12;

QLabel* chartsTitle(QWidget* parent)
{
    auto* title = new QLabel(parent);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(16);
    title->setFont(font);
    return title;
}

QFrame* chartsCard(QWidget* parent, const char* objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QString::fromLatin1(objectName));
    return card;
}

// Weekday names come from DashboardCharts::weekdayName(), which needs to be told whether to answer
// in Arabic; the language is that of the texts in force for the given object.
bool chartsArabic(const QObject* context)
{
    const AppLocalizations* texts = &AppLocalizations::in(context);
    return texts->locale().language() == QLocale::Arabic;
}

}  // namespace

// build() has to come first, as retranslate() and paintCards() write to the labels, cards and
// charts it makes.
ChartsSection::ChartsSection(DashboardFigures& figures, QWidget* parent) : QWidget(parent), figures_(figures)
{
    setObjectName(QStringLiteral("chartsSection"));
    build();
    retranslate();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] { paintCards(); });
}

void ChartsSection::build()
{
    // Page 0 is the loading page and page 1 the cards; load(), oneDone() and arrange() rely on
    // these indexes.
    pages_ = new QStackedWidget(this);
    QWidget* loading = ListPages::loading(ChartLook::kBlue, pages_);
    loading->setFixedHeight(kWideHeight);
    pages_->addWidget(loading);

    auto* content = new QWidget(pages_);
    cards_ = new QBoxLayout(QBoxLayout::LeftToRight, content);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(kCardGap);

    salesCard_ = chartsCard(content, "salesVsPurchasesCard");
    auto* salesColumn = new QVBoxLayout(salesCard_);
    salesColumn->setContentsMargins(16, 16, 16, 16);
    auto* salesHead = new QHBoxLayout;
    salesTitle_ = chartsTitle(salesCard_);
    weekCaption_ = new QLabel(salesCard_);
    weekCaption_->setObjectName(QStringLiteral("thisWeekCaption"));
    weekCaption_->setTextFormat(Qt::PlainText);
    weekArrow_ = new QLabel(salesCard_);
    salesHead->addWidget(salesTitle_);
    salesHead->addStretch(1);
    salesHead->addWidget(weekCaption_);
    salesHead->addWidget(weekArrow_);
    salesColumn->addLayout(salesHead);
    bars_ = ChartLook::view(salesCard_);
    bars_->setObjectName(QStringLiteral("salesVsPurchasesChart"));
    salesColumn->addWidget(bars_, 1);

    trendCard_ = chartsCard(content, "revenueTrendCard");
    auto* trendColumn = new QVBoxLayout(trendCard_);
    trendColumn->setContentsMargins(16, 16, 16, 16);
    trendTitle_ = chartsTitle(trendCard_);
    trendColumn->addWidget(trendTitle_);
    trend_ = ChartLook::view(trendCard_);
    trend_->setObjectName(QStringLiteral("revenueTrendChart"));
    trendColumn->addWidget(trend_, 1);

    cards_->addWidget(salesCard_, 1);
    cards_->addWidget(trendCard_, 1);
    pages_->addWidget(content);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
    // Nothing is loaded yet, so this draws empty charts; paintCards() and arrange() then find
    // every widget in place.
    drawBars();
    drawTrend();
    paintCards();
    arrange();
}

void ChartsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the section again, after a change of page for instance, does not read again.
    if (!started_) load();
}

void ChartsSection::load()
{
    started_ = true;
    // One for each run below. Each run must end in exactly one oneDone(), whether it succeeds or
    // fails, or the loading page would stay; a third run needs a 3 here.
    pending_ = 2;
    pages_->setCurrentIndex(0);
    // One moment serves both runs and the day names, so that a load around midnight cannot put
    // figures under the wrong day.
    const QDateTime now = Clock::now();
    days_ = DashboardCharts::barDays(now);
    struct Week {
        std::vector<double> sales;
        std::vector<double> purchases;
    };
    // The work takes the figures service and the time, not the section, and hands its result back
    // as one Week. If either of its two reads fails, neither vector is set and both sets of bars
    // stay at zero.
    AsyncRun::run(
        this,
        [&figures = figures_, now] {
            return Week{figures.dailySales(now), figures.dailyPurchases(now)};
        },
        [this](Week week) {
            sales_ = std::move(week.sales);
            purchases_ = std::move(week.purchases);
            oneDone();
        },
        [this](const QString&) { oneDone(); });
    AsyncRun::run(
        this, [&figures = figures_, now] { return figures.weeklyRevenue(now); },
        [this](const std::vector<double>& weeks) {
            points_ = DashboardCharts::revenuePoints(weeks);
            oneDone();
        },
        [this](const QString&) { oneDone(); });
}

void ChartsSection::oneDone()
{
    // The first run to end only counts down, from 2 to 1; drawing waits for the other.
    if (--pending_ > 0) return;
    drawBars();
    drawTrend();
    pages_->setCurrentIndex(1);
    // Must follow the change of page, because the height depends on the page shown: a narrow
    // section grows here from 400 to 612.
    arrange();
    Q_EMIT loaded();
}

// Replaces the whole content of the bar chart, so it can be called at any time, also before the
// load, when each day counts as 0.
void ChartsSection::drawBars()
{
    QChart* chart = bars_->chart();
    chart->removeAllSeries();
    // removeAllSeries() deletes the series but leaves the axes. removeAxis() hands an axis back to
    // the caller, so it is deleted here; otherwise each redraw would add another pair.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* sales = new QBarSet(QStringLiteral("sales"));
    auto* purchases = new QBarSet(QStringLiteral("purchases"));
    sales->setColor(ChartLook::kGreen);
    sales->setBorderColor(ChartLook::kGreen);
    purchases->setColor(ChartLook::kOrange);
    purchases->setBorderColor(ChartLook::kOrange);
    const bool arabic = chartsArabic(this);
    QStringList names;
    // Always draws kDays groups, whatever the vectors hold: a missing figure becomes 0. A missing
    // day gets a blank name of its own length, one zero-width character for the first and two for
    // the second, because the axis drops repeated categories.
    for (int i = 0; i < DashboardFigures::kDays; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        *sales << (at < sales_.size() ? sales_[at] : 0.0);
        *purchases << (at < purchases_.size() ? purchases_[at] : 0.0);
        names << (at < days_.size() ? DashboardCharts::weekdayName(days_[at], arabic) : QString(i + 1, QChar(0x200B)));
    }
    auto* series = new QBarSeries;
    series->append(sales);
    series->append(purchases);
    series->setBarWidth(0.6);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    // The value axis in the shop's money.
    QCategoryAxis* y = ChartLook::valueAxis(DashboardCharts::barBottom(sales_, purchases_) * DashboardCharts::kBarUnit,
                                            DashboardCharts::barTop(sales_, purchases_) * DashboardCharts::kBarUnit);
    y->setGridLineVisible(false);
    y->setLineVisible(false);
    ChartLook::placeAxes(chart, series, x, y);
    ChartLook::apply(chart);
}

// Draws the revenue from points_, whose y values are in units of kTrendUnit; the points and the
// ends of the axis are both multiplied by it, so they have to change together.
void ChartsSection::drawTrend()
{
    QChart* chart = trend_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* x = new QValueAxis;
    // Points lie at 0, 1, 2 and so on, so the last of kTrendPoints points falls exactly on the
    // right edge.
    x->setRange(0, DashboardCharts::kTrendPoints - 1);
    x->setLabelsVisible(false);
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    QCategoryAxis* y = ChartLook::valueAxis(DashboardCharts::trendBottom(points_) * DashboardCharts::kTrendUnit,
                                            DashboardCharts::trendTop(points_) * DashboardCharts::kTrendUnit);
    y->setLineVisible(false);
    // The axes go in before the series, since a series can only be attached to an axis its chart
    // already has. Without points the axes are still there and the chart is simply empty.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    if (!points_.empty()) {
        // The tinted area under the line, then the line itself over it.
        auto* upper = new QLineSeries;
        auto* base = new QLineSeries;
        auto* line = new QLineSeries;
        for (const QPointF& point : points_) {
            const QPointF p(point.x(), point.y() * DashboardCharts::kTrendUnit);
            upper->append(p);
            // The lower bound lies at 0 rather than at the bottom of the axis, so a negative week
            // is tinted between the line and zero.
            base->append(p.x(), 0);
            line->append(p);
        }
        auto* area = new QAreaSeries(upper, base);
        // The area does not own its bounds: they go with it.
        upper->setParent(area);
        base->setParent(area);
        QColor tint = ChartLook::kBlue;
        // 40 of 255, about 16 percent, set on a copy so that the line keeps the full colour.
        tint.setAlpha(40);
        area->setBrush(tint);
        area->setPen(Qt::NoPen);
        line->setPen(QPen(ChartLook::kBlue, 3));
        for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(area), static_cast<QAbstractSeries*>(line)}) {
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
        }
    }
    ChartLook::apply(chart);
}

void ChartsSection::retranslate()
{
    salesTitle_->setText(L::in(this).dashboardSalesVsPurchases());
    weekCaption_->setText(L::in(this).dashboardThisWeek());
    trendTitle_->setText(L::in(this).dashboardRevenueTrend());
    // The weekday names are part of the bar chart's categories, so a new language needs a redraw.
    // The trend chart hides its x labels and has no names to change.
    drawBars();
}

void ChartsSection::paintCards()
{
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    // The selector names one card by its object name. A plain QFrame rule would also put the
    // border around the labels and chart views inside, which are QFrames themselves.
    const QString sheet = QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }");
    salesCard_->setStyleSheet(sheet.arg(salesCard_->objectName(), colors.card.name(), colors.divider.name()));
    trendCard_->setStyleSheet(sheet.arg(trendCard_->objectName(), colors.card.name(), colors.divider.name()));
    weekCaption_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ChartLook::kBlue.name()));
    weekArrow_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("arrow_drop_down"), 20, ChartLook::kBlue, devicePixelRatioF()));
    ChartLook::apply(bars_->chart());
    ChartLook::apply(trend_->chart());
}

// Fixes the heights of the cards and of the section: 400 when wide or still loading, otherwise 2 *
// 300 + 12 = 612. The resize this causes comes back here with the same width, finds the same
// height and so ends.
void ChartsSection::arrange()
{
    const bool wide = width() >= kWideFrom;
    cards_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QFrame* card : {salesCard_, trendCard_}) card->setFixedHeight(wide ? kWideHeight : kNarrowHeight);
    // The section is as high as its cards: the page around it scrolls.
    setFixedHeight(wide || pages_->currentIndex() == 0 ? kWideHeight : 2 * kNarrowHeight + kCardGap);
}

void ChartsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ChartsSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
