/*
 * Draws a single cashier session as a summary card followed by one row per sale. The constructor
 * and each refresh go through load(), which gives fetch two functions: one asks the service, the
 * other stores the answer in session_, clears loading_ and calls showSession(). Language and theme
 * changes rebuild the body from session_ without asking the service again. Until the first answer
 * arrives, loading_ holds those rebuilds back.
 */
#include "ui/dashboard/session_detail_screen.h"

#include "core/dashboard/analytics_service.h"
#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Caption "A" and value "b" give the line "A: b". The value must already carry its text direction,
// since nothing is wrapped here.
QLabel* sessionLine(const QString& caption, const QString& value, QWidget* parent, const char* name)
{
    QLabel* line = AnalyticsLook::text(caption + QStringLiteral(": ") + value, parent);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

}  // namespace

SessionDetailScreen::SessionDetailScreen(AnalyticsService& analytics, QString sessionId, QWidget* parent)
    : AnalyticsPage(QStringLiteral("sessionDetailScreen"), true, parent),
      analytics_(analytics),
      sessionId_(std::move(sessionId))
{
    connect(this, &AnalyticsPage::refreshRequested, this, &SessionDetailScreen::refresh);
    // loading_ is still true here, so only the title and tooltip are set. Drawing the body now
    // would report a missing session before any answer exists.
    retranslate();
    showLoading();
    load();
}

void SessionDetailScreen::retranslate()
{
    setTitle(L::in(this).sessionDetailsTitle());
    refreshButton()->setToolTip(L::in(this).refresh());
    if (!loading_) showSession();
}

void SessionDetailScreen::restyle()
{
    if (!loading_) showSession();
}

// loading_ is not raised again, so a language or theme change during a refresh redraws the session
// already held.
void SessionDetailScreen::refresh() { load(); }

void SessionDetailScreen::load()
{
    // The reading function holds its own copy of the id and a reference to the service, not the
    // screen, so it touches no member of the screen while it runs. The service must outlive the
    // read.
    fetch<SessionSummary>([&analytics = analytics_, id = sessionId_] { return analytics.getSession(id); },
                          [this](std::optional<SessionSummary> value) {
                              session_ = std::move(value);
                              loading_ = false;
                              showSession();
                          });
}

void SessionDetailScreen::showSession()
{
    // An empty answer has already replaced the session held before, so a refresh that brings
    // nothing ends in this message too.
    if (!session_) {
        showMessage(L::in(this).sessionNotFound(), QStringLiteral("search_off"), AnalyticsLook::kGrey);
        return;
    }
    const SessionSummary& session = *session_;
    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    QFrame* card = AnalyticsLook::card(host);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 14, 16, 14);
    lines->setSpacing(8);
    const QString unknown = L::in(this).unknown();
    lines->addWidget(sessionLine(L::in(this).receiptCashier(),
                                 BidiText::ownDirection(session.cashierName.value_or(unknown)), card, "cashierLine"));
    // A missing opening time is passed on as an invalid QDateTime and its line stays, whereas the
    // closing line is added only when there is a closing time.
    lines->addWidget(sessionLine(L::in(this).openedAt(),
                                 BidiText::leftToRight(ReportPeriod::minutes(session.openedAt.value_or(QDateTime()))),
                                 card, "openedLine"));
    if (session.closedAt)
        lines->addWidget(sessionLine(L::in(this).closedAt(),
                                     BidiText::leftToRight(ReportPeriod::minutes(*session.closedAt)), card,
                                     "closedLine"));
    lines->addWidget(AnalyticsLook::statusChip(session.status, card), 0, Qt::AlignLeading);
    lines->addWidget(sessionLine(L::in(this).customerDetailsTotalSales(),
                                 BidiText::leftToRight(ReportPeriod::amount(session.totalSales)), card, "totalLine"));
    auto* split = new QHBoxLayout;
    split->setSpacing(8);
    // The three parts are drawn in this order without a test, so a kind with an amount of zero
    // still gets its chip.
    const std::pair<QString, double> parts[] = {{L::in(this).cash(), session.cash},
                                                {L::in(this).paymentMethodsCard(), session.card},
                                                {L::in(this).commonOther(), session.other}};
    for (const auto& [caption, amount] : parts)
        split->addWidget(AnalyticsLook::chip(
            caption + QStringLiteral(": ") + BidiText::leftToRight(ReportPeriod::amount(amount)), card));
    split->addStretch(1);
    lines->addLayout(split);
    column->addWidget(card);

    auto* divider = new QFrame(host);
    divider->setProperty("surface", "divider");
    column->addWidget(divider);
    // The number is the count of sales in the answer: three sales end the heading in "(3)", an
    // empty list in "(0)" with no rows below.
    QLabel* heading = AnalyticsLook::heading(L::in(this).transactionCount() + QStringLiteral(" (") +
                                                 QString::number(session.transactions.size()) + QStringLiteral(")"),
                                             host);
    heading->setObjectName(QStringLiteral("transactionsHeading"));
    column->addWidget(heading);
    // The icons are drawn in the text colour of this moment, so a theme change needs the full
    // rebuild that restyle() asks for.
    const QColor ink = palette().windowText().color();
    for (const SessionTransaction& sale : session.transactions) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(MaterialIcons::label(host, QStringLiteral("receipt"), 22, ink));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* order = AnalyticsLook::text(BidiText::leftToRight(sale.orderId), host, 0, true);
        order->setObjectName(QStringLiteral("saleOrder"));
        texts->addWidget(order);
        texts->addWidget(AnalyticsLook::text(BidiText::ownDirection(sale.paymentMethod) + QStringLiteral(" • ") +
                                                 BidiText::leftToRight(ReportPeriod::minutes(sale.createdAt)),
                                             host, 12));
        row->addLayout(texts, 1);
        row->addWidget(AnalyticsLook::figure(ReportPeriod::amount(sale.amount), host, 0, true));
        column->addLayout(row);
    }
    // The stretch takes the spare height, which keeps the rows together at the top when there are
    // few sales.
    column->addStretch(1);
    showContent();
}
