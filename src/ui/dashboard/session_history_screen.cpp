/*
 * Lists the cashier sessions as clickable cards and opens the detail screen of the one clicked.
 * load() hands the read to fetch; its answer lands in sessions_, clears loading_ and leads to
 * showSessions(), which builds the cards anew. Language and theme changes take the same last step
 * with the list already held. cards_ mirrors the cards on the page and is refilled at each
 * rebuild.
 */
#include "ui/dashboard/session_history_screen.h"

#include "core/dashboard/analytics_service.h"
#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/dashboard/session_detail_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/clickable_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

SessionHistoryScreen::SessionHistoryScreen(AnalyticsService& analytics, QWidget* parent)
    : AnalyticsPage(QStringLiteral("sessionHistoryScreen"), true, parent),
      analytics_(analytics)
{
    connect(this, &AnalyticsPage::refreshRequested, this, &SessionHistoryScreen::refresh);
    retranslate();
    showLoading();
    load();
}

// Static, so the translated word for an open session has to come from the caller. The opening time
// stands before the arrow in both cases; without a closing time that word takes the place after
// it.
QString SessionHistoryScreen::timesLine(const SessionSummary& session, const QString& inProgress)
{
    const QString opened = ReportPeriod::minutes(session.openedAt.value_or(QDateTime()));
    const QString closed =
        session.closedAt ? BidiText::leftToRight(ReportPeriod::minutes(*session.closedAt)) : inProgress;
    return BidiText::leftToRight(opened) + QStringLiteral(" → ") + closed;
}

void SessionHistoryScreen::retranslate()
{
    setTitle(L::in(this).menuSessions());
    refreshButton()->setToolTip(L::in(this).refresh());
    if (!loading_) showSessions();
}

void SessionHistoryScreen::restyle()
{
    if (!loading_) showSessions();
}

void SessionHistoryScreen::refresh() { load(); }

void SessionHistoryScreen::load()
{
    fetch<SessionListResponse>([&analytics = analytics_] { return analytics.listSessions(); },
                               [this](std::optional<SessionListResponse> value) {
                                   sessions_ = std::move(value);
                                   loading_ = false;
                                   showSessions();
                               });
}

void SessionHistoryScreen::showSessions()
{
    // Cleared before the test for an empty list, so the early return does not leave pointers to
    // the cards of the previous drawing. The vector does not own the cards; host is their parent.
    cards_.clear();
    // No answer at all and an answer without sessions end in the same message.
    if (!sessions_ || sessions_->sessions.empty()) {
        showMessage(L::in(this).noSessionsYet(), QStringLiteral("history"), AnalyticsLook::kGrey);
        return;
    }
    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    const QString sessionWord = L::in(this).session();
    const QString unknown = L::in(this).unknown();
    const QString inProgress = L::in(this).inProgress();
    for (const SessionSummary& session : sessions_->sessions) {
        // The click handler keeps a copy of the id. A reference into sessions_ would dangle once
        // the next answer replaces the list.
        const QString id = session.sessionId;
        auto* card = new ClickableCard(
            QStringLiteral("sessionCard"), [this, id] { openSession(id); }, host);
        card->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = AnalyticsLook::text(
            sessionWord + QStringLiteral(" — ") + BidiText::ownDirection(session.cashierName.value_or(unknown)), card,
            0, true);
        title->setObjectName(QStringLiteral("sessionTitle"));
        texts->addWidget(title);
        QLabel* times = AnalyticsLook::text(timesLine(session, inProgress), card, 12);
        times->setObjectName(QStringLiteral("sessionTimes"));
        texts->addWidget(times);
        row->addLayout(texts, 1);
        QLabel* total = AnalyticsLook::figure(ReportPeriod::amount(session.totalSales), card, 0, true);
        total->setObjectName(QStringLiteral("sessionTotal"));
        row->addWidget(total);
        row->addWidget(AnalyticsLook::statusChip(session.status, card));
        column->addWidget(card);
        // Added in the order of the answer, so the card at index 0 belongs to the first session.
        cards_.push_back(card);
    }
    column->addStretch(1);
    showContent();
}

void SessionHistoryScreen::openSession(const QString& sessionId)
{
    // The detail screen is created only when a navigator is found; otherwise the click does
    // nothing and no screen is left without an owner.
    if (Navigator* navigator = Navigator::of(this)) navigator->push(new SessionDetailScreen(analytics_, sessionId));
}
