/*
 * Shows the sales report of one day, week or month and lets the user step through periods and
 * share the result. A change of period or date, or a refresh, goes through load(), which reads in
 * the background and then calls showReport(). That method rebuilds the report area from report_
 * and loading_, so it can be called at any time after build(). Reads are numbered and only the
 * latest may change the screen. Language and theme changes redraw from the report already held,
 * without a new read.
 */
#include "ui/dashboard/reports_screen.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/dashboard/analytics_service.h"
#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/dashboard/report_share.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// The order here is the order of the buttons from the leading side.
const char* const kReportPeriods[] = {ReportPeriod::kDaily, ReportPeriod::kWeekly, ReportPeriod::kMonthly};

QLabel* paymentChip(const QString& caption, double amount, QWidget* parent)
{
    return AnalyticsLook::chip(caption + QStringLiteral(": ") + ReportPeriod::amount(amount), parent);
}

// A part of the payment split; 0 when the answer had none.
double splitPart(const PeriodReport& report, const char* part)
{
    // Looked up with find(), since the report is const and a missing part is normal.
    const auto found = report.paymentBreakdown.find(QString::fromLatin1(part));
    return found == report.paymentBreakdown.end() ? 0 : found->second;
}

}  // namespace

// The steps depend on their order: build() makes the widgets that retranslate() and restyle() fill
// in, and load() comes last because it redraws the area at once.
ReportsScreen::ReportsScreen(AnalyticsService& analytics, QWidget* parent)
    : AnalyticsPage(QStringLiteral("cloudReportsScreen"), true, parent),
      analytics_(analytics),
      date_(Clock::now().date())
{
    build();
    connect(this, &AnalyticsPage::refreshRequested, this, &ReportsScreen::refresh);
    retranslate();
    restyle();
    load();
}

// Creates the fixed parts once: share menu, period buttons, stepping row and an empty report area.
// Most texts, icons and colours are left out here, since retranslate() and restyle() set them and
// can be run again.
void ReportsScreen::build()
{
    share_ = new QToolButton;
    share_->setObjectName(QStringLiteral("shareButton"));
    share_->setAutoRaise(true);
    share_->setCursor(Qt::PointingHandCursor);
    share_->setPopupMode(QToolButton::InstantPopup);
    // There is nothing to share before the first report has arrived; showReport() enables the
    // button.
    share_->setEnabled(false);
    shareMenu_ = new QMenu(share_);
    // Added without a text. retranslate() finds the two entries by position, copy at 0 and mail at
    // 1, so their order must stay the same in both places.
    QAction* copy = shareMenu_->addAction(QString());
    copy->setObjectName(QStringLiteral("copyShare"));
    QAction* mail = shareMenu_->addAction(QString());
    mail->setObjectName(QStringLiteral("mailShare"));
    connect(copy, &QAction::triggered, this, [this] {
        if (report_) ReportShare::copy(shareText());
    });
    connect(mail, &QAction::triggered, this, [this] {
        if (report_) (void)ReportShare::mail(shareSubject(), shareText());
    });
    share_->setMenu(shareMenu_);
    addBarWidget(share_);

    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    auto* choice = new QHBoxLayout;
    choice->setSpacing(0);
    periods_ = new QButtonGroup(this);
    // Qt keeps exactly one button of the group checked once one has been chosen, so a click on the
    // current period cannot clear it.
    periods_->setExclusive(true);
    for (const char* period : kReportPeriods) {
        auto* button = new QPushButton(host);
        button->setObjectName(QStringLiteral("period_") + QString::fromLatin1(period));
        button->setCheckable(true);
        button->setChecked(period_ == QLatin1String(period));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(34);
        button->setProperty("segment", true);
        // The button carries its period key, by which retranslate() finds its label and
        // setPeriod() its checked state, whatever the language of its text.
        button->setProperty("period", QString::fromLatin1(period));
        periods_->addButton(button);
        choice->addWidget(button, 1);
        connect(button, &QPushButton::clicked, this, [this, period] { setPeriod(QString::fromLatin1(period)); });
    }
    column->addLayout(choice);

    auto* steps = new QHBoxLayout;
    previous_ = new QToolButton(host);
    previous_->setObjectName(QStringLiteral("previousPeriod"));
    previous_->setAutoRaise(true);
    next_ = new QToolButton(host);
    next_->setObjectName(QStringLiteral("nextPeriod"));
    next_->setAutoRaise(true);
    periodTitle_ = AnalyticsLook::figure(QString(), host, 16, true);
    periodTitle_->setObjectName(QStringLiteral("periodTitle"));
    periodTitle_->setAlignment(Qt::AlignCenter);
    connect(previous_, &QToolButton::clicked, this, &ReportsScreen::previousPeriod);
    connect(next_, &QToolButton::clicked, this, &ReportsScreen::nextPeriod);
    steps->addStretch(1);
    steps->addWidget(previous_);
    steps->addWidget(periodTitle_);
    steps->addWidget(next_);
    steps->addStretch(1);
    column->addLayout(steps);

    // Only this widget's content is thrown away and rebuilt for each report; the controls above it
    // stay and keep their state.
    area_ = new QWidget(host);
    area_->setObjectName(QStringLiteral("reportArea"));
    auto* areaColumn = new QVBoxLayout(area_);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(12);
    column->addWidget(area_);
    column->addStretch(1);
}

// Sets the texts of the fixed parts, then rebuilds the report, because its labels are created with
// their text and are not kept for later changes.
void ReportsScreen::retranslate()
{
    setTitle(L::in(this).menuReports());
    refreshButton()->setToolTip(L::in(this).refresh());
    shareMenu_->actions().at(0)->setText(L::in(this).copyText());
    shareMenu_->actions().at(1)->setText(L::in(this).userInfoEmail());
    const std::pair<const char*, QString> labels[] = {{ReportPeriod::kDaily, L::in(this).daily()},
                                                      {ReportPeriod::kWeekly, L::in(this).weekly()},
                                                      {ReportPeriod::kMonthly, L::in(this).monthly()}};
    // Each button is matched to its label by key, so the order of the table need not follow that
    // of the buttons.
    for (QAbstractButton* button : periods_->buttons())
        for (const auto& [period, label] : labels)
            if (button->property("period").toString() == QLatin1String(period)) button->setText(label);
    // The title mixes digits and separators, which a right-to-left layout could reorder, so it is
    // marked as left to right.
    periodTitle_->setText(BidiText::leftToRight(periodTitle()));
    // While a read is running the area holds only the busy ring; the report is built in the new
    // language when the read ends.
    if (!loading_) showReport();
}

void ReportsScreen::restyle()
{
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    // The chosen period filled, the others outlined.
    for (QAbstractButton* button : periods_->buttons())
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                           " border-radius: 0px; } QPushButton:checked { background: %3;"
                           " color: %4; font-weight: bold; }")
                .arg(colors.card.name(), colors.text.name(), colors.primary.name(), colors.onPrimary.name()));
    const QColor ink = palette().windowText().color();
    share_->setIcon(MaterialIcons::icon(QStringLiteral("share"), 22, onBarColor()));
    // In a right-to-left layout the previous button sits on the right, so the two arrows are
    // swapped to keep each pointing outwards.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    previous_->setIcon(
        MaterialIcons::icon(rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), 26, ink));
    next_->setIcon(
        MaterialIcons::icon(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 26, ink));
    if (!loading_) showReport();
}

// Serves both button clicks and calls from code, so it sets the buttons itself and does not rely
// on a click having done it. Choosing the current period again starts no read.
void ReportsScreen::setPeriod(const QString& period)
{
    // In an exclusive group Qt does not let the checked button be cleared directly; the old one is
    // released when the new one is checked. The loop works whichever of them comes first.
    for (QAbstractButton* button : periods_->buttons())
        button->setChecked(button->property("period").toString() == period);
    if (period == period_) return;
    period_ = period;
    load();
}

// Moves the date back by one unit of the chosen period, so the step follows the period selected at
// that moment. nextPeriod() does the same forwards.
void ReportsScreen::previousPeriod()
{
    date_ = ReportPeriod::step(period_, date_, -1);
    load();
}

void ReportsScreen::nextPeriod()
{
    date_ = ReportPeriod::step(period_, date_, 1);
    load();
}

void ReportsScreen::refresh() { load(); }

// Shows the busy ring and starts a background read for the current period and date. It may be
// called again while an earlier read is running: that one is not stopped, its answer is just
// ignored.
void ReportsScreen::load()
{
    loading_ = true;
    showReport();
    // Each read remembers its number. If read 4 is running and the user steps on, read 5 starts
    // and reads_ is 5; when 4 answers, 4 differs from 5 and the answer is dropped, even if it
    // arrives last.
    const int read = ++reads_;
    // The period and date are copied for the job, so stepping on while it runs does not change
    // what it asks for.
    const QString period = period_;
    const QString date = date_.toString(QStringLiteral("yyyy-MM-dd"));
    AsyncRun::run(
        this, [&analytics = analytics_, period, date] { return analytics.getReport(period, date); },
        [this, read](std::optional<PeriodReport> report) {
            // An outdated answer changes nothing and sends no loaded(). The ring stays until the
            // latest read ends.
            if (read != reads_) return;
            report_ = std::move(report);
            // Cleared before showReport(), which would otherwise draw the ring again.
            loading_ = false;
            showReport();
            Q_EMIT loaded();
        },
        [this, read](const QString&) {
            // The same test applies to failures, so an old read that fails late cannot end the
            // wait for a newer one.
            if (read != reads_) return;
            loading_ = false;
            showReport();
            Q_EMIT loaded();
        });
}

QString ReportsScreen::periodTitle() const
{
    return ReportPeriod::title(period_, report_, L::in(this).menuReports(), locale());
}

QString ReportsScreen::shareText() const
{
    if (!report_) return QString();
    const ReportPeriod::ShareWords words{L::in(this).menuReports(), L::in(this).totalRevenue(),
                                         L::in(this).revenueChange(), L::in(this).topProducts()};
    // The shared text uses the title without the direction marks that are added for the label on
    // screen.
    return ReportPeriod::shareText(*report_, periodTitle(), words);
}

QString ReportsScreen::shareSubject() const
{
    if (!report_) return QString();
    // The subject is built with the report's name alone, so the other words are left empty.
    const ReportPeriod::ShareWords words{L::in(this).menuReports(), {}, {}, {}};
    return ReportPeriod::shareSubject(*report_, words);
}

// Empties the area and fills it with one of three things: the busy ring, the message that there
// are no sales, or the report. The title and the share button are brought up to date first,
// whichever applies.
void ReportsScreen::showReport()
{
    share_->setEnabled(report_.has_value());
    periodTitle_->setText(BidiText::leftToRight(periodTitle()));
    QLayout* column = area_->layout();
    AnalyticsLook::clear(column);
    if (loading_) {
        static_cast<QVBoxLayout*>(column)->addWidget(new BusyRing(barColor(), 32, area_), 0, Qt::AlignCenter);
        return;
    }
    // A missing report and one with a total of exactly 0 look the same to the user. The share
    // button differs, as it depends only on whether a report is held.
    if (!report_ || report_->totalRevenue == 0) {
        QLabel* none = AnalyticsLook::text(L::in(this).noSalesData(), area_, 15);
        none->setObjectName(QStringLiteral("noSalesData"));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 40, 0, 0);
        column->addWidget(none);
        showContent();
        return;
    }
    // The cast holds because build() gave the area a QVBoxLayout; another kind of layout there
    // would break it.
    fillReport(static_cast<QVBoxLayout*>(column));
    showContent();
}

// Builds the total, the payment split and the product list from top to bottom. It reads report_
// without a test, so it may be called only when a report is held, as showReport() makes sure.
void ReportsScreen::fillReport(QVBoxLayout* column)
{
    const PeriodReport& report = *report_;
    QFrame* total = AnalyticsLook::card(area_);
    total->setObjectName(QStringLiteral("totalCard"));
    auto* totalColumn = new QVBoxLayout(total);
    totalColumn->setContentsMargins(16, 14, 16, 14);
    totalColumn->setSpacing(4);
    QLabel* amount = AnalyticsLook::figure(ReportPeriod::amount(report.totalRevenue), total, 28, true);
    amount->setObjectName(QStringLiteral("totalRevenue"));
    totalColumn->addWidget(amount, 0, Qt::AlignLeading);
    totalColumn->addWidget(AnalyticsLook::text(L::in(this).totalRevenue(), total));
    // Without a figure for the change, the whole line is left out and no 0 is shown. A change of
    // exactly 0 counts as up and gets the green arrow.
    if (report.revenueChangePct) {
        const bool up = *report.revenueChangePct >= 0;
        auto* changeRow = new QHBoxLayout;
        changeRow->setSpacing(6);
        changeRow->addWidget(MaterialIcons::label(total,
                                                  up ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                                                  20, up ? AnalyticsLook::kGreen : AnalyticsLook::kRed));
        QLabel* change = AnalyticsLook::chip(BidiText::leftToRight(ReportPeriod::change(*report.revenueChangePct)),
                                             total, QColor(), up ? AnalyticsLook::kGreen : AnalyticsLook::kRed);
        change->setObjectName(QStringLiteral("changeChip"));
        changeRow->addWidget(change);
        changeRow->addStretch(1);
        totalColumn->addLayout(changeRow);
    }
    column->addWidget(total);

    auto* split = new QHBoxLayout;
    split->setSpacing(8);
    // The three chips are always there: a report with only cash still shows the card and other
    // chips, each with the amount for 0.
    split->addWidget(paymentChip(L::in(this).cash(), splitPart(report, "cash"), area_));
    split->addWidget(paymentChip(L::in(this).paymentMethodsCard(), splitPart(report, "card"), area_));
    split->addWidget(paymentChip(L::in(this).commonOther(), splitPart(report, "other"), area_));
    split->addStretch(1);
    column->addLayout(split);

    column->addWidget(AnalyticsLook::heading(L::in(this).topProducts(), area_));
    QFrame* list = AnalyticsLook::card(area_);
    list->setObjectName(QStringLiteral("productList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(10);
    int position = 0;
    for (const ReportProduct& product : report.topProducts) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        // Raised before use, so the first product gets badge 1. Rank is the position in the
        // report; nothing is sorted here.
        row->addWidget(AnalyticsLook::rankBadge(++position, list));
        auto* middle = new QVBoxLayout;
        middle->setSpacing(2);
        middle->addWidget(AnalyticsLook::text(product.productName, list, 0, true));
        // Units are rounded to a whole number, so 12.7 is shown as 13. Only the number is marked
        // as left to right; the word after it follows the language.
        middle->addWidget(AnalyticsLook::text(BidiText::leftToRight(QString::number(product.unitsSold, 'f', 0)) +
                                                  QLatin1Char(' ') + L::in(this).unitsSold(),
                                              list, 12));
        row->addLayout(middle, 1);
        row->addWidget(AnalyticsLook::figure(ReportPeriod::amount(product.revenue), list, 0, true));
        // Three cases are kept apart: no direction gives no icon, "up" and "down" give their
        // arrows, and any other text gives the grey dash of a flat trend.
        if (product.trendDirection) {
            const bool up = *product.trendDirection == QLatin1String("up");
            const bool down = *product.trendDirection == QLatin1String("down");
            QLabel* trend = MaterialIcons::label(
                list,
                up ? QStringLiteral("arrow_upward")
                   : (down ? QStringLiteral("arrow_downward") : QStringLiteral("remove")),
                18, up ? AnalyticsLook::kGreen : (down ? AnalyticsLook::kRed : AnalyticsLook::kGrey));
            // The object name follows the same choice as the icon, so the trend can be told from
            // the label without looking at the picture.
            trend->setObjectName(up ? QStringLiteral("trendUp")
                                    : (down ? QStringLiteral("trendDown") : QStringLiteral("trendFlat")));
            row->addWidget(trend);
        }
        rows->addLayout(row);
    }
    column->addWidget(list);
}
