/*
 * Lists the active alerts as cards and lets each be dismissed. load() fetches the list, stores it
 * in alerts_ and calls showAlerts(), which rebuilds the whole body from that stored copy; language
 * and theme changes call the same method without asking the service again. Dismissing goes through
 * the service and then through load(), so a card is never removed locally. loading_ stays true
 * until the first answer and keeps the rebuilds from replacing the busy ring.
 */
#include "ui/dashboard/alerts_panel.h"

#include "core/common/async_run.h"
#include "core/dashboard/analytics_service.h"
#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kAlertCountFill{0xFF, 0xCD, 0xD2};

}  // namespace

AlertsPanel::AlertsPanel(AnalyticsService& analytics, QWidget* parent)
    : AnalyticsPage(QStringLiteral("alertsPanel"), true, parent),
      analytics_(analytics)
{
    // Made without a parent; addAfterTitle() puts it into the bar, which then owns it.
    countChip_ = AnalyticsLook::chip(QString(), nullptr, kAlertCountFill, AnalyticsLook::kChipInk);
    countChip_->setObjectName(QStringLiteral("alertCount"));
    countChip_->hide();
    addAfterTitle(countChip_);
    connect(this, &AnalyticsPage::refreshRequested, this, &AlertsPanel::refresh);
    // loading_ is still true here, so this sets only the title and the tooltip.
    retranslate();
    // Called only here: a later refresh leaves the present cards in view until the new list
    // arrives.
    showLoading();
    load();
}

void AlertsPanel::retranslate()
{
    setTitle(L::in(this).analyticsAlerts());
    refreshButton()->setToolTip(L::in(this).refresh());
    if (!loading_) showAlerts();
}

void AlertsPanel::restyle()
{
    // The cards carry their colours in style sheets written when they were built, so a new theme
    // needs new cards.
    if (!loading_) showAlerts();
}

void AlertsPanel::refresh() { load(); }

void AlertsPanel::load()
{
    fetch<AlertListResponse>([&analytics = analytics_] { return analytics.listAlerts(); },
                             [this](std::optional<AlertListResponse> value) {
                                 // An absent value replaces the earlier list too, and the panel
                                 // then shows the "no alerts" message.
                                 alerts_ = std::move(value);
                                 loading_ = false;
                                 showAlerts();
                             });
}

void AlertsPanel::dismissAlert(const QString& alertId)
{
    AsyncRun::run(
        this, [&analytics = analytics_, alertId] { return analytics.acknowledgeAlert(alertId); },
        [this](bool acknowledged) {
            // The acknowledgement dropped the cached alerts: this load asks
            // the service. A refusal leaves the alert listed.
            if (acknowledged) load();
            // Sent without waiting for the new list, so a listener may still find the dismissed
            // alert in alerts().
            Q_EMIT dismissed(acknowledged);
        },
        [this](const QString&) { Q_EMIT dismissed(false); });
}

void AlertsPanel::showAlerts()
{
    // Emptied before the cards go, so dismissButtons() never gives out buttons of an earlier list.
    dismiss_.clear();
    // The chip shows the service's total while the cards come from activeAlerts(), so the two
    // numbers need not agree.
    const long long active = alerts_ ? alerts_->totalActive : 0;
    countChip_->setVisible(active > 0);
    countChip_->setText(QString::number(active));
    const std::vector<BusinessAlert> shown = alerts_ ? alerts_->activeAlerts() : std::vector<BusinessAlert>();
    if (shown.empty()) {
        showMessage(L::in(this).noAlerts(), QStringLiteral("check_circle"), AnalyticsLook::kGreen);
        return;
    }
    // Removes the old cards, perhaps including the one whose button was clicked; it must run
    // before any new card is added.
    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    const QString dismissText = L::in(this).dismiss();
    for (const BusinessAlert& alert : shown) {
        QFrame* card = AnalyticsLook::card(host);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        QLabel* icon = alert.isCritical()
                           ? MaterialIcons::label(card, QStringLiteral("error"), 28, AnalyticsLook::kRed)
                           : MaterialIcons::label(card, QStringLiteral("warning"), 28, AnalyticsLook::kOrange);
        icon->setObjectName(alert.isCritical() ? QStringLiteral("criticalIcon") : QStringLiteral("warningIcon"));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* message = AnalyticsLook::text(alert.message, card, 0, true);
        message->setObjectName(QStringLiteral("alertMessage"));
        texts->addWidget(message);
        QLabel* subtitle = AnalyticsLook::text(BidiText::ownDirection(alert.alertType) + QStringLiteral(" • ") +
                                                   BidiText::leftToRight(ReportPeriod::minutes(alert.triggeredAt)),
                                               card, 12);
        subtitle->setObjectName(QStringLiteral("alertSubtitle"));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* dismiss = new QPushButton(dismissText, card);
        dismiss->setObjectName(QStringLiteral("dismissButton"));
        dismiss->setFlat(true);
        dismiss->setCursor(Qt::PointingHandCursor);
        // Copied because alert refers into the local vector, which is gone by the time of a click.
        const QString id = alert.id;
        connect(dismiss, &QPushButton::clicked, this, [this, id] { dismissAlert(id); });
        row->addWidget(dismiss);
        column->addWidget(card);
        dismiss_.push_back(dismiss);
    }
    // Takes up the spare height, so a few cards stay together at the top instead of spreading out.
    column->addStretch(1);
    showContent();
}
