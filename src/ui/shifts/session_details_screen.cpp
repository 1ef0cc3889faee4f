/*
 * Shows one shift as cards of its information, its orders and its cash, and starts the work that
 * can be done on it: reports, cash movements, going on selling, and the close. A load takes the
 * figures into the shared state, after which the cards are thrown away and built anew from it.
 * Longer work is handed to AsyncRun with copies of the shift's data, and its callbacks bring the
 * result back to the state and the screen. The close is a chain of steps, from check to parked
 * drafts to count to close with backup, bracketed by beginClose() and endClose() on the state.
 * Reports are bracketed in the same way, and signals tell when a load, a close or a report has
 * ended.
 */
#include "ui/shifts/session_details_screen.h"

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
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
#include "ui/widgets/plain_label.h"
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

// The values are page indexes of the stacked widget, so they must follow the order in which
// build() adds the pages: the loading page first, the scroll area second.
enum DetailsPage { detailsLoading = 0, detailsCards = 1 };

// The comparison is strict: cards 900 wide are still stacked, from 901 on they stand side by side.
constexpr int kSideBySideWidth = 900;
constexpr int kCardGap = 16;
// The key continueSession() looks up among the menu's screen builders; it must match the key the
// selling screen is registered under there.
constexpr const char* kDetailsSellingScreen = "VaxelPOSScreen";

const QColor kDetailsOrange(0xFFF57C00);
const char* const kSellingNotInBuild = "The selling screen is not part of this build";

// The width the cards have: the pages' inside, for the cards are placed while
// the loading page still stands, and a page that is not shown is not laid out.
int cardsWidth(const QStackedWidget* pages, const QScrollArea* scroll)
{
    // The frame is taken off on both sides: 920 inside the pages with a frame of 1 leaves 918 for
    // the cards. placeCards() and resizeEvent() both measure through here, so they agree on when
    // the arrangement changes.
    return pages->contentsRect().width() - 2 * scroll->frameWidth();
}

QString detailsDateTime(const QDateTime& t) { return Time::localDayTime(t); }

// A card of its title, an action at its end and a rule; its rows follow.
QFrame* cardContainer(const QString& title, QWidget* trailingAction, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* heading = PlainLabel::make(title, card);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; background: transparent;"));
    head->addWidget(heading, 1);
    if (trailingAction) {
        // The title buttons are made without a parent. From here the card owns them, so they go
        // with it when a rebuild replaces the content.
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

// The rows of a card: a label, and its value (or badge) at the end edge of
// the screen's direction.
struct CardRows {
    // Must come from cardContainer(): add() and the card builders cast its layout to the
    // QVBoxLayout set there.
    QFrame* card;
    bool rightToLeft;

    // A badge takes the place of the value, in which case value and valueColor are ignored. The
    // key becomes part of the object name of whatever stands at the end of the row, and must be
    // unique among all the cards, since rowValue() searches the whole content for it.
    void add(const QString& key, const QString& label, const QString& value,
             std::optional<QColor> valueColor = std::nullopt, QWidget* badge = nullptr) const;
};

void CardRows::add(const QString& key, const QString& label, const QString& value, std::optional<QColor> valueColor,
                   QWidget* badge) const
{
    auto* row = new QHBoxLayout;
    auto* name = PlainLabel::make(label, card);
    name->setProperty("role", QStringLiteral("secondary"));
    name->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(name, 1);
    if (badge) {
        badge->setObjectName(QStringLiteral("row_") + key);
        row->addWidget(badge);
    } else {
        auto* shown = PlainLabel::make(value, card);
        shown->setObjectName(QStringLiteral("row_") + key);
        // At the end edge; the label's plain text would otherwise take the
        // direction of the amount it holds.
        shown->setAlignment((rightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute | Qt::AlignVCenter);
        shown->setWordWrap(true);
        shown->setStyleSheet(
            QStringLiteral("font-weight: bold; background: transparent;%1")
                .arg(valueColor ? QStringLiteral(" color: %1;").arg(UsersLook::css(*valueColor)) : QString()));
        // Label and value have the same stretch and share the row's width, so a long value such as
        // the notes wraps within its part. A badge gets no stretch and keeps its own width.
        row->addWidget(shown, 1);
    }
    // Appended below the title, the rule and the rows added before, so the order of the add()
    // calls is the order on the card.
    static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
}

// The cards of one shift, built into content: its information, the figures
// of its orders and its cash, each with the action given at its title's end.
struct DetailsCards {
    // References, not copies: the struct is meant to live for one rebuild, inside rebuildCards(),
    // and the cards keep only the finished texts.
    const SessionDetailsState& state;
    const CurrencyFormat& currency;
    const AppLocalizations& texts;
    QWidget* content;
    bool rightToLeft;

    QFrame* info() const;
    // The action may be null, as it is when no orders board is set; the title then stands alone.
    QFrame* orders(QPushButton* action) const;
    QFrame* cash(QPushButton* action) const;
};

QFrame* DetailsCards::info() const
{
    const PosSession& shift = state.session();
    QFrame* card = cardContainer(texts.sessionDetailsInfoTitle(), nullptr, content);
    const CardRows rows{card, rightToLeft};
    rows.add(QStringLiteral("name"), texts.sessionDetailsSessionName(), shift.name);
    rows.add(QStringLiteral("user"), texts.sessionUserLabel(), shift.userName);
    QString badgeText = state.statusText();
    // Blue with the state's own text is the starting point for any status not named below. A
    // closed shift replaces both text and tone, a running one just the tone.
    UsersLook::Tone tone = UsersLook::Tone::blue;
    if (state.status() == SessionDetailsState::Status::closed) {
        badgeText = texts.closedStatus();
        tone = UsersLook::Tone::grey;
    } else if (state.status() == SessionDetailsState::Status::running) {
        tone = UsersLook::Tone::green;
    }
    QLabel* badge = UsersLook::chip(badgeText, tone, card);
    badge->setProperty("tone", static_cast<int>(tone));
    rows.add(QStringLiteral("status"), texts.status(), QString(), std::nullopt, badge);
    rows.add(QStringLiteral("started"), texts.sessionDetailsStarted(), detailsDateTime(shift.startAt));
    // The closing time and the notes get a row just when there is something to show; without them
    // the row is left out rather than shown blank, and rowValue() gives an empty text for its key.
    if (shift.stopAt) rows.add(QStringLiteral("closed"), texts.sessionDetailsClosed(), detailsDateTime(*shift.stopAt));
    if (shift.notes && !shift.notes->isEmpty()) rows.add(QStringLiteral("notes"), texts.notes(), *shift.notes);
    // Takes up spare height below the rows, so that they stay together under the rule when the
    // card is made taller than they need.
    static_cast<QVBoxLayout*>(card->layout())->addStretch(1);
    return card;
}

QFrame* DetailsCards::orders(QPushButton* action) const
{
    QFrame* card = cardContainer(texts.sessionDetailsOrdersStats(), action, content);
    const CardRows rows{card, rightToLeft};
    // The key serves twice, as the row's object name and as the name of the figure asked of the
    // state, so "paid_orders" is both read from the statistics and found as "row_paid_orders".
    // Changing a key changes both.
    const auto count = [&](const char* key, const QString& label) {
        rows.add(QString::fromLatin1(key), label, state.count(key));
    };
    const auto amount = [&](const char* key, const QString& label) {
        rows.add(QString::fromLatin1(key), label, currency.format(state.amount(key)));
    };
    count("total_orders", texts.sessionDetailsTotalOrders());
    count("paid_orders", texts.sessionDetailsPaidOrders());
    count("draft_orders", texts.sessionDetailsDraftOrders());
    // Three rows that belong together: the number of refunds, their amount and the sales before
    // them. They stand above the total, and are left out as a group.
    if (state.showsRefunds()) {
        count("refund_orders", texts.sessionDetailsRefunds());
        amount("refund_amount", texts.sessionDetailsRefundedAmount());
        amount("gross_sales", texts.sessionDetailsGrossSales());
    }
    amount("total_amount", texts.sessionDetailsTotalAmount());
    static_cast<QVBoxLayout*>(card->layout())->addStretch(1);
    return card;
}

QFrame* DetailsCards::cash(QPushButton* action) const
{
    const PosSession& shift = state.session();
    QFrame* card = cardContainer(texts.sessionDetailsCashMovement(), action, content);
    const CardRows rows{card, rightToLeft};
    const auto amount = [&](const char* key, const QString& label, std::optional<QColor> color = std::nullopt) {
        rows.add(QString::fromLatin1(key), label, currency.format(state.amount(key)), color);
    };
    // The opening balance comes from the shift itself, not from the loaded statistics as the
    // amounts below do.
    rows.add(QStringLiteral("opening"), texts.sessionOpeningBalanceLabel(),
             currency.format(shift.cashRegisterBalanceStart));
    amount("total_cash", texts.sessionDetailsCashPayments());
    amount("total_card", texts.sessionDetailsCardPayments());
    amount("total_bank", texts.sessionDetailsBankPayments());
    amount("total_customer_account", texts.paymentMethodsCustomerAccount());
    amount("total_other", texts.commonOther());
    amount("total_cash_in", texts.cashInAction(), UsersLook::tone(UsersLook::kGreen));
    amount("total_cash_out", texts.cashOutAction(), UsersLook::tone(UsersLook::kRed));
    // Difference and closing cash come from one analysis, so the two rows fit each other. A
    // difference below zero is red; zero counts as good and is green, like a surplus.
    if (state.showsCountedCash()) {
        const ShiftCashAnalysis analysis = state.cash();
        rows.add(QStringLiteral("difference"), texts.sessionDetailsDifference(),
                 currency.format(analysis.difference.toReal()),
                 UsersLook::tone(analysis.difference.units() < 0 ? UsersLook::kRed : UsersLook::kGreen));
        rows.add(QStringLiteral("closing"), texts.sessionDetailsClosingBalance(),
                 currency.format(analysis.closingCash.toReal()));
    }
    static_cast<QVBoxLayout*>(card->layout())->addStretch(1);
    return card;
}

// What one report did, on the print queue.
struct ReportOutcome {
    // Which fields count depends on the others: unavailable overrides the rest, printed has a
    // meaning just with receipt, and file is filled for an A4 report alone.
    bool receipt = false;
    bool printed = false;
    bool unavailable = false;
    QString file;
};

// Says how a report ended: printed or not on the receipt printer, handed to
// the share sheet as A4, or not part of this build.
void showReportOutcome(QWidget* screen, bool sales, const ReportOutcome& report, const QString& shiftName)
{
    const QString name = sales ? L::in(screen).salesReport() : L::in(screen).liquidityReport();
    // Unavailable is asked first, because such a report also has receipt false and would otherwise
    // be taken for an A4 file with an empty path.
    if (report.unavailable) {
        SnackBar::showColored(screen, QString::fromLatin1(ShiftScreenHooks::kA4NotInThisBuild), kDetailsOrange);
    } else if (report.receipt) {
        if (sales) {
            SnackBar::showColored(screen,
                                  report.printed ? L::in(screen).sessionSalesReportPrinted()
                                                 : L::in(screen).sessionSalesReportNotPrinted(),
                                  report.printed ? UsersLook::kGreen : UsersLook::kRed);
        } else {
            SnackBar::showColored(
                screen,
                report.printed ? L::in(screen).sessionReportPrinted(name) : L::in(screen).sessionReportNotPrinted(name),
                report.printed ? UsersLook::kGreen : UsersLook::kRed);
        }
    } else if (const ShiftScreenHooks::ShareOpener& share = ShiftScreenHooks::shareOpener()) {
        share(screen, report.file, name + QLatin1Char(' ') + shiftName);
    }
}

}  // namespace

// build() has to come before loadStatistics(), which switches the pages and may fill the scroll
// area at once. build() in turn reads the state, so the shift is moved into it first.
SessionDetailsScreen::SessionDetailsScreen(PosSession session, ShiftScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      state_(std::move(session))
{
    UsersLook::followTheme(this, QStringLiteral("sessionDetailsScreen"));
    build();
    loadStatistics();
}

// Makes the parts that outlast a reload: the bar and the two pages. The buttons to continue and to
// close are made just for a shift that is open at this moment; a reload of the figures does not
// add or remove them.
void SessionDetailsScreen::build()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    back_ = UsersLook::backButton(this, iconColor);
    auto* title = PlainLabel::make(L::in(this).sessionDetailsTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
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
    bar->addWidget(title);
    bar->addStretch(1);
    bar->addWidget(liquidity_);
    bar->addWidget(sales_);
    if (state_.isOpen()) {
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
    // The cards hold finished texts and alignments, so a new language or direction means building
    // them again. During a load this can wait, since the end of the load rebuilds them anyway.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) && !isLoading())
        rebuildCards();
    QWidget::changeEvent(event);
}

void SessionDetailsScreen::loadStatistics()
{
    pages_->setCurrentIndex(detailsLoading);
    // The number goes along with the reading and back into apply() or fail(), so the state can
    // tell a late answer of an earlier load from the current one. The cards are rebuilt and
    // loaded() is sent just when the state accepts the answer.
    const int generation = state_.beginLoad();
    const auto show = [this] {
        rebuildCards();
        Q_EMIT loaded();
    };
    // After beginLoad() the state may have nothing to wait for. The cards are then shown and
    // loaded() is sent before this method returns, so whoever waits for the signal must connect
    // before calling.
    if (!isLoading()) {
        show();
        return;
    }
    PosSessionService& sessions = services_.sessions;
    // A copy for the work, which thus reads neither the screen nor its state while both go on
    // being used.
    const PosSession shift = state_.session();
    AsyncRun::run(
        this, [&sessions, shift] { return SessionDetailsState::read(sessions, shift); },
        [this, generation, show](const SessionDetailsState::Reading& reading) {
            if (state_.apply(generation, reading)) show();
        },
        // The figures stay as they were; nothing is shown.
        [this, generation, show](const QString&) {
            if (state_.fail(generation)) show();
        });
}

void SessionDetailsScreen::rebuildCards()
{
    // These point into the old content, which the scroll area deletes when setWidget() below puts
    // the new one in. Without figures the buttons are not made again, so they must be null by
    // then.
    cashInOut_ = nullptr;
    viewOrders_ = nullptr;
    cards_.clear();
    auto* content = new QWidget;
    grid_ = new QGridLayout(content);
    grid_->setContentsMargins(0, 4, 0, 16);
    grid_->setSpacing(kCardGap);
    const DetailsCards build{state_, services_.currency, L::in(this), content, isRightToLeft()};
    cards_ << build.info();
    // Without statistics, as after a failed first load, the information card stands alone, and so
    // there is no button for cash movements either.
    if (statistics()) {
        if (ShiftScreenHooks::sessionOrdersBoard()) {
            viewOrders_ = new QPushButton(L::in(this).viewRelatedOrders());
            viewOrders_->setObjectName(QStringLiteral("viewOrdersButton"));
            UsersLook::tintTextButton(viewOrders_, UsersLook::Tone::blue);
            connect(viewOrders_, &QPushButton::clicked, this, &SessionDetailsScreen::viewRelatedOrders);
        }
        cards_ << build.orders(viewOrders_);
        cashInOut_ = new QPushButton(L::in(this).cashInOut());
        cashInOut_->setObjectName(QStringLiteral("cashInOutButton"));
        UsersLook::tintTextButton(cashInOut_, UsersLook::Tone::blue);
        connect(cashInOut_, &QPushButton::clicked, this, &SessionDetailsScreen::showAddCashMovementDialog);
        cards_ << build.cash(cashInOut_);
    }
    // Goes by the order of the list: information, orders, cash become columns 0, 1, 2 or rows 0,
    // 1, 2.
    placeCards();
    // The pass made in build() did not reach these widgets, which are new with each rebuild.
    LeadingAlignment::apply(content);
    // Shown first, so that the scroll area takes the cards at its real size
    // (set into a hidden one, it keeps a scroll bar it does not need).
    pages_->setCurrentIndex(detailsCards);
    scroll_->setWidget(content);
}

void SessionDetailsScreen::placeCards()
{
    // There is no grid until the first rebuildCards(), yet a resize can come while the first load
    // is still running.
    if (!grid_) return;
    const bool side = cardsWidth(pages_, scroll_) > kSideBySideWidth;
    sideBySide_ = side;
    // Each card leaves its old cell before it gets a new one, or it would stand in the grid twice.
    // It stays a child of the content meanwhile; on the first placing there is nothing to remove.
    for (QFrame* card : cards_) grid_->removeWidget(card);
    for (int i = 0; i < cards_.size(); ++i) {
        if (side) {
            grid_->addWidget(cards_[i], 0, i, Qt::AlignTop);
        } else {
            grid_->addWidget(cards_[i], i, 0);
        }
    }
    // Three is the most cards there can be. Columns without a card go back to 0, so the
    // information card standing alone takes the whole width instead of a third of it.
    for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, side && c < cards_.size() ? 1 : 0);
    grid_->setRowStretch(side ? 1 : static_cast<int>(cards_.size()), 1);
}

void SessionDetailsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool side = cardsWidth(pages_, scroll_) > kSideBySideWidth;
    // The cards are moved just when the width crosses the limit: from 880 to 920 they are placed
    // anew, from 920 to 1000 the grid stretches them by itself.
    if (side != sideBySide_) placeCards();
}

// Reads the text as shown, including the status badge, which is a label too. The result is empty
// both before the first cards and for a row that was left out, so it cannot tell the two apart.
QString SessionDetailsScreen::rowValue(const QString& key) const
{
    const QWidget* content = scroll_->widget();
    if (!content) return {};
    const auto* label = content->findChild<QLabel*>(QStringLiteral("row_") + key);
    return label ? label->text() : QString();
}

void SessionDetailsScreen::viewRelatedOrders()
{
    const ShiftScreenHooks::OrdersBoard& board = ShiftScreenHooks::sessionOrdersBoard();
    Navigator* navigator = Navigator::of(this);
    const std::optional<long long> id = session().id;
    // The hook, the navigator and the shift's id can each be missing; any of them ends the call
    // silently before a page is made.
    if (!board || !navigator || !id) return;
    if (QWidget* page = board(id)) navigator->push(page);
}

void SessionDetailsScreen::showAddCashMovementDialog()
{
    UserService& users = services_.users;
    // Two rights cover three kinds of movement: the expense right offers both the expense and the
    // cash out, the cash-in right offers the cash in. The menu below holds just what the user's
    // rights allow.
    const bool expense = users.hasAccess(QString::fromLatin1(CashMovementDialog::kExpenseRight));
    const bool cashIn = users.hasAccess(QString::fromLatin1(CashMovementDialog::kCashInRight));
    const AppLocalizations* texts = &AppLocalizations::in(this);
    if (!expense && !cashIn) {
        SnackBar::showColored(this, texts->sessionDetailsYouAreNotAllowedToRecord(), kDetailsOrange);
        return;
    }
    // Comes after the check of the rights, so a user with neither right gets the message whatever
    // the shift's state; a shift that takes no movements ends the call without one.
    if (!state_.takesMovements()) return;
    // The dialog of the kind chosen; a recorded movement reads the figures again.
    const auto open = [this](const QString& kind) {
        CashMovementDialog* dialog = CashMovementDialog::showCashMovementDialog(this, kind, services_.cash);
        // Sent before the null check, so receivers must be ready for a null dialog.
        Q_EMIT movementDialogShown(dialog);
        if (!dialog) return;
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            const std::optional<CashMovement> movement = dialog->movement();
            // A dialog closed without recording has no movement: no message, and the figures are
            // not read again.
            if (!movement) return;
            SnackBar::showColored(this, L::in(this).sessionDetailsRecorded() + movement->reference.value_or(QString()),
                                  UsersLook::kGreen);
            loadStatistics();
        });
    };
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cashMovementChoices"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (expense) {
        QAction* a = menu->addAction(UsersLook::icon(QStringLiteral("receipt"), 18, UsersLook::kRed),
                                     texts->recordExpenseAction());
        a->setObjectName(QStringLiteral("expense"));
        // popup() returns at once and the choice is made after this method has ended, so each
        // action keeps its own copy of open.
        connect(a, &QAction::triggered, this, [open] { open(QStringLiteral("expense")); });
        QAction* out = menu->addAction(UsersLook::icon(QStringLiteral("outbox"), 18, kDetailsOrange),
                                       texts->cashMovementCashOut());
        out->setObjectName(QStringLiteral("cash_out"));
        out->setToolTip(texts->sessionDetailsASafeDropOrOtherNon());
        out->setStatusTip(out->toolTip());
        connect(out, &QAction::triggered, this, [open] { open(QStringLiteral("cash_out")); });
    }
    if (cashIn) {
        QAction* in = menu->addAction(UsersLook::icon(QStringLiteral("move_to_inbox"), 18, UsersLook::kGreen),
                                      texts->cashMovementCashIn());
        in->setObjectName(QStringLiteral("cash_in"));
        connect(in, &QAction::triggered, this, [open] { open(QStringLiteral("cash_in")); });
    }
    // QMenu does not show the tool tips of its actions unless told to; the cash out has one that
    // explains it.
    menu->setToolTipsVisible(true);
    QWidget* anchor = cashInOut_ ? static_cast<QWidget*>(cashInOut_) : this;
    // The menu opens at the lower left corner of the button: for one 30 high, at its point (0,
    // 30). Without the button the screen itself is the anchor.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void SessionDetailsScreen::continueSession()
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(kDetailsSellingScreen));
    if (!build) {
        SnackBar::showColored(this, QString::fromLatin1(kSellingNotInBuild), kDetailsOrange);
        return;
    }
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // Takes the place of this screen, where viewRelatedOrders() pushes its page on top. The
    // navigator is checked first, so no selling screen is built without a place to put it.
    if (QWidget* selling = build()) navigator->replaceTop(selling);
}

void SessionDetailsScreen::closeSession()
{
    // Keeps a second click from starting another close while one is under way. This is the one way
    // out that does not send closeFinished().
    if (!state_.mayBeginClose()) return;
    if (!SessionDetailsState::mayClose(services_.users)) {
        SnackBar::showMessage(this, L::in(this).shiftNoRightToClose());
        // beginClose() has not been called yet, so there is nothing to end in the state and the
        // signal is sent directly.
        Q_EMIT closeFinished();
        return;
    }
    state_.beginClose();
    PosOrderService& orders = services_.orders;
    PosSessionService& sessions = services_.sessions;
    const PosSession shift = state_.session();
    AsyncRun::run(
        this, [&orders, &sessions, shift] { return SessionDetailsState::checkClose(orders, sessions, shift); },
        [this](const SessionDetailsState::CloseCheck& guard) {
            // An unreadable order is reported before pending deliveries, and either one stops the
            // close. The close stays begun while the dialog is open; its finished signal leads to
            // endClose().
            if (guard.unreadable) {
                auto* refusal = new UnreadableOrderDialog(*guard.unreadable, services_.frame, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                unreadable_ = refusal;
                connect(refusal, &QDialog::finished, this, &SessionDetailsScreen::endClose);
                refusal->open();
                return;
            }
            if (guard.pending > 0) {
                auto* refusal = new PendingDeliveryDialog(guard.pending, *session().id, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                refusal_ = refusal;
                connect(refusal, &QDialog::finished, this, &SessionDetailsScreen::endClose);
                refusal->open();
                return;
            }
            // Copied out of the check's result, which is a reference for the length of this
            // callback, while the dialog's answer may come later.
            const Money expected = guard.expected;
            parkedDialog_ = ParkedDraftsDialog::ask(
                this, guard.parked, services_.currency,
                [this, expected](ParkedDrafts choice) {
                    // Stored before the count is asked for, because runClose() takes the choice
                    // from the state and not as an argument.
                    state_.chooseParked(choice);
                    askForCount(expected);
                },
                [this] { endClose(); });
        },
        // A failure before the dialog ends the close with nothing changed.
        [this](const QString&) { endClose(); });
}

void SessionDetailsScreen::askForCount(Money expectedCash)
{
    // Given the expected cash, the dialog opens in its form for the details, with that amount
    // filled in and read-only until an adjustment is asked for.
    auto* dialog = new SessionCountDialog(session(), services_.currency, expectedCash, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    closeDialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // This result() hides the one of QDialog: it gives the count or nothing, not the dialog's
        // accept code. The copy is taken while the dialog still exists, as it deletes itself on
        // closing.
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
    // The shift must have an id by now; there is no fallback as in runReport().
    const long long id = *session().id;
    AsyncRun::run(
        this,
        [&sessions, &backups, id, counted, notes, parked = state_.parked()] {
            return ShiftCloseWithBackup::run(sessions, backups, id, counted, notes, parked);
        },
        [this](const ShiftCloseWithBackup::Outcome& outcome) {
            if (progress_) progress_->finish();
            // A failed close arrives as an outcome like a successful one. The screen stays open,
            // and endClose() lets the user try again.
            if (!outcome.closed()) {
                SnackBar::showMessage(this, ShiftCloseMessages::closeFailed(this, outcome.closeError));
                endClose();
                return;
            }
            // Back to the shift list, which reloads; the messages show there.
            Navigator* navigator = Navigator::of(this);
            // The messages need a host that outlasts this screen, which is about to be popped: the
            // navigator, or the window when there is none.
            QWidget* host = navigator ? static_cast<QWidget*>(navigator) : window();
            ShiftCloseMessages::showClosed(host, this, outcome);
            state_.endClose();
            Q_EMIT closeFinished();
            // Comes last, because it takes this screen away; the state is ended and the signal
            // sent while the screen still stands.
            if (navigator) navigator->pop();
        });
}

// The shared end of a close that was refused, cancelled or failed. The successful close in
// runClose() does the same two steps itself, before it leaves the screen.
void SessionDetailsScreen::endClose()
{
    state_.endClose();
    Q_EMIT closeFinished();
}

void SessionDetailsScreen::printSalesReport()
{
    if (state_.isReporting()) return;
    if (!statistics()) {
        // Marks the report as begun while the figures are still loading, so another click on
        // either report button is turned away.
        state_.beginReport();
        // Makes the connection good for one signal: the handler needs its own handle to
        // disconnect, and that is known just after connect() returns, hence the shared pointer.
        // Left connected, it would print another report after every later load.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(this, &SessionDetailsScreen::loaded, this, [this, connection] {
            disconnect(*connection);
            // Ends the waiting part; runReport() begins the report again for itself.
            state_.endReport();
            if (!statistics()) {
                SnackBar::showColored(this, L::in(this).sessionReportWithoutFigures(), UsersLook::kRed);
                Q_EMIT reportFinished();
                return;
            }
            runReport(true);
        });
        // Called after the connection is made, because loaded() may be sent from within this call.
        loadStatistics();
        return;
    }
    runReport(true);
}

// Needs no loaded statistics, unlike the sales report: the work reads the liquidity figures
// itself.
void SessionDetailsScreen::printLiquidityReport()
{
    if (state_.isReporting()) return;
    runReport(false);
}

void SessionDetailsScreen::runReport(bool sales)
{
    state_.beginReport();
    const QString name = sales ? L::in(this).salesReport() : L::in(this).liquidityReport();
    SnackBar::showMessage(this, name + QStringLiteral("..."));
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // Reports know two languages here: Arabic gives "ar", every other language of the app "en".
    const QString language =
        texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    ShiftFigures& figures = services_.sessions.figures();
    SettingsService& settings = services_.settings;
    LocalPrinterService& printer = services_.printer;
    // From here to the start of the work, all it needs from the screen, the state and the hooks is
    // gathered into locals. The lambda copies them and holds references just to the figures, the
    // settings and the printer.
    const Json shift = session().toJson();
    const long long id = session().id.value_or(0);
    const Json statistics = state_.statistics().value_or(Json::object());
    const ShiftCashAnalysis analysis = state_.cash();
    const ShiftScreenHooks::SalesReportMaker salesMaker = ShiftScreenHooks::salesReportMaker();
    const ShiftScreenHooks::LiquidityReportMaker liquidityMaker = ShiftScreenHooks::liquidityReportMaker();
    const bool a4 = ShiftScreenHooks::hasA4Reports();
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [=, &figures, &settings, &printer] {
            ReportOutcome report;
            report.receipt = settings.getPrinterType() == QLatin1String("receipt");
            // Decided before any figures are read. Past this point a report that is not for the
            // receipt printer has its A4 makers, so they can be called without another check.
            if (!report.receipt && !a4) {
                report.unavailable = true;
                return report;
            }
            if (sales) {
                const std::vector<Json> products = figures.getSessionProductBreakdown(id);
                if (report.receipt) {
                    // Closing cash, difference and opening cash are three plain numbers in a row,
                    // in the same order as for the A4 maker below; a swap would go unnoticed by
                    // the compiler.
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
        [this, sales](const ReportOutcome& report) {
            state_.endReport();
            showReportOutcome(this, sales, report, session().name);
            Q_EMIT reportFinished();
        },
        [this](const QString& message) {
            // A failure ends the report in the state as a success does, so that the buttons work
            // again, and reportFinished() is sent in both cases.
            state_.endReport();
            SnackBar::showColored(this, L::in(this).sessionReportError(message), UsersLook::kRed);
            Q_EMIT reportFinished();
        });
}
