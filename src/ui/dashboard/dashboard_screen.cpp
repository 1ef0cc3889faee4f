/*
 * Shows a sales summary from the analytics service, or what stands in its way: a missing right, an
 * account not signed in, or no figures. load() checks the right, asks for the figures and stores
 * the outcome in authorized_, needsAccount_ and summary_; showSummary() then chooses the view from
 * these and builds it anew. Language and theme changes go through the same showSummary(), so
 * whatever has to survive a redraw must be kept in members. A successful sign-in from the form
 * leads back into load(). The reports, sessions and alerts open as further pages on the navigator.
 */
#include "ui/dashboard/dashboard_screen.h"

#include "core/dashboard/analytics_service.h"
#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "core/users/signed_in_user.h"
#include "ui/dashboard/alert_badge.h"
#include "ui/dashboard/alerts_panel.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/dashboard/kpi_tile.h"
#include "ui/dashboard/product_rank_list.h"
#include "ui/dashboard/reports_screen.h"
#include "ui/dashboard/session_history_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/sync_warning_indicator.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// What a load brings: whether the older account is signed in, and the figures.
struct DashboardLoad {
    bool signedIn = true;
    std::optional<DailySummary> summary;
};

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
    // The title and tooltip are set here too, so the texts live in one place for the first show
    // and for a change of language.
    retranslate();
    showLoading();
    load();
}

void DashboardScreen::retranslate()
{
    setTitle(L::in(this).menuDashboard());
    refreshButton()->setToolTip(L::in(this).refresh());
    // During the first load there is nothing to draw again; the texts are looked up when its
    // result is shown.
    if (!loading_) showSummary();
}

// Colours are fixed into icons and style sheets when the widgets are built, so a new theme needs
// the content built again and not just repainted.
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

// Does not call showLoading() itself: the constructor and a successful sign-in do so beforehand, a
// refresh does not.
void DashboardScreen::load()
{
    // Comes before the badge is started and the figures are asked for, so without the right
    // neither happens. The refusal is remembered in authorized_, and refresh() then returns early.
    if (!services_.signedIn.hasAccess(QStringLiteral("analytics.view"))) {
        authorized_ = false;
        loading_ = false;
        showSummary();
        Q_EMIT loaded();
        return;
    }
    badge_->start();
    fetch<DashboardLoad>(
        [&analytics = services_.analytics] {
            DashboardLoad load;
            load.signedIn = analytics.hasAccount();
            // Without an account the figures are not asked for, and summary stays empty.
            if (load.signedIn) load.summary = analytics.getDashboard();
            return std::optional<DashboardLoad>(std::move(load));
        },
        [this](std::optional<DashboardLoad> load) {
            // The form is offered only if the load brought a result, the account is not signed in
            // and a sign-in function was given. Without that function the user sees the notice for
            // missing figures instead.
            needsAccount_ = load && !load->signedIn && services_.signInAccount;
            summary_ = load ? std::move(load->summary) : std::nullopt;
            loading_ = false;
            showSummary();
        });
}

QLineEdit* DashboardScreen::accountEmail() const { return accountEmail_; }
QLineEdit* DashboardScreen::accountPassword() const { return accountPassword_; }
QPushButton* DashboardScreen::accountSignInButton() const { return accountSignIn_; }
QLabel* DashboardScreen::accountError() const { return accountError_; }

void DashboardScreen::showAccountSignIn()
{
    // A new language or theme draws the form again; the typed e-mail stays.
    const QString typed = accountEmail_ ? accountEmail_->text() : QString();
    // The old form is given up here, so the typed e-mail has to be taken before this line.
    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    QFrame* card = AnalyticsLook::card(host);
    card->setObjectName(QStringLiteral("cloudAccountCard"));
    card->setMaximumWidth(480);
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(20, 18, 20, 18);
    form->setSpacing(8);
    form->addWidget(AnalyticsLook::heading(L::in(this).cloudAccountSignInTitle(), card));
    QLabel* body = AnalyticsLook::text(L::in(this).cloudAccountSignInBody(), card);
    body->setWordWrap(true);
    form->addWidget(body);
    form->addSpacing(4);
    // Adds a caption and its field to the form; the buddy ties the two together for shortcuts and
    // screen readers.
    const auto field = [&](const QString& label, const char* name) {
        QLabel* caption = AnalyticsLook::text(label, card);
        auto* edit = new QLineEdit(card);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumHeight(36);
        caption->setBuddy(edit);
        form->addWidget(caption);
        form->addWidget(edit);
        return edit;
    };
    accountEmail_ = field(L::in(this).userInfoEmail(), "cloudAccountEmail");
    // An e-mail reads left to right in either language.
    accountEmail_->setLayoutDirection(Qt::LeftToRight);
    accountEmail_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    accountEmail_->setText(typed);
    accountPassword_ = field(L::in(this).password(), "cloudAccountPassword");
    accountPassword_->setEchoMode(QLineEdit::Password);
    accountPassword_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    accountError_ = AnalyticsLook::text(L::in(this).cloudAccountSignInFailed(), card);
    accountError_->setObjectName(QStringLiteral("cloudAccountError"));
    accountError_->setWordWrap(true);
    accountError_->setStyleSheet(QStringLiteral("color: %1;").arg(AnalyticsLook::kRed.name()));
    // The message and the button's state come from members, so a form redrawn during or after a
    // try still shows that the last one failed, or keeps the button disabled while one is running.
    accountError_->setVisible(accountFailed_);
    form->addWidget(accountError_);
    accountSignIn_ = new QPushButton(L::in(this).cloudAccountSignIn(), card);
    accountSignIn_->setObjectName(QStringLiteral("cloudAccountSignIn"));
    accountSignIn_->setMinimumHeight(40);
    accountSignIn_->setCursor(Qt::PointingHandCursor);
    accountSignIn_->setEnabled(!signingIn_);
    form->addSpacing(4);
    form->addWidget(accountSignIn_);
    // Enter in the e-mail field moves on to the password, and Enter there submits. The password
    // field is the context of this connection, so it ends with the field.
    connect(accountEmail_, &QLineEdit::returnPressed, accountPassword_, [this] { accountPassword_->setFocus(); });
    connect(accountPassword_, &QLineEdit::returnPressed, this, &DashboardScreen::signInAccount);
    connect(accountSignIn_, &QPushButton::clicked, this, &DashboardScreen::signInAccount);
    // Centred between stretches, not by an alignment: the wrapped lines get their height.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // A stretch of 100 against 1 and 1 gives the card nearly the whole width until it reaches its
    // maximum of 480; beyond that the two sides share the rest.
    row->addWidget(card, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    showContent();
    // At once, so that the field can take the focus now (a redraw after a failed try).
    card->show();
    // With an e-mail kept from before, only the password is left to type.
    if (typed.isEmpty()) {
        accountEmail_->setFocus();
    } else {
        accountPassword_->setFocus();
    }
}

void DashboardScreen::signInAccount()
{
    // A second Enter or click during a try is ignored, so one try runs at a time. The other tests
    // cover a form that is no longer needed or no longer there.
    if (signingIn_ || !needsAccount_ || !services_.signInAccount || !accountEmail_ || !accountPassword_) return;
    // Blanks around the e-mail are dropped, but the password is taken exactly as typed, since
    // blanks may belong to it.
    const QString email = accountEmail_->text().trimmed();
    const QString password = accountPassword_->text();
    // An empty field counts as a failed try without calling the sign-in; the form is not rebuilt,
    // so what was typed stays.
    if (email.isEmpty() || password.isEmpty()) {
        accountFailed_ = true;
        accountError_->show();
        return;
    }
    // The password goes to the sign-in only.
    accountPassword_->clear();
    signingIn_ = true;
    accountFailed_ = false;
    accountError_->hide();
    accountSignIn_->setEnabled(false);
    // The sign-in blocks, so it runs in the background with its own copies of the function and
    // both texts and touches no widget.
    AsyncRun::run(
        this, [signIn = services_.signInAccount, email, password] { return signIn(email, password); },
        [this](bool signedIn) {
            signingIn_ = false;
            if (signedIn) {
                // The figures are still missing at this point; load() asks for the account again
                // and may bring the form back if it is still not signed in.
                needsAccount_ = false;
                showLoading();
                load();
                return;
            }
            accountFailed_ = true;
            // needsAccount_ normally still holds, so this draws the form again with the error
            // visible, the e-mail kept and the button enabled.
            showSummary();
        },
        [this](const QString&) {
            // An error thrown by the sign-in is treated like a refusal; its message is not shown.
            signingIn_ = false;
            accountFailed_ = true;
            showSummary();
        });
}

// Draws the view that fits the stored state, in a fixed order: the missing right comes before the
// account, the account before missing figures, and the figures come last.
void DashboardScreen::showSummary()
{
    // These point into the content about to be replaced. They are cleared first because a resize
    // calls arrangeTiles(), which goes by tileGrid_ to tell whether there are tiles.
    tiles_.clear();
    tileHost_ = nullptr;
    tileGrid_ = nullptr;
    reports_ = nullptr;
    sessions_ = nullptr;
    if (!authorized_) {
        showMessage(L::in(this).notAuthorized(), QStringLiteral("lock"), AnalyticsLook::kGrey);
        return;
    }
    if (needsAccount_) {
        showAccountSignIn();
        return;
    }
    // The form is no longer needed. showAccountSignIn() takes the typed e-mail from accountEmail_,
    // so a form shown later starts blank.
    accountEmail_.clear();
    accountPassword_.clear();
    accountSignIn_.clear();
    accountError_.clear();
    QVBoxLayout* column = resetContent();
    QWidget* host = content();
    if (!summary_) {
        QLabel* none = AnalyticsLook::text(L::in(this).noProductSalesYet(), host, 15);
        none->setObjectName(QStringLiteral("noSummary"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(1);
        return;
    }
    const DailySummary& summary = *summary_;
    // Figures marked as stale are still shown, with a chip above them that says so.
    if (summary.isStale) {
        QLabel* offline = AnalyticsLook::chip(L::in(this).offlineShowingCachedData(), host, AnalyticsLook::kOpenFill,
                                              AnalyticsLook::kChipInk);
        offline->setObjectName(QStringLiteral("offlineChip"));
        column->addWidget(offline, 0, Qt::AlignLeading);
    }
    QLabel* updated = AnalyticsLook::text(L::in(this).lastUpdated() + QStringLiteral(":"), host);
    QLabel* when = AnalyticsLook::figure(ReportPeriod::milliseconds(summary.computedAt), host);
    when->setObjectName(QStringLiteral("lastUpdated"));
    column->addLayout(LayoutBuilder::Row{updated, when, LayoutBuilder::Stretch{}}.spacing(4).make());
    column->addWidget(buildTiles(summary, host));
    // buildTiles() leaves the grid empty; the tiles get their cells and heights only here.
    arrangeTiles();
    column->addWidget(AnalyticsLook::heading(L::in(this).topProducts(), host));
    QFrame* card = AnalyticsLook::card(host);
    LayoutBuilder::Column{new ProductRankList(summary.topProducts, kTopRows, card)}.margins(0, 4, 0, 4).attachTo(card);
    column->addWidget(card);
    column->addLayout(buildButtons(host));
    column->addStretch(1);
    showContent();
}

QWidget* DashboardScreen::buildTiles(const DailySummary& summary, QWidget* host)
{
    tileHost_ = new QWidget(host);
    tileGrid_ = new QGridLayout(tileHost_);
    tileGrid_->setContentsMargins(0, 0, 0, 0);
    tileGrid_->setSpacing(12);
    // One decimal, so 23.456 reads 23.5%. A margin that is not known is named as such rather than
    // shown as 0%.
    const QString margin = summary.grossMarginPct ? QString::number(*summary.grossMarginPct, 'f', 1) + QLatin1Char('%')
                                                  : L::in(this).notAvailable();
    tiles_ = {new KpiTile(L::in(this).dashboardRevenue(), ReportPeriod::amount(summary.totalRevenue),
                          QStringLiteral("payments"), AnalyticsLook::kGreen, tileHost_),
              new KpiTile(L::in(this).transactionCount(), QString::number(summary.transactionCount),
                          QStringLiteral("receipt_long"), AnalyticsLook::kBlue, tileHost_),
              new KpiTile(L::in(this).avgOrderValue(), ReportPeriod::amount(summary.avgOrderValue),
                          QStringLiteral("trending_up"), AnalyticsLook::kPurple, tileHost_),
              new KpiTile(L::in(this).grossMargin(), margin, QStringLiteral("show_chart"), AnalyticsLook::kOrange,
                          tileHost_)};
    return tileHost_;
}

QLayout* DashboardScreen::buildButtons(QWidget* host)
{
    const auto button = [this, host](const QString& text, const QString& icon, const char* name) {
        auto* b = new QPushButton(text, host);
        b->setObjectName(QString::fromLatin1(name));
        // The icon takes the palette's text colour at this moment and does not follow a later
        // theme, which is one reason why restyle() builds the content again.
        b->setIcon(MaterialIcons::icon(icon, 20, palette().buttonText().color()));
        b->setMinimumHeight(40);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    reports_ = button(L::in(this).viewReports(), QStringLiteral("bar_chart"), "viewReportsButton");
    sessions_ = button(L::in(this).viewSessions(), QStringLiteral("history"), "viewSessionsButton");
    connect(reports_, &QPushButton::clicked, this, &DashboardScreen::openReports);
    connect(sessions_, &QPushButton::clicked, this, &DashboardScreen::openSessions);
    using LayoutBuilder::Stretched;
    return LayoutBuilder::Row{Stretched{reports_, 1}, Stretched{sessions_, 1}}.spacing(12).make();
}

// Lays the tiles out in one row or one column for the present width. It runs after each build and
// on each resize, so it must cope with tiles that already have a cell.
void DashboardScreen::arrangeTiles()
{
    // There is no grid while another view is shown.
    if (!tileGrid_) return;
    const int available = width() - 32;
    oneRow_ = available >= kWideFrom;
    // Takes all tiles out of the grid first, since each may move from a column to a row or back.
    // They stay children of tileHost_ and are not deleted.
    for (KpiTile* tile : tiles_) tileGrid_->removeWidget(tile);
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        KpiTile* tile = tiles_[static_cast<std::size_t>(i)];
        if (oneRow_) {
            tileGrid_->addWidget(tile, 0, i);
            // Four tiles with three gaps between them, each 1.2 times as wide as high: a page of
            // 1000 leaves 968, less 36 for the gaps is 932, so a tile is 233 wide and 194 high.
            const int tileWidth = (available - 3 * tileGrid_->spacing()) / 4;
            tile->setFixedHeight(static_cast<int>(tileWidth / 1.2));
        } else {
            tileGrid_->addWidget(tile, i, 0);
            // Lifts the height fixed for the row before a new one is set.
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

// Takes over a page made without a parent: it goes to the navigator, or is deleted if this screen
// is not inside one, so the callers need not keep or free it.
void DashboardScreen::push(QWidget* page)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(page);
}

// A new page is made at each click, so none of them carries state over from an earlier visit.
void DashboardScreen::openReports() { push(new ReportsScreen(services_.analytics)); }
void DashboardScreen::openSessions() { push(new SessionHistoryScreen(services_.analytics)); }
void DashboardScreen::openAlerts() { push(new AlertsPanel(services_.analytics)); }
