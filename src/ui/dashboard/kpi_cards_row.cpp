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

MenuItem::TitleBuilder kpiTitle(QString (L::*read)() const, const char* english)
{
    const QString fallback = QString::fromUtf8(english);
    return [read, fallback](const QObject* at) { return L::textOr(at, read, fallback); };
}

}  // namespace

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

    const auto plain = [this](const char* screen, MenuItem::TitleBuilder title, bool ownBack, bool checkAgain) {
        return [this, screen = QString::fromLatin1(screen), title = std::move(title), ownBack, checkAgain] {
            QWidget* page = HomePages::openPlain(this, screen, title, ownBack);
            if (page && checkAgain) connect(page, &QObject::destroyed, this, &KpiCardsRow::checkConfiguration);
        };
    };
    const auto tapOf = [](const char* screen, std::function<void()> open) {
        return HomePages::offered(QString::fromLatin1(screen)) ? std::move(open) : std::function<void()>();
    };
    cash_->setTap(
        tapOf("UnreconciledPaymentsScreen",
              plain("UnreconciledPaymentsScreen", kpiTitle(&L::dashboardTotalCash, "Total Cash"), false, false)));
    debit_->setTap(
        tapOf("CustomerStatementScreen",
              plain("CustomerStatementScreen", kpiTitle(&L::dashboardCustomerDebit, "Customer Debit"), true, false)));
    credit_->setTap(
        tapOf("SupplierStatementScreen",
              plain("SupplierStatementScreen", kpiTitle(&L::dashboardVendorCredit, "Vendor Credit"), true, false)));
    revenue_->setTap(
        tapOf("ProfitLossScreen",
              plain("ProfitLossScreen", kpiTitle(&L::dashboardTodayRevenue, "Today Revenue"), true, false)));
    noMethods_->setTap(
        tapOf("PaymentMethodsScreen",
              plain("PaymentMethodsScreen", kpiTitle(&L::noPaymentMethods, "No payment methods"), false, true)));
    noCustomers_->setTap(
        tapOf("CustomersScreen", plain("CustomersScreen", kpiTitle(&L::noCustomers, "No customers yet"), false, true)));
    noSuppliers_->setTap(
        tapOf("SuppliersScreen", plain("SuppliersScreen", kpiTitle(&L::noSuppliers, "No suppliers yet"), false, true)));
    retranslate();
    arrange();
}

KpiCardsRow::~KpiCardsRow()
{
    for (QFuture<void>& work : work_) work.waitForFinished();
}

bool KpiCardsRow::holds(const char* right) const
{
    const UserService& users = services_.frame.users;
    return users.hasAccess(QString::fromLatin1(right)) || users.hasAccess(QStringLiteral("pos.financial.all"));
}

QList<QWidget*> KpiCardsRow::shownCards() const
{
    QList<QWidget*> cards;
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
    if (!started_) load();
}

void KpiCardsRow::track(QFuture<void> work)
{
    std::erase_if(work_, [](const QFuture<void>& w) { return w.isFinished(); });
    work_.push_back(std::move(work));
}

void KpiCardsRow::load()
{
    started_ = true;
    loading_ = true;
    pending_ = 5;
    failed_ = false;
    retranslate();
    KpiFigures& kpis = services_.kpis;
    const QDateTime now = Clock::now();
    const auto failed = [this](const char* what) {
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
        failed("Error checking configuration: ")));
    const auto figure = [this, &failed](double KpiFigures::Snapshot::*field, std::function<double()> read,
                                        const char* what) {
        track(AsyncRun::run(
            this, std::move(read),
            [this, field](double value) {
                figures_.*field = value;
                oneDone(true);
            },
            failed(what)));
    };
    figure(
        &KpiFigures::Snapshot::cashBalance, [&kpis] { return kpis.cashBalance(); }, "Error loading cash balance: ");
    figure(
        &KpiFigures::Snapshot::customerDebit, [&kpis] { return kpis.customerDebit(); },
        "Error loading customer balance: ");
    figure(
        &KpiFigures::Snapshot::vendorCredit, [&kpis] { return kpis.vendorCredit(); },
        "Error loading supplier balance: ");
    figure(
        &KpiFigures::Snapshot::todayRevenue, [&kpis, now] { return kpis.todayRevenue(now); },
        "Error loading today revenue: ");
}

void KpiCardsRow::oneDone(bool ok)
{
    if (!ok) failed_ = true;
    if (--pending_ > 0) return;
    if (failed_) {
        // A failed read's 0 is no figure: the snapshot of this load is left out.
        Log::warn(QStringLiteral("Financial snapshot not written: a figure could not be read"));
        loading_ = false;
        retranslate();
        arrange();
        Q_EMIT loaded();
        return;
    }
    writeSnapshot();
}

void KpiCardsRow::writeSnapshot()
{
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
            Log::warn(QStringLiteral("Failed to emit financial snapshot: ") + message);
            loading_ = false;
            retranslate();
            arrange();
            Q_EMIT loaded();
        }));
}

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
    QWidget* page =
        HomePages::openFramed(this, QStringLiteral("CashDrawerScreen"), kpiTitle(&L::menuCashDrawer, "Cash Drawer"),
                              QStringLiteral("pos_app"), services_.frame);
    if (page) connect(page, &QObject::destroyed, this, &KpiCardsRow::loadCashBalance);
}

void KpiCardsRow::arrange()
{
    const int wide = width();
    const int columns = wide < 600 ? 1 : wide < 900 ? 2 : 4;
    const QList<QWidget*> shown = shownCards();
    if (columns == columns_ && shown == arranged_) return;
    arranged_ = shown;
    for (QWidget* w : {static_cast<QWidget*>(cash_), static_cast<QWidget*>(debit_), static_cast<QWidget*>(credit_),
                       static_cast<QWidget*>(revenue_), static_cast<QWidget*>(noMethods_),
                       static_cast<QWidget*>(noCustomers_), static_cast<QWidget*>(noSuppliers_)}) {
        grid_->removeWidget(w);
        w->setVisible(shown.contains(w));
    }
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
    for (int i = 0; i < shown.size(); ++i) grid_->addWidget(shown[i], i / columns, i % columns);
    columns_ = columns;
    updateGeometry();
}

void KpiCardsRow::retranslate()
{
    const QString symbol = services_.currency.symbol();
    const auto value = [this, &symbol](double amount) {
        return loading_ ? QStringLiteral("...") : KpiFigures::amountText(amount, symbol);
    };
    cash_->setTitle(L::textOr(this, &L::dashboardTotalCash, QStringLiteral("Total Cash")));
    cash_->setValue(value(figures_.cashBalance));
    cash_->setAction(L::textOr(this, &L::menuCashDrawer, QStringLiteral("Cash Drawer")),
                     HomePages::offered(QStringLiteral("CashDrawerScreen"))
                         ? std::function<void()>([this] { openCashDrawer(); })
                         : std::function<void()>());
    debit_->setTitle(L::textOr(this, &L::dashboardCustomerDebit, QStringLiteral("Customer Debit")));
    debit_->setValue(value(figures_.customerDebit));
    credit_->setTitle(L::textOr(this, &L::dashboardVendorCredit, QStringLiteral("Vendor Credit")));
    credit_->setValue(value(figures_.vendorCredit));
    revenue_->setTitle(L::textOr(this, &L::dashboardTodayRevenue, QStringLiteral("Today Revenue")));
    revenue_->setValue(value(figures_.todayRevenue));
    // The set-up cards fall back to Arabic where no texts are found.
    const QString link = L::textOr(this, &L::setupNow, QStringLiteral("إعداد الآن"));
    noMethods_->setTexts(L::textOr(this, &L::noPaymentMethods, QStringLiteral("لا توجد طرق دفع")),
                         L::textOr(this, &L::addPaymentMethodsToStartSelling, QStringLiteral("أضف طرق دفع لبدء البيع")),
                         link);
    noCustomers_->setTexts(L::textOr(this, &L::noCustomers, QStringLiteral("لا يوجد عملاء")),
                           L::textOr(this, &L::addCustomersToTrackDebts, QStringLiteral("أضف عملاء لتتبع الديون")),
                           link);
    noSuppliers_->setTexts(L::textOr(this, &L::noSuppliers, QStringLiteral("لا يوجد موردون")),
                           L::textOr(this, &L::addSuppliersToTrackDues, QStringLiteral("أضف موردين لتتبع المستحقات")),
                           link);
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
