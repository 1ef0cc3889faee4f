#include "ui/delivery/delivery_orders_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/delivery/delivery_collection.h"
#include "core/delivery/delivery_order_actions.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_look.h"
#include "ui/delivery/delivery_order_card.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/shell/navigator.h"
#include "ui/users/users_look.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kBoardRed(0xC6, 0x28, 0x28);
const QColor kBoardGreen(0x2E, 0x7D, 0x32);

// An empty tab: an icon over a grey line.
QWidget* emptyState(const QString& icon, const QString& text, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(MaterialIcons::label(page, icon, 64, UsersLook::kGrey), 0, Qt::AlignHCenter);
    QLabel* line = PlainLabel::make(
        text, page, QStringLiteral("color: %1; font-size: 16px;").arg(UsersLook::css(UsersLook::kGrey)));
    line->setObjectName(QStringLiteral("emptyText"));
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return page;
}

// A tab's list: the cards in a scroll area over the empty state.
QWidget* listPage(QWidget* empty, QVBoxLayout*& list, QWidget* below, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = ListPages::scrollArea(page);
    auto* inner = new QWidget;
    list = new QVBoxLayout(inner);
    list->setContentsMargins(12, 8, 12, 12);
    list->setSpacing(8);
    list->addWidget(empty);
    if (below) list->addWidget(below, 0, Qt::AlignHCenter);
    list->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll);
    return page;
}

QString dayText(const QDate& day) { return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year()); }

}  // namespace

DeliveryOrdersScreen::DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, QWidget* parent)
    : QWidget(parent),
      services_(services),
      sessionId_(sessionId),
      back_(new QToolButton(this)),
      clearFilters_(new QPushButton(this)),
      refresh_(new QToolButton(this)),
      tabs_(new QTabBar(this)),
      body_(new QStackedWidget(this)),
      content_(new QWidget(this)),
      menLabel_(UsersLook::fieldLabel(QString(), this)),
      dayLabel_(UsersLook::fieldLabel(QString(), this)),
      menBox_(new QComboBox(this)),
      dateButton_(new QPushButton(this)),
      summary_(PlainLabel::make(QString(), this)),
      lists_(new QStackedWidget(this)),
      loadMore_(new QPushButton(this))
{
    setObjectName(QStringLiteral("deliveryOrdersScreen"));
    UsersLook::followTheme(this, objectName());

    // The action bar.
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setProperty("plain", true);
    connect(back_, &QToolButton::clicked, this, &DeliveryOrdersScreen::goBack);
    clearFilters_->setObjectName(QStringLiteral("clearFiltersButton"));
    UsersLook::tintTextButton(clearFilters_, UsersLook::Tone::blue);
    connect(clearFilters_, &QPushButton::clicked, this, &DeliveryOrdersScreen::clearFilters);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    connect(refresh_, &QToolButton::clicked, this, &DeliveryOrdersScreen::loadData);
    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addStretch(1);
    bar->addWidget(clearFilters_);
    bar->addWidget(refresh_);

    tabs_->setObjectName(QStringLiteral("deliveryTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    connect(tabs_, &QTabBar::currentChanged, lists_, &QStackedWidget::setCurrentIndex);

    // The filter panel.
    menBox_->setObjectName(QStringLiteral("deliveryManFilter"));
    menBox_->setMinimumWidth(220);
    connect(menBox_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = menBox_->itemData(index);
        setDeliveryManFilter(id.isValid() ? std::optional<long long>(id.toLongLong()) : std::nullopt);
    });
    dateButton_->setObjectName(QStringLiteral("dateFilter"));
    dateButton_->setMinimumWidth(160);
    UsersLook::outline(dateButton_);
    connect(dateButton_, &QPushButton::clicked, this, &DeliveryOrdersScreen::openDatePicker);
    summary_->setObjectName(QStringLiteral("summaryLine"));
    auto* filters = new QFrame(content_);
    filters->setProperty("box", true);
    auto* filterRow = new QHBoxLayout(filters);
    auto* menColumn = new QVBoxLayout;
    menColumn->addWidget(menLabel_);
    menColumn->addWidget(menBox_);
    auto* dayColumn = new QVBoxLayout;
    dayColumn->addWidget(dayLabel_);
    dayColumn->addWidget(dateButton_);
    filterRow->addLayout(menColumn, 1);
    filterRow->addLayout(dayColumn, 1);

    pendingEmpty_ = emptyState(QStringLiteral("delivery_dining"), QString(), this);
    completedEmpty_ = emptyState(QStringLiteral("inventory_2"), QString(), this);
    loadMore_->setObjectName(QStringLiteral("loadMoreButton"));
    UsersLook::outline(loadMore_);
    connect(loadMore_, &QPushButton::clicked, this, &DeliveryOrdersScreen::loadMoreCompleted);
    lists_->addWidget(listPage(pendingEmpty_, pendingList_, nullptr, lists_));
    lists_->addWidget(listPage(completedEmpty_, completedList_, loadMore_, lists_));

    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(12, 8, 12, 0);
    contentColumn->addWidget(filters);
    contentColumn->addWidget(summary_);
    contentColumn->addWidget(lists_, 1);
    body_->addWidget(ListPages::loading(UsersLook::kBlue, body_));
    body_->addWidget(content_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 0);
    column->addLayout(bar);
    column->addWidget(tabs_);
    column->addWidget(body_, 1);

    rebuild();
    loadData();
}

DeliveryOrdersScreen::~DeliveryOrdersScreen()
{
    // The work reaches only the shared services; they outlive it so.
    for (QFuture<void>& future : running_) future.waitForFinished();
}

bool DeliveryOrdersScreen::isBusy() const
{
    for (const QFuture<void>& future : running_) {
        if (!future.isFinished()) return true;
    }
    return acting_;
}

void DeliveryOrdersScreen::track(QFuture<void> future)
{
    std::erase_if(running_, [](const QFuture<void>& f) { return f.isFinished(); });
    running_.push_back(std::move(future));
}

void DeliveryOrdersScreen::showError(const QString& text, int ms) { SnackBar::showColored(this, text, kBoardRed, ms); }

void DeliveryOrdersScreen::showColored(const QString& text, const QColor& color, int ms)
{
    SnackBar::showColored(this, text, color, ms);
}

void DeliveryOrdersScreen::loadData()
{
    loading_ = true;
    const int generation = ++generation_;
    rebuild();
    DeliveryBoard* board = &services_.board;
    const auto session = sessionId_;
    const auto filter = filter_;
    track(AsyncRun::run(
        this, [board, session, filter] { return board->load(session, filter); },
        [this, generation](DeliveryBoard::Contents contents) {
            if (generation != generation_) return;
            deliveryMen_ = std::move(contents.deliveryMen);
            fillDeliveryMen();
            applyOrders(std::move(contents.orders));
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            loading_ = false;
            rebuild();
            const auto texts = L::of(this);
            showError(texts ? texts->errorLoadingData(message) : QStringLiteral("Error loading data: ") + message);
            Q_EMIT loaded();
        }));
}

void DeliveryOrdersScreen::reloadOrders(std::function<void()> then)
{
    const int generation = ++generation_;
    DeliveryBoard* board = &services_.board;
    const auto session = sessionId_;
    const auto filter = filter_;
    track(AsyncRun::run(
        this, [board, session, filter] { return board->orders(session, filter); },
        [this, generation, then](DeliveryBoard::Orders orders) {
            if (generation == generation_) applyOrders(std::move(orders));
            if (then) then();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            const auto texts = L::of(this);
            showError(texts ? texts->errorLoadingData(message) : QStringLiteral("Error loading data: ") + message);
            Q_EMIT loaded();
        }));
}

void DeliveryOrdersScreen::applyOrders(DeliveryBoard::Orders orders)
{
    pending_ = std::move(orders.pending);
    completed_ = std::move(orders.completed);
    pendingCount_ = orders.pendingCount;
    completedCount_ = orders.completedCount;
    nextCompleted_ = std::move(orders.nextCompleted);
    loading_ = false;
    rebuild();
    rebuildCards();
    Q_EMIT loaded();
}

void DeliveryOrdersScreen::loadMoreCompleted()
{
    if (!nextCompleted_ || loading_) return;
    const int generation = generation_;
    DeliveryBoard* board = &services_.board;
    const auto session = sessionId_;
    const auto filter = filter_;
    const RecordPageCursor after = *nextCompleted_;
    loadMore_->setEnabled(false);
    track(AsyncRun::run(
        this, [board, session, filter, after] { return board->completedAfter(session, filter, after); },
        [this, generation](DeliveryBoard::Page page) {
            loadMore_->setEnabled(true);
            if (generation != generation_) return;
            completed_.insert(completed_.end(), page.orders.begin(), page.orders.end());
            nextCompleted_ = std::move(page.next);
            rebuildCards();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loadMore_->setEnabled(true);
            const auto texts = L::of(this);
            showError(texts ? texts->errorLoadingData(message) : QStringLiteral("Error loading data: ") + message);
        }));
}

void DeliveryOrdersScreen::setDeliveryManFilter(std::optional<long long> id)
{
    filter_.deliveryManId = id;
    rebuild();
    reloadOrders();
}

void DeliveryOrdersScreen::setDayFilter(std::optional<QDate> day)
{
    filter_.day = day;
    rebuild();
    reloadOrders();
}

void DeliveryOrdersScreen::clearFilters()
{
    filter_ = {};
    rebuild();
    reloadOrders();
}

void DeliveryOrdersScreen::fillDeliveryMen()
{
    menBox_->clear();
    menBox_->addItem(L::textOr(this, &L::allDeliveryMen, QStringLiteral("All Delivery Men")));
    for (const DeliveryMan& man : deliveryMen_) menBox_->addItem(man.name, QVariant::fromValue(man.id));
}

void DeliveryOrdersScreen::updateTitles()
{
    tabs_->setTabText(0, L::textOr(this, &L::forDelivery, QStringLiteral("For Delivery")) + QStringLiteral(" (") +
                             QString::number(pendingCount_) + QLatin1Char(')'));
    tabs_->setTabText(1, L::textOr(this, &L::completed, QStringLiteral("Completed")) + QStringLiteral(" (") +
                             QString::number(completedCount_) + QLatin1Char(')'));
}

void DeliveryOrdersScreen::rebuild()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    back_->setIcon(MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
                                       palette().color(QPalette::WindowText)));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, palette().color(QPalette::WindowText)));
    refresh_->setToolTip(L::textOr(this, &L::refresh, QStringLiteral("Refresh")));
    clearFilters_->setText(L::textOr(this, &L::clearFilters, QStringLiteral("Clear Filters")));
    clearFilters_->setVisible(filter_.any());
    updateTitles();
    body_->setCurrentIndex(loading_ ? 0 : 1);

    menLabel_->setText(L::textOr(this, &L::filterByDeliveryMan, QStringLiteral("Filter by Delivery Man")));
    dayLabel_->setText(L::textOr(this, &L::filterByDate, QStringLiteral("Filter by Date")));
    if (menBox_->count() > 0) {
        menBox_->setItemText(0, L::textOr(this, &L::allDeliveryMen, QStringLiteral("All Delivery Men")));
        const int at = filter_.deliveryManId ? menBox_->findData(QVariant::fromValue(*filter_.deliveryManId)) : 0;
        menBox_->setCurrentIndex(std::max(0, at));
    }
    dateButton_->setText(filter_.day ? dayText(*filter_.day)
                                     : L::textOr(this, &L::allDates, QStringLiteral("All Dates")));
    // "All Dates" is greyed; a chosen day reads in the outline's colour.
    dateButton_->setStyleSheet(
        filter_.day
            ? QString()
            : QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(UsersLook::css(UsersLook::kGrey)));
    const auto texts = L::of(this);
    const auto pending = static_cast<qint64>(pendingCount_);
    const auto completed = static_cast<qint64>(completedCount_);
    summary_->setText(texts ? texts->showingSummary(pending, completed)
                            : QStringLiteral("Showing %1 for delivery, %2 completed").arg(pending).arg(completed));
    summary_->setVisible(filter_.any());
    if (auto* line = pendingEmpty_->findChild<QLabel*>(QStringLiteral("emptyText")))
        line->setText(L::textOr(this, &L::noOrdersForDelivery, QStringLiteral("No orders for delivery")));
    if (auto* line = completedEmpty_->findChild<QLabel*>(QStringLiteral("emptyText")))
        line->setText(L::textOr(this, &L::noCompletedDeliveryOrders, QStringLiteral("No completed delivery orders")));
    loadMore_->setText(L::textOr(this, &L::loadMoreOrders, QStringLiteral("Load more orders")));
    loadMore_->setVisible(nextCompleted_.has_value());
    LeadingAlignment::apply(this);
}

void DeliveryOrdersScreen::rebuildCards()
{
    const auto cardsOf = [this](const std::vector<PosOrder>& orders, bool withActions) {
        QList<QFrame*> cards;
        for (const PosOrder& order : orders) {
            auto* card = new DeliveryOrderCard(order, withActions, services_.currency, this);
            connect(card, &DeliveryOrderCard::editRequested, this, &DeliveryOrdersScreen::editOrder);
            connect(card, &DeliveryOrderCard::cancelRequested, this, &DeliveryOrdersScreen::cancelOrder);
            connect(card, &DeliveryOrderCard::collectRequested, this, &DeliveryOrdersScreen::markOrderAsPaid);
            cards.push_back(card);
        }
        return cards;
    };
    // The cards sit above the closing stretch, after the empty state (and,
    // on the completed tab, before the button that reads more).
    ListPages::replaceCards(pendingList_, pendingCards_, cardsOf(pending_, true));
    ListPages::replaceCards(completedList_, completedCards_, cardsOf(completed_, false));
    if (completedList_->indexOf(loadMore_) >= 0) {
        completedList_->removeWidget(loadMore_);
        completedList_->insertWidget(completedList_->count() - 1, loadMore_, 0, Qt::AlignHCenter);
    }
    pendingEmpty_->setVisible(pending_.empty());
    completedEmpty_->setVisible(completed_.empty());
    loadMore_->setVisible(nextCompleted_.has_value());
    LeadingAlignment::apply(this);
}

QList<DeliveryOrderCard*> DeliveryOrdersScreen::pendingCards() const
{
    QList<DeliveryOrderCard*> out;
    for (QFrame* card : pendingCards_) out.push_back(static_cast<DeliveryOrderCard*>(card));
    return out;
}

QList<DeliveryOrderCard*> DeliveryOrdersScreen::completedCards() const
{
    QList<DeliveryOrderCard*> out;
    for (QFrame* card : completedCards_) out.push_back(static_cast<DeliveryOrderCard*>(card));
    return out;
}

void DeliveryOrdersScreen::openDatePicker()
{
    if (dialog_) return;
    // Orders are dated when the till makes them: nothing lies after today.
    const QDate today = Clock::now().date();
    auto* picker = new DatePickDialog(this, {.selected = filter_.day.value_or(today),
                                             .first = QDate(2020, 1, 1),
                                             .last = today,
                                             .cancelText = L::textOr(this, &L::cancel, QStringLiteral("Cancel")),
                                             .okText = L::textOr(this, &L::ok, QStringLiteral("OK"))});
    DeliveryLook::setUpDialog(picker, QStringLiteral("deliveryDateDialog"), 320);
    connect(picker, &DatePickDialog::picked, this, [this](const QDate& day) { setDayFilter(day); });
    showDialog(picker);
}

void DeliveryOrdersScreen::goBack()
{
    Navigator* navigator = Navigator::of(this);
    if (navigator && navigator->pages().size() > 1) navigator->pop();
}

void DeliveryOrdersScreen::showDialog(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    dialog->open();
}

void DeliveryOrdersScreen::runAction(std::function<void()> save, std::function<void()> saved,
                                     std::function<void(const QString& message)> failed)
{
    acting_ = true;
    track(AsyncRun::run(
        this, std::move(save),
        [this, saved = std::move(saved)] {
            // The board reads its orders again, then says so.
            acting_ = false;
            reloadOrders([this, saved] {
                saved();
                Q_EMIT actionFinished();
            });
        },
        [this, failed = std::move(failed)](const QString& message) {
            acting_ = false;
            failed(message);
            Q_EMIT actionFinished();
        }));
}

void DeliveryOrdersScreen::editOrder(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id) return;
    if (order.deliveryManId) {
        showColored(L::textOr(this, &L::deliveryEditBlockedAssigned,
                              QStringLiteral("The delivery man has already been assigned. Please contact the driver "
                                             "directly or use the recall function before editing.")),
                    DeliveryLook::kOrange);
        return;
    }
    auto* dialog = new DeliveryEditDialog(order, this);
    connect(dialog, &QDialog::accepted, this, [this, dialog, id = *order.id] {
        DeliveryOrderActions* actions = &services_.actions;
        const QString address = dialog->address();
        const std::vector<QString> quantities = dialog->qtyTexts();
        runAction([actions, id, address, quantities] { actions->editOrder(id, address, quantities); },
                  [this] {
                      showColored(
                          L::textOr(this, &L::orderUpdatedSuccess, QStringLiteral("Order updated successfully")),
                          kBoardGreen);
                  },
                  [this](const QString& message) {
                      const auto texts = L::of(this);
                      showError(texts ? texts->errorUpdatingOrderDetails(message)
                                      : QStringLiteral("Error updating order: ") + message);
                  });
    });
    showDialog(dialog);
}

void DeliveryOrdersScreen::cancelOrder(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id || DeliveryOrderRules::isCancelled(order)) return;
    const auto texts = L::of(this);
    const QString name = order.name;
    auto* confirm = new ConfirmationDialog(
        this, L::textOr(this, &L::cancelOrder, QStringLiteral("Cancel Order")),
        texts ? texts->confirmCancelOrder(name) : QStringLiteral("Are you sure you want to cancel order ") + name + "?",
        L::textOr(this, &L::cancel, QStringLiteral("Cancel")),
        L::textOr(this, &L::confirmCancel, QStringLiteral("Confirm Cancel")), true);
    confirm->setObjectName(QStringLiteral("cancelConfirmDialog"));
    const long long id = *order.id;
    const auto cancel = [this, id, name](const QString& reason) {
        DeliveryOrderActions* actions = &services_.actions;
        runAction(
            [actions, id, reason] { actions->cancelOrder(id, reason); },
            [this, name] {
                const auto t = L::of(this);
                showError(t ? t->orderCancelledSuccess(name)
                            : QStringLiteral("Order ") + name + QStringLiteral(" cancelled"));
            },
            [this](const QString& message) {
                const auto t = L::of(this);
                showError(t ? t->errorCancellingOrder(message) : QStringLiteral("Error cancelling order: ") + message);
            });
    };
    const bool assigned = order.deliveryManId.has_value();
    connect(confirm, &QDialog::accepted, this, [this, assigned, cancel] {
        if (!assigned) {
            cancel(QString());
            return;
        }
        // A delivery man is on his way: the reason dialog comes next.
        auto* reason = new DeliveryCancelReasonDialog(this);
        connect(reason, &QDialog::accepted, this, [reason, cancel] { cancel(reason->reason()); });
        showDialog(reason);
    });
    showDialog(confirm);
}

void DeliveryOrdersScreen::markOrderAsPaid(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id) return;
    DeliveryOrderActions* actions = &services_.actions;
    acting_ = true;
    track(AsyncRun::run(
        this, [actions] { return actions->offeredPaymentMethods(); },
        [this, order](std::vector<PaymentMethod> methods) {
            acting_ = false;
            if (methods.empty()) {
                showColored(
                    L::textOr(this, &L::noActivePaymentMethods, QStringLiteral("No active payment methods available")),
                    DeliveryLook::kOrange);
                Q_EMIT actionFinished();
                return;
            }
            auto* dialog = new DeliveryPaymentMethodDialog(order, std::move(methods), services_.currency, this);
            connect(dialog, &QDialog::accepted, this, [this, dialog, order] {
                if (dialog->chosen()) askAmount(order, *dialog->chosen());
            });
            showDialog(dialog);
        },
        [this](const QString& message) {
            acting_ = false;
            const auto texts = L::of(this);
            showError(texts ? texts->errorLoadingData(message)
                            : QStringLiteral("Error loading payment methods: ") + message);
            Q_EMIT actionFinished();
        }));
}

void DeliveryOrdersScreen::askAmount(const PosOrder& order, const PaymentMethod& method)
{
    auto* dialog = new DeliveryAmountDialog(DeliveryCollection::expectedAmount(order), services_.currency, this);
    connect(dialog, &QDialog::accepted, this, [this, dialog, order, method] {
        if (dialog->amount()) askPaymentConfirmation(order, method, *dialog->amount());
    });
    showDialog(dialog);
    dialog->amountField()->setFocus();
}

void DeliveryOrdersScreen::askPaymentConfirmation(const PosOrder& order, const PaymentMethod& method, double collected)
{
    auto* dialog = new DeliveryPaymentConfirmDialog(order, collected, method.name, services_.currency, this);
    const long long id = *order.id;
    const QString name = method.name;
    connect(dialog, &QDialog::accepted, this, [this, id, name, collected] {
        DeliveryOrderActions* actions = &services_.actions;
        runAction([actions, id, name, collected] { actions->collectPayment(id, name, collected); },
                  [this] {
                      showColored(
                          L::textOr(this, &L::orderPaidSuccess, QStringLiteral("Order paid (Journal entries created)")),
                          kBoardGreen, 2000);
                  },
                  [this](const QString& message) {
                      Log::fail(QStringLiteral("Error marking order as paid: ") + message);
                      const auto texts = L::of(this);
                      showError(texts ? texts->errorMarkingPaid(message)
                                      : QStringLiteral("Error marking order as paid: ") + message,
                                5000);
                  });
    });
    showDialog(dialog);
}

void DeliveryOrdersScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        rebuild();
        rebuildCards();
    }
}
