/*
 * Shows one delivery man's orders under two tabs and takes the payment for an order. Results of
 * asynchronous reads go into orders_, from which retranslate() draws the counts and the visible
 * page and rebuildCards() the cards; generation_ tells a current read from an outdated one. A
 * payment passes from markAsPaid() through an amount dialog and askConfirmation() to collect(),
 * which stores it and reads the lists again. acting_ covers the asynchronous steps and dialog_ the
 * questions between them, so that one payment runs at a time.
 */
#include "ui/delivery/delivery_man_orders_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/delivery/delivery_collection.h"
#include "core/delivery/delivery_order_actions.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_look.h"
#include "ui/delivery/delivery_order_card.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_tab_lists.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

using L = AppLocalizations;

// The tab bar's blue.
const QColor kManTabsBlue(0x0F, 0x89, 0xF9);

QString errorText(const QWidget* where, const QString& message)
{
    return L::in(where).error() + QStringLiteral(": ") + message;
}

}  // namespace

DeliveryManOrdersScreen::DeliveryManOrdersScreen(Services services, const DeliveryMan& man, QWidget* parent)
    : QWidget(parent),
      services_(services),
      man_(man),
      name_(PlainLabel::make(man.name, this, QStringLiteral("font-weight: bold; font-size: 16px;"))),
      motorcycle_(PlainLabel::make(QString(), this)),
      refresh_(new QToolButton(this)),
      tabs_(new QTabBar(this)),
      body_(new QStackedWidget(this)),
      lists_(new DeliveryTabLists(QStringLiteral("delivery_dining"), QStringLiteral("check_circle"), this))
{
    setObjectName(QStringLiteral("deliveryManOrdersScreen"));
    UsersLook::followTheme(this, objectName());

    // The bar: his name over his motorcycle, and the refresh button.
    name_->setObjectName(QStringLiteral("deliveryManName"));
    motorcycle_->setObjectName(QStringLiteral("motorcycleLine"));
    motorcycle_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(UsersLook::css(UsersLook::kGrey)));
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    connect(refresh_, &QToolButton::clicked, this, &DeliveryManOrdersScreen::loadOrders);
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    who->addWidget(name_);
    who->addWidget(motorcycle_);
    auto* bar = new QHBoxLayout;
    bar->addLayout(who);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    tabs_->setObjectName(QStringLiteral("deliveryManTabs"));
    // The titles stay empty here because retranslate() writes them with their counts.
    tabs_->addTab(MaterialIcons::icon(QStringLiteral("delivery_dining"), 18, Qt::white), QString());
    tabs_->addTab(MaterialIcons::icon(QStringLiteral("check_circle"), 18, Qt::white), QString());
    tabs_->setStyleSheet(QStringLiteral("QTabBar { background: %1; }"
                                        " QTabBar::tab { background: %1; color: white; padding: 10px 16px;"
                                        " border: none; border-bottom: 3px solid %1; }"
                                        " QTabBar::tab:selected { border-bottom: 3px solid white; font-weight: bold; }")
                             .arg(kManTabsBlue.name()));
    lists_->followTabs(tabs_);

    connect(loadMoreButton(), &QPushButton::clicked, this, &DeliveryManOrdersScreen::loadMoreCompleted);
    // Page 0 is the loading page and page 1 the lists; retranslate() switches by these indexes, so
    // the order of the two calls matters.
    body_->addWidget(ListPages::loading(UsersLook::kBlue, body_));
    body_->addWidget(lists_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 0);
    column->addLayout(bar);
    column->addWidget(tabs_);
    column->addWidget(body_, 1);

    retranslate();
    rebuildCards();
    // Comes last, since it works on the widgets built above and turns the body to the loading
    // page.
    loadOrders();
}

DeliveryManOrdersScreen::~DeliveryManOrdersScreen() = default;

// Starts a read and makes all earlier ones outdated. If refresh is pressed twice, the reads carry,
// say, 1 and 2; the first finds generation_ at 2 and is dropped, whichever of them ends last.
void DeliveryManOrdersScreen::loadOrders()
{
    orders_.startLoading();
    const int generation = ++generation_;
    retranslate();
    DeliveryManOrders* orders = &services_.orders;
    const long long id = man_.id;
    work_.add(AsyncRun::run(
        this, [orders, id] { return orders->load(id); },
        [this, generation](DeliveryManOrders::Orders read) {
            // An outdated read ends without loaded(); the newer one emits it.
            if (generation != generation_) return;
            applyOrders(std::move(read));
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            // The lists keep what they held.
            orders_.stopLoading();
            retranslate();
            SnackBar::showColored(this, errorText(this, message), DeliveryLook::kRed);
            // Emitted on failure too, as collect() waits for it to finish a payment.
            Q_EMIT loaded();
        }));
}

void DeliveryManOrdersScreen::applyOrders(DeliveryManOrders::Orders orders)
{
    // Comes first, because the two calls after it read the counts, the loading state and the
    // orders from here.
    orders_.show(std::move(orders));
    retranslate();
    rebuildCards();
    Q_EMIT loaded();
}

void DeliveryManOrdersScreen::loadMoreCompleted()
{
    if (!orders_.canLoadMore()) return;
    // The generation is read but not raised: a page does not outdate a load, yet a load started
    // meanwhile outdates the page, which would otherwise be added to a list it does not continue.
    const int generation = generation_;
    DeliveryManOrders* orders = &services_.orders;
    const long long id = man_.id;
    const RecordPageCursor after = *orders_.nextCompleted();
    // Off until the answer comes, so that a second press cannot fetch and add the same page again.
    loadMoreButton()->setEnabled(false);
    work_.add(AsyncRun::run(
        this, [orders, id, after] { return orders->completedAfter(id, after); },
        [this, generation](DeliveryBoard::Page page) {
            // Done before the generation check, or a dropped page would leave the button disabled.
            loadMoreButton()->setEnabled(true);
            if (generation != generation_) return;
            orders_.addCompleted(std::move(page));
            rebuildCards();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loadMoreButton()->setEnabled(true);
            SnackBar::showColored(this, errorText(this, message), DeliveryLook::kRed);
        }));
}

// Draws what depends on the language or on orders_, except the cards: with 3 pending orders the
// first tab's text ends in "(3)".
void DeliveryManOrdersScreen::retranslate()
{
    name_->setText(man_.name);
    motorcycle_->setText(QStringLiteral("🏍️ ") + BidiText::leftToRightIn(this, man_.motorcycleNumber));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, palette().color(QPalette::WindowText)));
    refresh_->setToolTip(L::in(this).refresh());
    tabs_->setTabText(0, L::in(this).forDelivery() + QStringLiteral(" (") + QString::number(orders_.pendingCount()) +
                             QLatin1Char(')'));
    tabs_->setTabText(1, L::in(this).completed() + QStringLiteral(" (") + QString::number(orders_.completedCount()) +
                             QLatin1Char(')'));
    lists_->setEmptyTexts(L::in(this).noOrdersForDelivery(), L::in(this).noCompletedOrders());
    loadMoreButton()->setText(L::in(this).loadMoreOrders());
    lists_->setMoreVisible(orders_.hasMoreCompleted());
    body_->setCurrentIndex(orders_.isLoading() ? 0 : 1);
    LeadingAlignment::apply(this);
}

// Hands both lists to lists_ with a function that makes one card. The cards are new each time, so
// their signal is connected here and the alignment is applied again afterwards.
void DeliveryManOrdersScreen::rebuildCards()
{
    lists_->setOrders(
        orders_.pending(), orders_.completed(), orders_.hasMoreCompleted(),
        [this](const PosOrder& order, bool withPay) {
            auto* card =
                new DeliveryOrderCard(order, withPay, services_.currency, this, DeliveryOrderCard::Layout::deliveryMan);
            connect(card, &DeliveryOrderCard::collectRequested, this, &DeliveryManOrdersScreen::markAsPaid);
            return static_cast<QFrame*>(card);
        });
    LeadingAlignment::apply(this);
}

QPushButton* DeliveryManOrdersScreen::loadMoreButton() const { return lists_->loadMoreButton(); }

QList<DeliveryOrderCard*> DeliveryManOrdersScreen::pendingCards() const
{
    return DeliveryTabLists::cardsOfKind<DeliveryOrderCard>(lists_->pendingCards());
}

QList<DeliveryOrderCard*> DeliveryManOrdersScreen::completedCards() const
{
    return DeliveryTabLists::cardsOfKind<DeliveryOrderCard>(lists_->completedCards());
}

// open() returns at once, so the answer arrives through the accepted() slot connected before this
// call. The dialog deletes itself on closing, so its values have to be read within that slot.
void DeliveryManOrdersScreen::showDialog(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    dialog->open();
}

void DeliveryManOrdersScreen::finishAction()
{
    acting_ = false;
    Q_EMIT actionFinished();
}

// First step of a payment: looks up the cash method, then asks for the amount. An order without an
// id is ignored, since collect() needs it, and so is a request made while a dialog is open.
void DeliveryManOrdersScreen::markAsPaid(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id) return;
    // The tender is the till's cash: without an active cash method there is
    // nothing to book it against, and nothing is asked.
    acting_ = true;
    DeliveryOrderActions* actions = &services_.actions;
    work_.add(AsyncRun::run(
        this, [actions] { return actions->cashMethod(); },
        [this, order](std::optional<PaymentMethod> cash) {
            // The lookup is over; from here dialog_ does the guarding until collect() sets the
            // flag again.
            acting_ = false;
            if (!cash) {
                PaymentMethodsHint::offer(this, {}, L::in(this).noActiveCashMethod());
                // Emitted directly, as acting_ is already cleared.
                Q_EMIT actionFinished();
                return;
            }
            auto* dialog =
                new DeliveryAmountDialog(DeliveryCollection::expectedAmount(order), services_.currency, this);
            const QString method = cash->name;
            // Only acceptance goes on: after Cancel the chain just ends, with nothing stored and
            // no actionFinished(). The order is captured by copy, as the cards may be rebuilt
            // while the dialog is open.
            connect(dialog, &QDialog::accepted, this, [this, dialog, order, method] {
                if (dialog->amount()) askConfirmation(order, method, *dialog->amount());
            });
            showDialog(dialog);
            dialog->amountField()->setFocus();
        },
        [this](const QString& message) {
            SnackBar::showColored(this, errorText(this, message), DeliveryLook::kRed, 5000);
            finishAction();
        }));
}

// Picks one of two questions by what was collected: with 100 due, 80 goes to the shortfall dialog
// and 100 to the plain one. Nothing is stored before either is accepted.
void DeliveryManOrdersScreen::askConfirmation(const PosOrder& order, const QString& method, double collected)
{
    if (DeliveryCollection::fallsShort(order, collected)) {
        // Less than the amount due: confirmed only with the shortfall recorded as his to owe.
        auto* confirm = new DeliveryPaymentConfirmDialog(order, collected, method, services_.currency,
                                                         services_.actions.mayRecordShortfall(), this);
        connect(confirm, &QDialog::accepted, this, [this, confirm, order, method, collected] {
            collect(order, method, collected, confirm->recordsShortfall());
        });
        showDialog(confirm);
        return;
    }
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* confirm = new ConfirmationDialog(this, L::in(this).markAsPaid(), texts->confirmOrderPayment(order.name),
                                           L::in(this).cancel(), L::in(this).confirmPayment(), false);
    confirm->setObjectName(QStringLiteral("markPaidConfirmDialog"));
    // Green, as the dialog reds a destructive answer.
    confirm->confirmButton()->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(DeliveryLook::accent(DeliveryLook::kGreen)));
    connect(confirm, &QDialog::accepted, this, [this, order, method, collected] { collect(order, method, collected); });
    showDialog(confirm);
}

void DeliveryManOrdersScreen::collect(const PosOrder& order, const QString& method, double collected,
                                      bool recordShortfall)
{
    // Checked again because the id is dereferenced below.
    if (!order.id) return;
    acting_ = true;
    Log::info(QStringLiteral("Marking order ") + order.name + QStringLiteral(" as paid..."));
    DeliveryOrderActions* actions = &services_.actions;
    work_.add(AsyncRun::run(
        this,
        [actions, id = *order.id, method, collected, recordShortfall] {
            actions->collectPayment(id, method, collected, recordShortfall);
        },
        [this] {
            Log::ok(QStringLiteral("Order marked as paid successfully"));
            // The lists are read again before the success is shown.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(this, &DeliveryManOrdersScreen::loaded, this, [this, connection] {
                // Cut first, so that a later refresh does not show the message again.
                QObject::disconnect(*connection);
                SnackBar::showColored(this, L::in(this).orderPaidSuccess(), DeliveryLook::kGreen, 2000);
                finishAction();
            });
            // Started only after the slot is connected, so its loaded() cannot be missed. A failed
            // read emits it too, and acting_ is then still cleared.
            loadOrders();
        },
        [this](const QString& message) {
            Log::fail(QStringLiteral("Error marking order as paid: ") + message);
            SnackBar::showColored(this, errorText(this, message), DeliveryLook::kRed, 5000);
            finishAction();
        }));
}

void DeliveryManOrdersScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // retranslate() leaves the cards alone, so they are built again for the new language or
    // direction.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        rebuildCards();
    }
}
