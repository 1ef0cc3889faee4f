/*
 * Reads the set-up check and four money figures in the background, shows them on the cards and
 * writes one snapshot once all five reads have succeeded. The first show starts load(); each read
 * ends in oneDone(), which counts down and either finishes the load or hands over to
 * writeSnapshot(). Two methods redraw the row from its members: retranslate() fills in texts and
 * amounts, and arrange() chooses the cards and places them in the grid. loading_ decides whether
 * amounts or dots appear, so it has to be cleared before retranslate() runs. The two partial
 * reloads stay outside the countdown and end with their own signal.
 */
#include "ui/dashboard/kpi_cards_row.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/user_service.h"
#include "ui/dashboard/chart_look.h"
#include "ui/dashboard/home_pages.h"
#include "ui/dashboard/kpi_card.h"
#include "ui/dashboard/setup_card.h"

#include <QEvent>
#include <QGridLayout>

namespace {

using L = AppLocalizations;

constexpr int kKpiGap = 12;

// Wraps a text getter in a function that looks up the texts for the object it is given. The text
// is therefore read when the title is built, in the language in force then, and not when the card
// is set up.
MenuItem::TitleBuilder kpiTitle(QString (L::*read)() const)
{
    return [read](const QObject* at) { return (L::in(at).*read)(); };
}

}  // namespace

// Makes all seven cards up front, including those the user may not see; arrange() later only
// shows, hides and places them. The taps are set once, while the texts are left to retranslate()
// so that a language change can run it again.
KpiCardsRow::KpiCardsRow(PosDashboardServices services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("kpiCardsRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(kKpiGap);
    cash_ = new KpiCard(QStringLiteral("cashCard"), QStringLiteral("account_balance_wallet"), ChartLook::kGreen, this);
    debit_ = new KpiCard(QStringLiteral("customerDebitCard"), QStringLiteral("people"), ChartLook::kOrange, this);
    credit_ = new KpiCard(QStringLiteral("vendorCreditCard"), QStringLiteral("factory"), ChartLook::kRed, this);
    revenue_ = new KpiCard(QStringLiteral("todayRevenueCard"), QStringLiteral("trending_up"), ChartLook::kBlue, this);
    noMethods_ =
        new SetupCard(QStringLiteral("setupPaymentMethodsCard"), QStringLiteral("payment"), ChartLook::kOrange, this);
    noCustomers_ =
        new SetupCard(QStringLiteral("setupCustomersCard"), QStringLiteral("people_outline"), ChartLook::kOrange, this);
    noSuppliers_ =
        new SetupCard(QStringLiteral("setupSuppliersCard"), QStringLiteral("local_shipping"), ChartLook::kRed, this);

    // Builds the function that opens a screen; nothing opens until the card is tapped. With
    // checkAgain set, the page's destruction runs checkConfiguration(), so a set-up card can give
    // way to its money card after the user has added the first entry. The page may be null, hence
    // the test before connecting.
    const auto plain = [this](const char* screen, MenuItem::TitleBuilder title, bool ownBack, bool checkAgain) {
        return [this, screen = QString::fromLatin1(screen), title = std::move(title), ownBack, checkAgain] {
            QWidget* page = HomePages::openPlain(this, screen, title, ownBack);
            if (page && checkAgain) connect(page, &QObject::destroyed, this, &KpiCardsRow::checkConfiguration);
        };
    };
    // Gives an empty function for a screen that is not offered, which leaves the card without a
    // reaction to taps.
    const auto tapOf = [](const char* screen, std::function<void()> open) {
        return HomePages::offered(QString::fromLatin1(screen)) ? std::move(open) : std::function<void()>();
    };
    cash_->setTap(tapOf("UnreconciledPaymentsScreen",
                        plain("UnreconciledPaymentsScreen", kpiTitle(&L::dashboardTotalCash), false, false)));
    debit_->setTap(tapOf("CustomerStatementScreen",
                         plain("CustomerStatementScreen", kpiTitle(&L::dashboardCustomerDebit), true, false)));
    credit_->setTap(tapOf("SupplierStatementScreen",
                          plain("SupplierStatementScreen", kpiTitle(&L::dashboardVendorCredit), true, false)));
    revenue_->setTap(
        tapOf("ProfitLossScreen", plain("ProfitLossScreen", kpiTitle(&L::dashboardTodayRevenue), true, false)));
    noMethods_->setTap(
        tapOf("PaymentMethodsScreen", plain("PaymentMethodsScreen", kpiTitle(&L::noPaymentMethods), false, true)));
    noCustomers_->setTap(tapOf("CustomersScreen", plain("CustomersScreen", kpiTitle(&L::noCustomers), false, true)));
    noSuppliers_->setTap(tapOf("SuppliersScreen", plain("SuppliersScreen", kpiTitle(&L::noSuppliers), false, true)));
    // Texts and values are filled in before the cards are placed. No read has run yet and loading_
    // starts as true, so the money cards begin with "..." and not with an amount.
    retranslate();
    arrange();
}

KpiCardsRow::~KpiCardsRow()
{
    // The background jobs hold a reference to the figures service. Waiting here means none of the
    // row's tracked jobs is still using it once the row is gone; the price is that closing can
    // block for as long as the slowest one.
    for (QFuture<void>& work : work_) work.waitForFinished();
}

bool KpiCardsRow::holds(const char* right) const
{
    const UserService& users = services_.frame.users;
    // Holding pos.financial.all is enough for any card, so a single right is only decisive for
    // users without it.
    return users.hasAccess(QString::fromLatin1(right)) || users.hasAccess(QStringLiteral("pos.financial.all"));
}

// Picks at most one card for each right, in the order they appear on screen. For the first three,
// the configuration decides between the money card and its set-up card; revenue has no set-up
// card. Without any of the rights the list is empty.
QList<QWidget*> KpiCardsRow::shownCards() const
{
    QList<QWidget*> cards;
    // The two card types are unrelated pointers to the compiler, so one side is cast to QWidget*
    // to give the choice a common type. The same holds for the next two.
    if (holds("pos.financial.cash"))
        cards << (configuration_.hasPaymentMethods ? static_cast<QWidget*>(cash_) : noMethods_);
    if (holds("pos.financial.debts"))
        cards << (configuration_.hasCustomers ? static_cast<QWidget*>(debit_) : noCustomers_);
    if (holds("pos.financial.payables"))
        cards << (configuration_.hasSuppliers ? static_cast<QWidget*>(credit_) : noSuppliers_);
    if (holds("pos.financial.revenue")) cards << revenue_;
    return cards;
}

KpiCard* KpiCardsRow::card(const QString& objectName) const { return findChild<KpiCard*>(objectName); }

SetupCard* KpiCardsRow::setupCard(const QString& objectName) const { return findChild<SetupCard*>(objectName); }

void KpiCardsRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // load() sets started_ at once, so hiding and showing the row again does not start a second
    // load.
    if (!started_) load();
}

void KpiCardsRow::track(QFuture<void> work)
{
    // Finished jobs are dropped before a new one is added, which keeps the list from growing with
    // each partial reload. What remains is what the destructor has to wait for.
    std::erase_if(work_, [](const QFuture<void>& w) { return w.isFinished(); });
    work_.push_back(std::move(work));
}

// Starts the configuration check and the four figures side by side, without waiting for any of
// them. The results may arrive in any order, since each handler writes its own member and then
// calls oneDone().
void KpiCardsRow::load()
{
    started_ = true;
    loading_ = true;
    // One configuration check plus four figures. The count is set before the first read starts,
    // and a read added or removed below must change it too: too high and the load never ends, too
    // low and it ends early.
    pending_ = 5;
    failed_ = false;
    retranslate();
    KpiFigures& kpis = services_.kpis;
    const QDateTime now = Clock::now();
    // Makes the failure handler for one read: it logs the message under its own prefix and still
    // counts the read as done. Without that call a single failure would leave the cards on "..."
    // for good.
    const auto warnOf = [this](const char* what) {
        return [this, what](const QString& message) {
            Log::warn(QString::fromLatin1(what) + message);
            oneDone(false);
        };
    };
    track(AsyncRun::run(
        this, [&kpis] { return kpis.configuration(); },
        [this](KpiFigures::Configuration c) {
            configuration_ = c;
            oneDone(true);
        },
        warnOf("Error checking configuration: ")));
    // Starts one figure's read and stores the answer through a pointer to the snapshot field, so
    // the four figures share one pair of handlers. The field is captured by value because the
    // handler runs after load() may have returned.
    const auto figure = [this, &warnOf](double KpiFigures::Snapshot::*field, std::function<double()> read,
                                        const char* what) {
        track(AsyncRun::run(
            this, std::move(read),
            [this, field](double value) {
                figures_.*field = value;
                oneDone(true);
            },
            warnOf(what)));
    };
    figure(
        &KpiFigures::Snapshot::cashBalance, [&kpis] { return kpis.cashBalance(); }, "Error loading cash balance: ");
    figure(
        &KpiFigures::Snapshot::customerDebit, [&kpis] { return kpis.customerDebit(); },
        "Error loading customer balance: ");
    figure(
        &KpiFigures::Snapshot::vendorCredit, [&kpis] { return kpis.vendorCredit(); },
        "Error loading supplier balance: ");
    // Today's revenue gets the time taken at the start of the load, so the day it asks for does
    // not depend on when the job gets to run.
    figure(
        &KpiFigures::Snapshot::todayRevenue, [&kpis, now] { return kpis.todayRevenue(now); },
        "Error loading today revenue: ");
}

// Runs once for each of the five reads. The first four calls bring pending_ from 5 down to 1 and
// return; the fifth brings it to 0 and goes on. failed_ stays set once any read has failed,
// whichever one comes last.
void KpiCardsRow::oneDone(bool ok)
{
    if (!ok) failed_ = true;
    if (--pending_ > 0) return;
    if (failed_) {
        // A failed read's 0 is no figure: the snapshot of this load is left out.
        Log::warn(QStringLiteral("Financial snapshot not written: a figure could not be read"));
        // The load ends here without a write. The cards leave the dots and show what figures_
        // holds, and the configuration that was read can now change which cards appear.
        loading_ = false;
        retranslate();
        arrange();
        Q_EMIT loaded();
        return;
    }
    writeSnapshot();
}

// The last step of a load in which every read succeeded. The cards keep their dots until the write
// has ended, and both handlers then finish the load in the same way.
void KpiCardsRow::writeSnapshot()
{
    // The job gets its own copy of the figures, so a cash reload that changes figures_ meanwhile
    // cannot alter what is being written.
    const KpiFigures::Snapshot figures = figures_;
    const QDateTime now = Clock::now();
    track(AsyncRun::run(
        this,
        [&kpis = services_.kpis, figures, now] {
            kpis.writeSnapshot(figures, now);
            return true;
        },
        [this](bool) {
            loading_ = false;
            retranslate();
            arrange();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            // The figures themselves were read, so a failed write is only logged and the cards
            // show their amounts as usual.
            Log::warn(QStringLiteral("Failed to emit financial snapshot: ") + message);
            loading_ = false;
            retranslate();
            arrange();
            Q_EMIT loaded();
        }));
}

// Only the choice of cards can change here, so arrange() is enough and the amounts are left alone.
// On failure the earlier configuration stays in force, and reloaded() is sent either way.
void KpiCardsRow::checkConfiguration()
{
    track(AsyncRun::run(
        this, [&kpis = services_.kpis] { return kpis.configuration(); },
        [this](KpiFigures::Configuration c) {
            configuration_ = c;
            arrange();
            Q_EMIT reloaded();
        },
        [this](const QString& message) {
            Log::warn(QStringLiteral("Error checking configuration: ") + message);
            Q_EMIT reloaded();
        }));
}

// Reads the cash balance alone. If the first load is still running, retranslate() keeps showing
// dots, because loading_ is not touched here. On failure the former balance stays on the card.
void KpiCardsRow::loadCashBalance()
{
    track(AsyncRun::run(
        this, [&kpis = services_.kpis] { return kpis.cashBalance(); },
        [this](double value) {
            figures_.cashBalance = value;
            retranslate();
            Q_EMIT reloaded();
        },
        [this](const QString& message) {
            Log::warn(QStringLiteral("Error loading cash balance: ") + message);
            Q_EMIT reloaded();
        }));
}

void KpiCardsRow::openCashDrawer()
{
    QWidget* page = HomePages::openFramed(this, QStringLiteral("CashDrawerScreen"), kpiTitle(&L::menuCashDrawer),
                                          QStringLiteral("pos_app"), services_.frame);
    // The drawer page can change the cash balance, so it is read again once the page has been
    // destroyed. No page means nothing to wait for.
    if (page) connect(page, &QObject::destroyed, this, &KpiCardsRow::loadCashBalance);
}

void KpiCardsRow::arrange()
{
    const int wide = width();
    // 599 pixels give 1 column, 600 give 2, 899 still 2, and 900 give 4. There is no layout with
    // 3.
    const int columns = wide < 600 ? 1 : wide < 900 ? 2 : 4;
    const QList<QWidget*> shown = shownCards();
    // Each resize event comes through here, so nothing is touched while both the column count and
    // the list of cards are unchanged.
    if (columns == columns_ && shown == arranged_) return;
    arranged_ = shown;
    for (QWidget* w : {static_cast<QWidget*>(cash_), static_cast<QWidget*>(debit_), static_cast<QWidget*>(credit_),
                       static_cast<QWidget*>(revenue_), static_cast<QWidget*>(noMethods_),
                       static_cast<QWidget*>(noCustomers_), static_cast<QWidget*>(noSuppliers_)}) {
        // All seven are taken out first, so that a card which changes place is not in two cells
        // and a hidden one leaves no gap.
        grid_->removeWidget(w);
        w->setVisible(shown.contains(w));
    }
    // All four columns are set, not just those in use: going from 4 columns to 2, columns 2 and 3
    // must fall back to 0 or they would still claim a share of the width.
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with 2 columns, the card at index 3 goes to row 1, column 1.
    for (int i = 0; i < shown.size(); ++i) grid_->addWidget(shown[i], i / columns, i % columns);
    columns_ = columns;
    // The row's height is fixed to its size hint, which depends on the number of grid rows, so the
    // parent layout is told to ask for it again.
    updateGeometry();
}

// Sets all texts and amounts again from the members. It serves for language changes and also
// whenever loading_ or a figure has changed.
void KpiCardsRow::retranslate()
{
    const QString symbol = services_.currency.symbol();
    const auto value = [this, &symbol](double amount) {
        return loading_ ? QStringLiteral("...") : KpiFigures::amountText(amount, symbol);
    };
    cash_->setTitle(L::in(this).dashboardTotalCash());
    cash_->setValue(value(figures_.cashBalance));
    // The action is set again along with its tooltip, since both go through one call. An empty
    // function removes the button where the cash drawer is not offered.
    cash_->setAction(L::in(this).menuCashDrawer(), HomePages::offered(QStringLiteral("CashDrawerScreen"))
                                                       ? std::function<void()>([this] { openCashDrawer(); })
                                                       : std::function<void()>());
    debit_->setTitle(L::in(this).dashboardCustomerDebit());
    debit_->setValue(value(figures_.customerDebit));
    credit_->setTitle(L::in(this).dashboardVendorCredit());
    credit_->setValue(value(figures_.vendorCredit));
    revenue_->setTitle(L::in(this).dashboardTodayRevenue());
    revenue_->setValue(value(figures_.todayRevenue));
    // The set-up cards fall back to Arabic where no texts are found.
    const QString link = L::in(this).setupNow();
    noMethods_->setTexts(L::in(this).noPaymentMethods(), L::in(this).addPaymentMethodsToStartSelling(), link);
    noCustomers_->setTexts(L::in(this).noCustomers(), L::in(this).addCustomersToTrackDebts(), link);
    noSuppliers_->setTexts(L::in(this).noSuppliers(), L::in(this).addSuppliersToTrackDues(), link);
}

void KpiCardsRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void KpiCardsRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
