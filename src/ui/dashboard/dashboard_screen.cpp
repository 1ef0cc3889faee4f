#include "ui/dashboard/dashboard_screen.h"

#include "core/dashboard/analytics_service.h"
#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "core/users/signed_in_user.h"
#include "ui/cloud/sync_warning_indicator.h"
#include "ui/dashboard/alert_badge.h"
#include "ui/dashboard/alerts_panel.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/dashboard/kpi_tile.h"
#include "ui/dashboard/product_rank_list.h"
#include "ui/dashboard/reports_screen.h"
#include "ui/dashboard/session_history_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/material_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

DashboardScreen::DashboardScreen(Services services, QWidget* parent)
    : AnalyticsPage(QStringLiteral("cloudDashboardScreen"), false, parent),
      services_(services)
{
    badge_ = new AlertBadge(
        services_.analytics, [this] { openAlerts(); }, onBarColor());
    addBarWidget(badge_);
    sync_ = new SyncWarningIndicator(onBarColor(), 22);
    addBarWidget(sync_);
    connect(this, &AnalyticsPage::refreshRequested, this, &DashboardScreen::refresh);
    retranslate();
    showLoading();
    load();
}

void DashboardScreen::retranslate()
{
    setTitle(L::textOr(this, &L::menuDashboard, QStringLiteral("Dashboard")));
    refreshButton()->setToolTip(L::textOr(this, &L::refresh, QStringLiteral("Refresh")));
    if (!loading_) showSummary();
}

void DashboardScreen::restyle()
{
    sync_->setColor(onBarColor());
    if (!loading_) showSummary();
}

void DashboardScreen::refresh()
{
    // A refusal stands until the screen is closed.
    if (!authorized_) return;
    load();
}

void DashboardScreen::load()
{
    if (!services_.signedIn.hasAccess(QStringLiteral("analytics.view"))) {
        authorized_ = false;
        loading_ = false;
        showSummary();
        Q_EMIT loaded();
        return;
    }
    badge_->start();
    fetch<DailySummary>([&analytics = services_.analytics] { return analytics.getDashboard(); },
                        [this](std::optional<DailySummary> summary) {
                            summary_ = std::move(summary);
                            loading_ = false;
                            showSummary();
                        });
}

void DashboardScreen::showSummary()
{
    tiles_.clear();
    tileHost_ = nullptr;
    tileGrid_ = nullptr;
    reports_ = nullptr;
    sessions_ = nullptr;
    if (!authorized_) {
        showMessage(L::textOr(this, &L::notAuthorized, QStringLiteral("Not authorized")), QStringLiteral("lock"),
                    AnalyticsLook::kGrey);
        return;
    }
    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    if (!summary_) {
        QLabel* none = AnalyticsLook::text(
            L::textOr(this, &L::noProductSalesYet, QStringLiteral("لا توجد مبيعات اليوم")), host, 15);
        none->setObjectName(QStringLiteral("noSummary"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(1);
        return;
    }
    const DailySummary& summary = *summary_;
    if (summary.isStale) {
        QLabel* offline = AnalyticsLook::chip(
            L::textOr(this, &L::offlineShowingCachedData, QStringLiteral("غير متصل — يتم عرض البيانات المخزنة")), host,
            AnalyticsLook::kOpenFill, AnalyticsLook::kChipInk);
        offline->setObjectName(QStringLiteral("offlineChip"));
        column->addWidget(offline, 0, Qt::AlignLeading);
    }
    auto* updatedRow = new QHBoxLayout;
    updatedRow->setSpacing(4);
    QLabel* updated =
        AnalyticsLook::text(L::textOr(this, &L::lastUpdated, QStringLiteral("آخر تحديث")) + QStringLiteral(":"), host);
    updatedRow->addWidget(updated);
    QLabel* when = AnalyticsLook::figure(ReportPeriod::milliseconds(summary.computedAt), host);
    when->setObjectName(QStringLiteral("lastUpdated"));
    updatedRow->addWidget(when);
    updatedRow->addStretch(1);
    column->addLayout(updatedRow);

    tileHost_ = new QWidget(host);
    tileGrid_ = new QGridLayout(tileHost_);
    tileGrid_->setContentsMargins(0, 0, 0, 0);
    tileGrid_->setSpacing(12);
    const QString margin = summary.grossMarginPct ? QString::number(*summary.grossMarginPct, 'f', 1) + QLatin1Char('%')
                                                  : L::textOr(this, &L::notAvailable, QStringLiteral("غ.م"));
    tiles_ = {new KpiTile(L::textOr(this, &L::dashboardRevenue, QStringLiteral("الإيرادات")),
                          ReportPeriod::amount(summary.totalRevenue), QStringLiteral("payments"), AnalyticsLook::kGreen,
                          tileHost_),
              new KpiTile(L::textOr(this, &L::transactionCount, QStringLiteral("المعاملات")),
                          QString::number(summary.transactionCount), QStringLiteral("receipt_long"),
                          AnalyticsLook::kBlue, tileHost_),
              new KpiTile(L::textOr(this, &L::avgOrderValue, QStringLiteral("متوسط الطلب")),
                          ReportPeriod::amount(summary.avgOrderValue), QStringLiteral("trending_up"),
                          AnalyticsLook::kPurple, tileHost_),
              new KpiTile(L::textOr(this, &L::grossMargin, QStringLiteral("هامش الربح")), margin,
                          QStringLiteral("show_chart"), AnalyticsLook::kOrange, tileHost_)};
    column->addWidget(tileHost_);
    arrangeTiles();

    column->addWidget(AnalyticsLook::heading(L::textOr(this, &L::topProducts, QStringLiteral("الأكثر مبيعاً")), host));
    QFrame* card = AnalyticsLook::card(host);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 4, 0, 4);
    cardColumn->addWidget(new ProductRankList(summary.topProducts, kTopRows, card));
    column->addWidget(card);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const auto button = [this, host](const QString& text, const QString& icon, const char* name) {
        auto* b = new QPushButton(text, host);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MaterialIcons::icon(icon, 20, palette().buttonText().color()));
        b->setMinimumHeight(40);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    reports_ = button(L::textOr(this, &L::viewReports, QStringLiteral("View Reports")), QStringLiteral("bar_chart"),
                      "viewReportsButton");
    sessions_ = button(L::textOr(this, &L::viewSessions, QStringLiteral("View Sessions")), QStringLiteral("history"),
                       "viewSessionsButton");
    connect(reports_, &QPushButton::clicked, this, &DashboardScreen::openReports);
    connect(sessions_, &QPushButton::clicked, this, &DashboardScreen::openSessions);
    buttons->addWidget(reports_, 1);
    buttons->addWidget(sessions_, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    showContent();
}

void DashboardScreen::arrangeTiles()
{
    if (!tileGrid_) return;
    const int available = width() - 32;
    oneRow_ = available >= kWideFrom;
    for (KpiTile* tile : tiles_) tileGrid_->removeWidget(tile);
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        KpiTile* tile = tiles_[static_cast<std::size_t>(i)];
        if (oneRow_) {
            tileGrid_->addWidget(tile, 0, i);
            const int tileWidth = (available - 3 * tileGrid_->spacing()) / 4;
            tile->setFixedHeight(static_cast<int>(tileWidth / 1.2));
        } else {
            tileGrid_->addWidget(tile, i, 0);
            tile->setMinimumHeight(0);
            tile->setMaximumHeight(QWIDGETSIZE_MAX);
            // One below the other each tile is as high as its content.
            tile->setFixedHeight(tile->sizeHint().height());
        }
    }
    tileGrid_->invalidate();
    tileHost_->updateGeometry();
}

void DashboardScreen::resizeEvent(QResizeEvent* event)
{
    AnalyticsPage::resizeEvent(event);
    arrangeTiles();
}

void DashboardScreen::push(QWidget* page)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(page);
}

void DashboardScreen::openReports() { push(new ReportsScreen(services_.analytics)); }
void DashboardScreen::openSessions() { push(new SessionHistoryScreen(services_.analytics)); }
void DashboardScreen::openAlerts() { push(new AlertsPanel(services_.analytics)); }
