#include "ui/shifts/session_details_screen.h"

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_close_with_backup.h"
#include "core/shifts/shift_figures.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/cash_movement_dialog.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/shift_close_messages.h"
#include "ui/shifts/shift_screen_hooks.h"
#include "ui/users/users_look.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

enum DetailsPage { detailsLoading = 0, detailsCards = 1 };

const QColor kDetailsOrange(0xFFF57C00);
const char* const kSellingNotInBuild = "The selling screen is not part of this build";

QString detailsDateTime(const QDateTime& t) { return Time::localDayTime(t); }

double detailsNumber(const Json& map, const char* key)
{
    const Json& value = JsonFields::valueOf(map, key);
    return value.is_number() ? value.get<double>() : 0;
}

QString detailsCount(const Json& map, const char* key)
{
    const Json& value = JsonFields::valueOf(map, key);
    if (value.is_number_integer()) return QString::number(value.get<long long>());
    if (value.is_number()) return QString::number(value.get<double>());
    return QStringLiteral("0");
}

QLabel* detailsLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// What one load read, on the thread pool.
struct SessionDetailsScreen::Loaded {
    Json statistics;
    ShiftCashAnalysis analysis;
};

// What one report did, on the print queue.
struct SessionDetailsScreen::Report {
    bool receipt = false;
    bool printed = false;
    bool unavailable = false;
    QString file;
};

SessionDetailsScreen::SessionDetailsScreen(PosSession session, ShiftScreenServices services, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      services_(services)
{
    UsersLook::followTheme(this, QStringLiteral("sessionDetailsScreen"));
    build();
    loadStatistics();
}

SessionDetailsScreen::~SessionDetailsScreen() = default;

QString SessionDetailsScreen::money(double amount) const { return services_.currency.format(amount); }

void SessionDetailsScreen::build()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    back_ = UsersLook::iconButton(
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
        iconColor, QString(), this);
    back_->setObjectName(QStringLiteral("backButton"));
    connect(back_, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    title_ = detailsLabel(L::in(this).sessionDetailsTitle(), this);
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    liquidity_ = UsersLook::iconButton(QStringLiteral("account_balance_wallet"), 22, iconColor,
                                       L::in(this).liquidityReport(), this);
    liquidity_->setObjectName(QStringLiteral("liquidityReportButton"));
    connect(liquidity_, &QToolButton::clicked, this, &SessionDetailsScreen::printLiquidityReport);
    sales_ = UsersLook::iconButton(QStringLiteral("receipt_long"), 22, iconColor, L::in(this).salesReport(), this);
    sales_->setObjectName(QStringLiteral("salesReportButton"));
    connect(sales_, &QToolButton::clicked, this, &SessionDetailsScreen::printSalesReport);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(back_);
    bar->addWidget(title_);
    bar->addStretch(1);
    bar->addWidget(liquidity_);
    bar->addWidget(sales_);
    if (session_.isOpen()) {
        continue_ = new QPushButton(L::in(this).sessionContinueButton(), this);
        continue_->setObjectName(QStringLiteral("continueButton"));
        UsersLook::fill(continue_, UsersLook::Tone::green);
        connect(continue_, &QPushButton::clicked, this, &SessionDetailsScreen::continueSession);
        close_ = new QPushButton(L::in(this).posSessionsCloseButton(), this);
        close_->setObjectName(QStringLiteral("closeButton"));
        UsersLook::fill(close_, UsersLook::Tone::red);
        connect(close_, &QPushButton::clicked, this, &SessionDetailsScreen::closeSession);
        bar->addSpacing(8);
        bar->addWidget(continue_);
        bar->addWidget(close_);
    }

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(UsersLook::colors().primary, pages_));
    scroll_ = ListPages::scrollArea(pages_);
    scroll_->setObjectName(QStringLiteral("detailsCards"));
    pages_->addWidget(scroll_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 0);
    column->setSpacing(8);
    column->addLayout(bar);
    column->addWidget(pages_, 1);
    LeadingAlignment::apply(this);
}

void SessionDetailsScreen::changeEvent(QEvent* event)
{
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) && !loading_)
        rebuildCards();
    QWidget::changeEvent(event);
}

void SessionDetailsScreen::loadStatistics()
{
    loading_ = true;
    pages_->setCurrentIndex(detailsLoading);
    const int generation = ++loadGeneration_;
    if (!session_.id) {
        loading_ = false;
        rebuildCards();
        Q_EMIT loaded();
        return;
    }
    PosSessionService& sessions = services_.sessions;
    const PosSession session = session_;
    AsyncRun::run(
        this,
        [&sessions, session] {
            Loaded result;
            result.statistics = sessions.figures().getSessionOrderStatistics(*session.id);
            result.analysis = ShiftCashAnalysis::of(session, sessions.cash().totalsFor(session));
            return result;
        },
        [this, generation](const Loaded& result) {
            if (generation != loadGeneration_) return;
            statistics_ = result.statistics;
            analysis_ = result.analysis;
            loading_ = false;
            rebuildCards();
            Q_EMIT loaded();
        },
        [this, generation](const QString&) {
            if (generation != loadGeneration_) return;
            // The figures stay as they were; nothing is shown.
            loading_ = false;
            rebuildCards();
            Q_EMIT loaded();
        });
}

void SessionDetailsScreen::rebuildCards()
{
    cashInOut_ = nullptr;
    viewOrders_ = nullptr;
    cards_.clear();
    content_ = new QWidget;
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(0, 4, 0, 16);
    grid_->setSpacing(kCardGap);
    cards_ << buildInfoCard();
    if (statistics_) {
        cards_ << buildStatisticsCard();
        cards_ << buildCashMovementCard();
    }
    placeCards();
    LeadingAlignment::apply(content_);
    // Shown first, so that the scroll area takes the cards at its real size
    // (set into a hidden one, it keeps a scroll bar it does not need).
    pages_->setCurrentIndex(detailsCards);
    scroll_->setWidget(content_);
}

void SessionDetailsScreen::placeCards()
{
    if (!grid_) return;
    const bool side = cardsWidth() > kSideBySideWidth;
    sideBySide_ = side;
    for (QFrame* card : cards_) grid_->removeWidget(card);
    for (int i = 0; i < cards_.size(); ++i) {
        if (side) {
            grid_->addWidget(cards_[i], 0, i, Qt::AlignTop);
        } else {
            grid_->addWidget(cards_[i], i, 0);
        }
    }
    for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, side && c < cards_.size() ? 1 : 0);
    grid_->setRowStretch(side ? 1 : static_cast<int>(cards_.size()), 1);
}

void SessionDetailsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool side = cardsWidth() > kSideBySideWidth;
    if (side != sideBySide_) placeCards();
}

int SessionDetailsScreen::cardsWidth() const
{
    // The pages' inside: the cards are placed while the loading page still
    // stands, and a page that is not shown is not laid out.
    return pages_->contentsRect().width() - 2 * scroll_->frameWidth();
}

QFrame* SessionDetailsScreen::buildCardContainer(const QString& title, QWidget* trailingAction)
{
    auto* card = new QFrame(content_);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* heading = detailsLabel(title, card);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; background: transparent;"));
    head->addWidget(heading, 1);
    if (trailingAction) {
        trailingAction->setParent(card);
        head->addWidget(trailingAction);
    }
    column->addLayout(head);
    auto* rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::colors().divider)));
    column->addWidget(rule);
    return card;
}

void SessionDetailsScreen::addInfoRow(QFrame* card, const QString& key, const QString& label, const QString& value,
                                      std::optional<QColor> valueColor, QWidget* badge)
{
    auto* row = new QHBoxLayout;
    auto* name = detailsLabel(label, card);
    name->setProperty("role", QStringLiteral("secondary"));
    name->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(name, 1);
    if (badge) {
        badge->setObjectName(QStringLiteral("row_") + key);
        row->addWidget(badge);
    } else {
        auto* shown = detailsLabel(value, card);
        shown->setObjectName(QStringLiteral("row_") + key);
        // At the end edge; the label's plain text would otherwise take the
        // direction of the amount it holds.
        shown->setAlignment((isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute | Qt::AlignVCenter);
        shown->setWordWrap(true);
        shown->setStyleSheet(
            QStringLiteral("font-weight: bold; background: transparent;%1")
                .arg(valueColor ? QStringLiteral(" color: %1;").arg(UsersLook::css(*valueColor)) : QString()));
        row->addWidget(shown, 1);
    }
    static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
}

QString SessionDetailsScreen::rowValue(const QString& key) const
{
    if (!content_) return {};
    const auto* label = content_->findChild<QLabel*>(QStringLiteral("row_") + key);
    return label ? label->text() : QString();
}

QFrame* SessionDetailsScreen::buildInfoCard()
{
    QFrame* card = buildCardContainer(L::in(this).sessionDetailsInfoTitle(), nullptr);
    addInfoRow(card, QStringLiteral("name"), L::in(this).sessionDetailsSessionName(), session_.name);
    addInfoRow(card, QStringLiteral("user"), L::in(this).sessionUserLabel(), session_.userName);
    const QString upper = session_.state.toUpper();
    QString badgeText = upper;
    UsersLook::Tone tone = UsersLook::Tone::blue;
    if (upper == QLatin1String("CLOSED")) {
        badgeText = L::in(this).closedStatus();
        tone = UsersLook::Tone::grey;
    } else if (upper == QLatin1String("OPENED") || upper == QLatin1String("IN_PROGRESS")) {
        tone = UsersLook::Tone::green;
    }
    QLabel* badge = UsersLook::chip(badgeText, tone, card);
    badge->setProperty("tone", static_cast<int>(tone));
    addInfoRow(card, QStringLiteral("status"), L::in(this).status(), QString(), std::nullopt, badge);
    addInfoRow(card, QStringLiteral("started"), L::in(this).sessionDetailsStarted(), detailsDateTime(session_.startAt));
    if (session_.stopAt) {
        addInfoRow(card, QStringLiteral("closed"), L::in(this).sessionDetailsClosed(),
                   detailsDateTime(*session_.stopAt));
    }
    if (session_.notes && !session_.notes->isEmpty())
        addInfoRow(card, QStringLiteral("notes"), L::in(this).notes(), *session_.notes);
    static_cast<QVBoxLayout*>(card->layout())->addStretch(1);
    return card;
}

QFrame* SessionDetailsScreen::buildStatisticsCard()
{
    const Json& s = *statistics_;
    QPushButton* action = nullptr;
    if (ShiftScreenHooks::sessionOrdersBoard()) {
        action = new QPushButton(L::in(this).viewRelatedOrders());
        action->setObjectName(QStringLiteral("viewOrdersButton"));
        UsersLook::tintTextButton(action, UsersLook::Tone::blue);
        connect(action, &QPushButton::clicked, this, &SessionDetailsScreen::viewRelatedOrders);
        viewOrders_ = action;
    }
    QFrame* card = buildCardContainer(L::in(this).sessionDetailsOrdersStats(), action);
    addInfoRow(card, QStringLiteral("total_orders"), L::in(this).sessionDetailsTotalOrders(),
               detailsCount(s, "total_orders"));
    addInfoRow(card, QStringLiteral("paid_orders"), L::in(this).sessionDetailsPaidOrders(),
               detailsCount(s, "paid_orders"));
    addInfoRow(card, QStringLiteral("draft_orders"), L::in(this).sessionDetailsDraftOrders(),
               detailsCount(s, "draft_orders"));
    if (detailsNumber(s, "refund_orders") > 0) {
        addInfoRow(card, QStringLiteral("refund_orders"), L::in(this).sessionDetailsRefunds(),
                   detailsCount(s, "refund_orders"));
        addInfoRow(card, QStringLiteral("refund_amount"), L::in(this).sessionDetailsRefundedAmount(),
                   money(detailsNumber(s, "refund_amount")));
        addInfoRow(card, QStringLiteral("gross_sales"), L::in(this).sessionDetailsGrossSales(),
                   money(detailsNumber(s, "gross_sales")));
    }
    addInfoRow(card, QStringLiteral("total_amount"), L::in(this).sessionDetailsTotalAmount(),
               money(detailsNumber(s, "total_amount")));
    static_cast<QVBoxLayout*>(card->layout())->addStretch(1);
    return card;
}

QFrame* SessionDetailsScreen::buildCashMovementCard()
{
    const Json& s = *statistics_;
    cashInOut_ = new QPushButton(L::in(this).cashInOut());
    cashInOut_->setObjectName(QStringLiteral("cashInOutButton"));
    UsersLook::tintTextButton(cashInOut_, UsersLook::Tone::blue);
    connect(cashInOut_, &QPushButton::clicked, this, &SessionDetailsScreen::showAddCashMovementDialog);
    QFrame* card = buildCardContainer(L::in(this).sessionDetailsCashMovement(), cashInOut_);
    const ShiftCashAnalysis analysis = analysis_.value_or(ShiftCashAnalysis{});
    addInfoRow(card, QStringLiteral("opening"), L::in(this).sessionOpeningBalanceLabel(),
               money(session_.cashRegisterBalanceStart));
    addInfoRow(card, QStringLiteral("total_cash"), L::in(this).sessionDetailsCashPayments(),
               money(detailsNumber(s, "total_cash")));
    addInfoRow(card, QStringLiteral("total_card"), L::in(this).sessionDetailsCardPayments(),
               money(detailsNumber(s, "total_card")));
    addInfoRow(card, QStringLiteral("total_bank"), L::in(this).sessionDetailsBankPayments(),
               money(detailsNumber(s, "total_bank")));
    addInfoRow(card, QStringLiteral("total_customer_account"), L::in(this).paymentMethodsCustomerAccount(),
               money(detailsNumber(s, "total_customer_account")));
    addInfoRow(card, QStringLiteral("total_other"), L::in(this).commonOther(), money(detailsNumber(s, "total_other")));
    addInfoRow(card, QStringLiteral("total_cash_in"), L::in(this).cashInAction(),
               money(detailsNumber(s, "total_cash_in")), UsersLook::tone(UsersLook::kGreen));
    addInfoRow(card, QStringLiteral("total_cash_out"), L::in(this).cashOutAction(),
               money(detailsNumber(s, "total_cash_out")), UsersLook::tone(UsersLook::kRed));
    if (analysis.counted) {
        addInfoRow(card, QStringLiteral("difference"), L::in(this).sessionDetailsDifference(),
                   money(analysis.difference.toReal()),
                   UsersLook::tone(analysis.difference.units() < 0 ? UsersLook::kRed : UsersLook::kGreen));
        addInfoRow(card, QStringLiteral("closing"), L::in(this).sessionDetailsClosingBalance(),
                   money(analysis.closingCash.toReal()));
    }
    static_cast<QVBoxLayout*>(card->layout())->addStretch(1);
    return card;
}

void SessionDetailsScreen::viewRelatedOrders()
{
    const ShiftScreenHooks::OrdersBoard& board = ShiftScreenHooks::sessionOrdersBoard();
    Navigator* navigator = Navigator::of(this);
    if (!board || !navigator || !session_.id) return;
    if (QWidget* page = board(session_.id)) navigator->push(page);
}

void SessionDetailsScreen::showAddCashMovementDialog()
{
    UserService& users = services_.users;
    const bool expense = users.hasAccess(QString::fromLatin1(CashMovementDialog::kExpenseRight));
    const bool cashIn = users.hasAccess(QString::fromLatin1(CashMovementDialog::kCashInRight));
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool arabic = texts->locale().language() == QLocale::Arabic;
    if (!expense && !cashIn) {
        SnackBar::showColored(this, L::inArabic(arabic).sessionDetailsYouAreNotAllowedToRecord(), kDetailsOrange);
        return;
    }
    if (session_.state == QLatin1String("closed")) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cashMovementChoices"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    choices_ = menu;
    if (expense) {
        QAction* a = menu->addAction(UsersLook::icon(QStringLiteral("receipt"), 18, UsersLook::kRed),
                                     L::inArabic(arabic).recordExpenseAction());
        a->setObjectName(QStringLiteral("expense"));
        connect(a, &QAction::triggered, this, [this] { openMovementDialog(QStringLiteral("expense")); });
        QAction* out = menu->addAction(UsersLook::icon(QStringLiteral("outbox"), 18, kDetailsOrange),
                                       L::inArabic(arabic).cashMovementCashOut());
        out->setObjectName(QStringLiteral("cash_out"));
        out->setToolTip(L::inArabic(arabic).sessionDetailsASafeDropOrOtherNon());
        out->setStatusTip(out->toolTip());
        connect(out, &QAction::triggered, this, [this] { openMovementDialog(QStringLiteral("cash_out")); });
    }
    if (cashIn) {
        QAction* in = menu->addAction(UsersLook::icon(QStringLiteral("move_to_inbox"), 18, UsersLook::kGreen),
                                      L::inArabic(arabic).cashMovementCashIn());
        in->setObjectName(QStringLiteral("cash_in"));
        connect(in, &QAction::triggered, this, [this] { openMovementDialog(QStringLiteral("cash_in")); });
    }
    menu->setToolTipsVisible(true);
    QWidget* anchor = cashInOut_ ? static_cast<QWidget*>(cashInOut_) : this;
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void SessionDetailsScreen::openMovementDialog(const QString& kind)
{
    CashMovementDialog* dialog = CashMovementDialog::showCashMovementDialog(this, kind, services_.cash);
    Q_EMIT movementDialogShown(dialog);
    if (!dialog) return;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        const std::optional<CashMovement> movement = dialog->movement();
        if (!movement) return;
        const AppLocalizations* texts = &AppLocalizations::in(this);
        const bool arabic = texts->locale().language() == QLocale::Arabic;
        SnackBar::showColored(this,
                              (L::inArabic(arabic).sessionDetailsRecorded()) + movement->reference.value_or(QString()),
                              UsersLook::kGreen);
        loadStatistics();
    });
}

void SessionDetailsScreen::continueSession()
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(kSellingScreen));
    if (!build) {
        SnackBar::showColored(this, QString::fromLatin1(kSellingNotInBuild), kDetailsOrange);
        return;
    }
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    if (QWidget* selling = build()) navigator->replaceTop(selling);
}

void SessionDetailsScreen::closeSession()
{
    if (busy_ || !session_.id) return;
    if (!services_.users.hasAccess(QString::fromLatin1(kCloseRight))) {
        SnackBar::showMessage(this, L::in(this).shiftNoRightToClose());
        Q_EMIT closeFinished();
        return;
    }
    busy_ = true;
    PosOrderService& orders = services_.orders;
    PosSessionService& sessions = services_.sessions;
    const PosSession session = session_;
    struct Guard {
        std::optional<PosOrderService::UnreadableOrder> unreadable;
        int pending = 0;
        Money expected;
        std::vector<PosOrder> parked;
    };
    AsyncRun::run(
        this,
        [&orders, &sessions, session] {
            Guard guard;
            guard.unreadable = orders.firstUnreadableOrder(*session.id);
            if (guard.unreadable) return guard;
            guard.pending = static_cast<int>(orders.getPendingDeliveryOrders(*session.id).size());
            if (guard.pending == 0) {
                guard.expected = sessions.cash().totalsFor(session).expectedCash();
                guard.parked = orders.getParkedDrafts(*session.id);
            }
            return guard;
        },
        [this](const Guard& guard) {
            if (guard.unreadable) {
                auto* refusal = new UnreadableOrderDialog(*guard.unreadable, services_.frame, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                unreadable_ = refusal;
                connect(refusal, &QDialog::finished, this, &SessionDetailsScreen::endClose);
                refusal->open();
                return;
            }
            if (guard.pending > 0) {
                auto* refusal = new PendingDeliveryDialog(guard.pending, *session_.id, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                refusal_ = refusal;
                connect(refusal, &QDialog::finished, this, &SessionDetailsScreen::endClose);
                refusal->open();
                return;
            }
            const Money expected = guard.expected;
            parkedDialog_ = ParkedDraftsDialog::ask(
                this, guard.parked, services_.currency,
                [this, expected](ParkedDrafts choice) {
                    parked_ = choice;
                    askForCount(expected);
                },
                [this] { endClose(); });
        },
        // A failure before the dialog ends the close with nothing changed.
        [this](const QString&) { endClose(); });
}

void SessionDetailsScreen::askForCount(Money expectedCash)
{
    auto* dialog = new SessionCountDialog(session_, services_.currency, expectedCash, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    closeDialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        const std::optional<SessionCountDialog::Result> result = dialog->result();
        if (!result) {
            endClose();
            return;
        }
        runClose(result->cashBalance, result->notes);
    });
    dialog->open();
}

void SessionDetailsScreen::runClose(double counted, const std::optional<QString>& notes)
{
    progress_ = new BusyDialog(this, L::in(this).creatingAutomaticBackup());
    progress_->open();
    PosSessionService& sessions = services_.sessions;
    BackupService& backups = services_.backups;
    const long long id = *session_.id;
    AsyncRun::run(
        this,
        [&sessions, &backups, id, counted, notes, parked = parked_] {
            return ShiftCloseWithBackup::run(sessions, backups, id, counted, notes, parked);
        },
        [this](const ShiftCloseWithBackup::Outcome& outcome) {
            if (progress_) progress_->finish();
            if (!outcome.closed()) {
                SnackBar::showMessage(this, ShiftCloseMessages::closeFailed(this, outcome.closeError));
                endClose();
                return;
            }
            // Back to the shift list, which reloads; the messages show there.
            Navigator* navigator = Navigator::of(this);
            QWidget* host = navigator ? static_cast<QWidget*>(navigator) : window();
            ShiftCloseMessages::showClosed(host, this, outcome);
            busy_ = false;
            Q_EMIT closeFinished();
            if (navigator) navigator->pop();
        });
}

void SessionDetailsScreen::endClose()
{
    busy_ = false;
    Q_EMIT closeFinished();
}

void SessionDetailsScreen::printSalesReport()
{
    if (reporting_) return;
    if (!statistics_) {
        reporting_ = true;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(this, &SessionDetailsScreen::loaded, this, [this, connection] {
            disconnect(*connection);
            reporting_ = false;
            if (!statistics_) {
                SnackBar::showColored(this, L::in(this).sessionReportWithoutFigures(), UsersLook::kRed);
                Q_EMIT reportFinished();
                return;
            }
            runReport(true);
        });
        loadStatistics();
        return;
    }
    runReport(true);
}

void SessionDetailsScreen::printLiquidityReport()
{
    if (reporting_) return;
    runReport(false);
}

void SessionDetailsScreen::runReport(bool sales)
{
    reporting_ = true;
    const QString name = sales ? L::in(this).salesReport() : L::in(this).liquidityReport();
    SnackBar::showMessage(this, name + QStringLiteral("..."));
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString language =
        texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    ShiftFigures& figures = services_.sessions.figures();
    SettingsService& settings = services_.settings;
    LocalPrinterService& printer = services_.printer;
    const Json shift = session_.toJson();
    const long long id = session_.id.value_or(0);
    const Json statistics = statistics_.value_or(Json::object());
    const ShiftCashAnalysis analysis = analysis_.value_or(ShiftCashAnalysis{});
    const ShiftScreenHooks::SalesReportMaker salesMaker = ShiftScreenHooks::salesReportMaker();
    const ShiftScreenHooks::LiquidityReportMaker liquidityMaker = ShiftScreenHooks::liquidityReportMaker();
    const bool a4 = ShiftScreenHooks::hasA4Reports();
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [=, &figures, &settings, &printer] {
            Report report;
            report.receipt = settings.getPrinterType() == QLatin1String("receipt");
            if (!report.receipt && !a4) {
                report.unavailable = true;
                return report;
            }
            if (sales) {
                const std::vector<Json> products = figures.getSessionProductBreakdown(id);
                if (report.receipt) {
                    report.printed = printer.printSessionSalesReport(
                        products, shift, statistics, analysis.closingCash.toReal(), analysis.difference.toReal(),
                        analysis.openingCash.toReal(), language);
                } else {
                    report.file = salesMaker({language, products, shift, statistics, analysis.closingCash.toReal(),
                                              analysis.difference.toReal(), analysis.openingCash.toReal()});
                }
                return report;
            }
            const Json liquidity = figures.getSessionLiquidity(id);
            if (report.receipt) {
                report.printed = printer.printSessionLiquidityReport(liquidity, shift, language);
            } else {
                report.file = liquidityMaker({language, liquidity, shift});
            }
            return report;
        },
        [this, sales](const Report& report) { finishReport(sales, report); },
        [this](const QString& message) {
            reporting_ = false;
            SnackBar::showColored(this, L::in(this).sessionReportError(message), UsersLook::kRed);
            Q_EMIT reportFinished();
        });
}

void SessionDetailsScreen::finishReport(bool sales, const Report& report)
{
    reporting_ = false;
    const QString name = sales ? L::in(this).salesReport() : L::in(this).liquidityReport();
    if (report.unavailable) {
        SnackBar::showColored(this, QString::fromLatin1(ShiftScreenHooks::kA4NotInThisBuild), kDetailsOrange);
    } else if (report.receipt) {
        if (sales) {
            SnackBar::showColored(
                this,
                report.printed ? L::in(this).sessionSalesReportPrinted() : L::in(this).sessionSalesReportNotPrinted(),
                report.printed ? UsersLook::kGreen : UsersLook::kRed);
        } else {
            SnackBar::showColored(
                this,
                report.printed ? L::in(this).sessionReportPrinted(name) : L::in(this).sessionReportNotPrinted(name),
                report.printed ? UsersLook::kGreen : UsersLook::kRed);
        }
    } else if (const ShiftScreenHooks::ShareOpener& share = ShiftScreenHooks::shareOpener()) {
        share(this, report.file, name + QLatin1Char(' ') + session_.name);
    }
    Q_EMIT reportFinished();
}
