#include "ui/delivery/delivery_orders_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/delivery/delivery_collection.h"
#include "core/delivery/delivery_order_actions.h"
#include "core/delivery/delivery_receipts.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_look.h"
#include "ui/delivery/delivery_man_chooser_dialog.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_order_card.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/delivery/delivery_receipt_dialog.h"
#include "ui/delivery/delivery_screen_hooks.h"
#include "ui/delivery/delivery_select_row.h"
#include "ui/delivery/delivery_tab_lists.h"
#include "ui/shell/navigator.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

QString dayText(const QDate& day) { return Time::localDay(day); }

}  // namespace

DeliveryOrdersScreen::DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, QWidget* parent)
    : DeliveryOrdersScreen(services, sessionId, Kind::delivery, parent)
{}

DeliveryOrdersScreen::DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, Kind kind,
                                           QWidget* parent)
    : QWidget(parent),
      services_(services),
      sessionId_(sessionId),
      kind_(kind),
      state_(kind == Kind::delivery),
      back_(new QToolButton(this)),
      clearFilters_(new QPushButton(this)),
      refresh_(new QToolButton(this)),
      selectedLabel_(PlainLabel::make(QString(), this)),
      select_(new QPushButton(this)),
      tabs_(new QTabBar(this)),
      body_(new QStackedWidget(this)),
      content_(new QWidget(this)),
      menLabel_(UsersLook::fieldLabel(QString(), this)),
      dayLabel_(UsersLook::fieldLabel(QString(), this)),
      menBox_(new QComboBox(this)),
      dateButton_(new QPushButton(this)),
      summary_(PlainLabel::make(QString(), this)),
      lists_(new DeliveryTabLists(
          kind == Kind::shiftOrders ? QStringLiteral("pending_actions") : QStringLiteral("delivery_dining"),
          QStringLiteral("inventory_2"), this)),
      selectAllRow_(new QWidget(this)),
      selectAll_(new QCheckBox(selectAllRow_)),
      selectAllCount_(PlainLabel::make(QString(), selectAllRow_)),
      batch_(new QPushButton(this))
{
    setObjectName(kind_ == Kind::shiftOrders ? QStringLiteral("sessionOrdersScreen")
                                             : QStringLiteral("deliveryOrdersScreen"));
    UsersLook::followTheme(this, objectName());
    setUpActionBar();
    tabs_->setObjectName(QStringLiteral("deliveryTabs"));
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    lists_->followTabs(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, [this] { rebuild(); });
    QFrame* filters = buildFilters();
    if (kind_ == Kind::shiftOrders) {
        tabs_->setTabIcon(
            0, MaterialIcons::icon(QStringLiteral("pending_actions"), 18, UsersLook::tone(UsersLook::kBlue)));
    }
    connect(loadMoreButton(), &QPushButton::clicked, this, &DeliveryOrdersScreen::loadMoreCompleted);
    setUpSelection();

    Column{filters, summary_, selectAllRow_, Stretched{lists_, 1}, batch_}.margins(12, 8, 12, 0).attachTo(content_);
    body_->addWidget(ListPages::loading(UsersLook::kBlue, body_));
    body_->addWidget(content_);
    Column{
        Row{back_, selectedLabel_, Stretch{1}, clearFilters_, refresh_, select_},
        tabs_,
        Stretched{body_, 1},
    }
        .margins(8, 8, 8, 0)
        .attachTo(this);

    rebuild();
    loadData();
}

void DeliveryOrdersScreen::setUpActionBar()
{
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setProperty("plain", true);
    connect(back_, &QToolButton::clicked, this, &DeliveryOrdersScreen::goBack);
    clearFilters_->setObjectName(QStringLiteral("clearFiltersButton"));
    UsersLook::tintTextButton(clearFilters_, UsersLook::Tone::blue);
    connect(clearFilters_, &QPushButton::clicked, this, &DeliveryOrdersScreen::clearFilters);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    connect(refresh_, &QToolButton::clicked, this, &DeliveryOrdersScreen::loadData);
    selectedLabel_->setObjectName(QStringLiteral("selectedLabel"));
    selectedLabel_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    select_->setObjectName(QStringLiteral("selectButton"));
    UsersLook::tintTextButton(select_, UsersLook::Tone::blue);
    connect(select_, &QPushButton::clicked, this, [this] { setSelecting(!state_.isSelecting()); });
}

QFrame* DeliveryOrdersScreen::buildFilters()
{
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
    Row{Stretched{Column{menLabel_, menBox_}, 1}, Stretched{Column{dayLabel_, dateButton_}, 1}}.attachTo(filters);
    return filters;
}

void DeliveryOrdersScreen::setUpSelection()
{
    selectAllRow_->setObjectName(QStringLiteral("selectAllRow"));
    selectAll_->setObjectName(QStringLiteral("selectAllBox"));
    selectAllCount_->setObjectName(QStringLiteral("selectAllCount"));
    connect(selectAll_, &QCheckBox::clicked, this, [this] { toggleSelectAll(); });
    Row{selectAll_, Stretch{1}, selectAllCount_}.margins(12, 0, 12, 0).attachTo(selectAllRow_);
    batch_->setObjectName(QStringLiteral("batchAssignButton"));
    batch_->setMinimumHeight(44);
    UsersLook::fill(batch_, UsersLook::Tone::blue);
    connect(batch_, &QPushButton::clicked, this, &DeliveryOrdersScreen::batchAssignDeliveryMan);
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

void DeliveryOrdersScreen::showError(const QString& text, int ms)
{
    SnackBar::showColored(this, text, DeliveryLook::kRed, ms);
}

void DeliveryOrdersScreen::showColored(const QString& text, const QColor& color, int ms)
{
    SnackBar::showColored(this, text, color, ms);
}

void DeliveryOrdersScreen::loadData()
{
    state_.orders().startLoading();
    const int generation = ++generation_;
    rebuild();
    DeliveryBoard* board = &services_.board;
    const auto session = sessionId_;
    const auto filter = state_.filter();
    track(AsyncRun::run(
        this, [board, session, filter] { return board->load(session, filter); },
        [this, generation](DeliveryBoard::Contents contents) {
            if (generation != generation_) return;
            state_.setDeliveryMen(std::move(contents.deliveryMen), contents.enrolled);
            fillDeliveryMen();
            applyOrders(std::move(contents.orders));
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            state_.orders().stopLoading();
            rebuild();
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showError(texts->errorLoadingData(message));
            Q_EMIT loaded();
        }));
}

void DeliveryOrdersScreen::reloadOrders(std::function<void()> then)
{
    const int generation = ++generation_;
    DeliveryBoard* board = &services_.board;
    const auto session = sessionId_;
    const auto filter = state_.filter();
    track(AsyncRun::run(
        this, [board, session, filter] { return board->orders(session, filter); },
        [this, generation, then](DeliveryBoard::Orders orders) {
            if (generation == generation_) applyOrders(std::move(orders));
            if (then) then();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showError(texts->errorLoadingData(message));
            Q_EMIT loaded();
        }));
}

void DeliveryOrdersScreen::applyOrders(DeliveryBoard::Orders orders)
{
    state_.orders().show(std::move(orders));
    rebuild();
    rebuildCards();
    Q_EMIT loaded();
}

void DeliveryOrdersScreen::loadMoreCompleted()
{
    if (!state_.orders().canLoadMore()) return;
    const int generation = generation_;
    DeliveryBoard* board = &services_.board;
    const auto session = sessionId_;
    const auto filter = state_.filter();
    const RecordPageCursor after = *state_.orders().nextCompleted();
    loadMoreButton()->setEnabled(false);
    track(AsyncRun::run(
        this, [board, session, filter, after] { return board->completedAfter(session, filter, after); },
        [this, generation](DeliveryBoard::Page page) {
            loadMoreButton()->setEnabled(true);
            if (generation != generation_) return;
            state_.orders().addCompleted(std::move(page));
            rebuildCards();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loadMoreButton()->setEnabled(true);
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showError(texts->errorLoadingData(message));
        }));
}

void DeliveryOrdersScreen::setDeliveryManFilter(std::optional<long long> id)
{
    state_.setDeliveryManFilter(id);
    rebuild();
    reloadOrders();
}

void DeliveryOrdersScreen::setDayFilter(std::optional<QDate> day)
{
    state_.setDayFilter(day);
    rebuild();
    reloadOrders();
}

void DeliveryOrdersScreen::clearFilters()
{
    state_.clearFilters();
    rebuild();
    reloadOrders();
}

void DeliveryOrdersScreen::fillDeliveryMen()
{
    menBox_->clear();
    menBox_->addItem(L::in(this).allDeliveryMen());
    for (const DeliveryMan& man : state_.deliveryMen()) menBox_->addItem(man.name, QVariant::fromValue(man.id));
}

void DeliveryOrdersScreen::updateTitles()
{
    // The shift's board says "Pending" in English words in every language.
    const QString pendingWord =
        kind_ == Kind::shiftOrders ? L::in(this).shiftBoardPending() : L::in(this).forDelivery();
    tabs_->setTabText(
        0, pendingWord + QStringLiteral(" (") + QString::number(state_.orders().pendingCount()) + QLatin1Char(')'));
    tabs_->setTabText(1, L::in(this).completed() + QStringLiteral(" (") +
                             QString::number(state_.orders().completedCount()) + QLatin1Char(')'));
}

void DeliveryOrdersScreen::rebuild()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    back_->setIcon(MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
                                       palette().color(QPalette::WindowText)));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, palette().color(QPalette::WindowText)));
    refresh_->setToolTip(L::in(this).refresh());
    const bool selecting = state_.isSelecting();
    const bool pendingTab = tabs_->currentIndex() == 0;
    refresh_->setVisible(state_.showsRefresh());
    clearFilters_->setText(L::in(this).clearFilters());
    clearFilters_->setVisible(state_.showsClearFilters());
    selectedLabel_->setText(L::in(this).selectedCount(static_cast<qint64>(state_.selection().size())));
    selectedLabel_->setVisible(selecting);
    select_->setVisible(kind_ == Kind::delivery);
    select_->setText(selecting ? L::in(this).cancel() : L::in(this).selectAction());
    select_->setIcon(UsersLook::icon(selecting ? QStringLiteral("close") : QStringLiteral("checklist"), 18,
                                     UsersLook::tone(UsersLook::kBlue)));
    selectAllRow_->setVisible(state_.showsSelectAll(pendingTab));
    selectAll_->setText(L::in(this).selectAll());
    selectAll_->setChecked(state_.allShownSelected());
    selectAllCount_->setText(BidiText::leftToRightIn(this, QString::number(state_.shownSelected()) +
                                                               QStringLiteral(" / ") +
                                                               QString::number(state_.orders().pending().size())));
    batch_->setText(L::in(this).assignDeliveryMan() + QStringLiteral(" (") +
                    BidiText::leftToRightIn(this, QString::number(state_.selection().size())) + QLatin1Char(')'));
    batch_->setVisible(state_.showsBatchAssign(pendingTab));
    updateTitles();
    body_->setCurrentIndex(state_.orders().isLoading() ? 0 : 1);
    rebuildFilters();
}

void DeliveryOrdersScreen::rebuildFilters()
{
    const DeliveryOrderRules::Filter& filter = state_.filter();
    menLabel_->setText(L::in(this).filterByDeliveryMan());
    dayLabel_->setText(L::in(this).filterByDate());
    if (menBox_->count() > 0) {
        menBox_->setItemText(0, L::in(this).allDeliveryMen());
        const int at = filter.deliveryManId ? menBox_->findData(QVariant::fromValue(*filter.deliveryManId)) : 0;
        menBox_->setCurrentIndex(std::max(0, at));
    }
    dateButton_->setText(filter.day ? dayText(*filter.day) : L::in(this).allDates());
    // "All Dates" is greyed; a chosen day reads in the outline's colour.
    dateButton_->setStyleSheet(
        filter.day
            ? QString()
            : QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(UsersLook::css(UsersLook::kGrey)));
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const auto pending = static_cast<qint64>(state_.orders().pendingCount());
    const auto completed = static_cast<qint64>(state_.orders().completedCount());
    const bool shiftBoard = kind_ == Kind::shiftOrders;
    summary_->setText(texts->showingSummary(pending, completed));
    summary_->setVisible(state_.showsSummary());
    // The shift's board words its empty tabs in English in every language.
    lists_->setEmptyTexts(
        shiftBoard ? L::in(this).shiftBoardNoPendingOrders() : L::in(this).noOrdersForDelivery(),
        shiftBoard ? L::in(this).shiftBoardNoCompletedOrders() : L::in(this).noCompletedDeliveryOrders());
    loadMoreButton()->setText(L::in(this).loadMoreOrders());
    lists_->setMoreVisible(state_.orders().hasMoreCompleted());
    LeadingAlignment::apply(this);
}

void DeliveryOrdersScreen::rebuildCards()
{
    lists_->setOrders(
        state_.orders().pending(), state_.orders().completed(), state_.orders().hasMoreCompleted(),
        [this](const PosOrder& order, bool withActions) -> QFrame* {
            if (withActions && state_.isSelecting()) {
                auto* row = new DeliverySelectRow(order, state_.isSelected(order), services_.currency, this);
                connect(row, &DeliverySelectRow::toggled, this, &DeliveryOrdersScreen::toggleSelected);
                return row;
            }
            auto* card = new DeliveryOrderCard(order, withActions, services_.currency, this);
            connect(card, &DeliveryOrderCard::assignRequested, this, &DeliveryOrdersScreen::assignDeliveryMan);
            connect(card, &DeliveryOrderCard::editRequested, this, &DeliveryOrdersScreen::editOrder);
            connect(card, &DeliveryOrderCard::cancelRequested, this, &DeliveryOrdersScreen::cancelOrder);
            connect(card, &DeliveryOrderCard::collectRequested, this, &DeliveryOrdersScreen::markOrderAsPaid);
            return card;
        });
    LeadingAlignment::apply(this);
}

QPushButton* DeliveryOrdersScreen::loadMoreButton() const { return lists_->loadMoreButton(); }

QList<DeliveryOrderCard*> DeliveryOrdersScreen::pendingCards() const
{
    return DeliveryTabLists::cardsOfKind<DeliveryOrderCard>(lists_->pendingCards());
}

QList<DeliverySelectRow*> DeliveryOrdersScreen::selectRows() const
{
    return DeliveryTabLists::cardsOfKind<DeliverySelectRow>(lists_->pendingCards());
}

void DeliveryOrdersScreen::setSelecting(bool selecting)
{
    // The shift's board has no selection mode.
    state_.setSelecting(selecting);
    rebuild();
    rebuildCards();
}

void DeliveryOrdersScreen::toggleSelected(long long id)
{
    if (!state_.toggleSelected(id)) return;
    rebuild();
    rebuildCards();
}

void DeliveryOrdersScreen::toggleSelectAll()
{
    if (!state_.toggleSelectAll()) return;
    rebuild();
    rebuildCards();
}

QList<DeliveryOrderCard*> DeliveryOrdersScreen::completedCards() const
{
    return DeliveryTabLists::cardsOfKind<DeliveryOrderCard>(lists_->completedCards());
}

void DeliveryOrdersScreen::openDatePicker()
{
    if (dialog_) return;
    // Orders are dated when the till makes them: nothing lies after today.
    const QDate today = Clock::now().date();
    auto* picker = new DatePickDialog(this, {.selected = state_.filter().day.value_or(today),
                                             .first = QDate(2020, 1, 1),
                                             .last = today,
                                             .cancelText = L::in(this).cancel(),
                                             .okText = L::in(this).ok()});
    DeliveryLook::setUpDialog(picker, QStringLiteral("deliveryDateDialog"), 320);
    connect(picker, &DatePickDialog::picked, this, [this](const QDate& day) { setDayFilter(day); });
    showDialog(picker);
}

void DeliveryOrdersScreen::goBack()
{
    if (state_.isSelecting()) {
        setSelecting(false);
        return;
    }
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

void DeliveryOrdersScreen::loadDataThen(std::function<void()> then)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &DeliveryOrdersScreen::loaded, this, [connection, then = std::move(then)] {
        QObject::disconnect(*connection);
        if (then) then();
    });
    loadData();
}

void DeliveryOrdersScreen::addServiceManThen(std::function<void(const DeliveryMan&)> onCreated,
                                             std::function<void()> onChanged)
{
    if (state_.isEnrolled()) {
        // The cloud's service man is assigned at once: he joins the board's
        // list only with its next read.
        const DeliveryScreenHooks::AddServiceManDialog& dialog = DeliveryScreenHooks::addServiceManDialog();
        if (!dialog) {
            Log::warn(QStringLiteral("Adding a service man through the cloud is not available in this build"));
            return;
        }
        QPointer<DeliveryOrdersScreen> self(this);
        dialog(this, [self, onCreated = std::move(onCreated)](std::optional<DeliveryMan> man) {
            if (self && man) onCreated(*man);
        });
        return;
    }
    auto* form = new DeliveryManFormScreen(std::nullopt, services_.editor);
    connect(form, &DeliveryManFormScreen::closed, this, [this, onChanged = std::move(onChanged)](bool saved) {
        if (saved) loadDataThen(onChanged);
    });
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(form);
        return;
    }
    // Without a navigator the form is a window of its own.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(720, 640);
    form->show();
}

void DeliveryOrdersScreen::assignDeliveryMan(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id || !DeliveryOrderRules::isPending(order, services_.board.scope())) return;
    const long long id = *order.id;
    const auto onCreated = [this, order](const DeliveryMan& man) { applyAssignment(order, man); };
    const auto onChanged = [this, order, id] {
        // The order as the board reads it now.
        for (const PosOrder& shown : state_.orders().pending()) {
            if (shown.id == id) {
                assignDeliveryMan(shown);
                return;
            }
        }
        assignDeliveryMan(order);
    };
    if (state_.deliveryMen().empty()) {
        auto* ask = new ConfirmationDialog(this, L::in(this).assignDeliveryMan(), L::in(this).noActiveDeliveryMen(),
                                           L::in(this).cancel(), L::in(this).addDeliveryMan(), false);
        ask->setObjectName(QStringLiteral("noDeliveryMenDialog"));
        connect(ask, &QDialog::accepted, this,
                [this, onCreated, onChanged] { addServiceManThen(onCreated, onChanged); });
        showDialog(ask);
        return;
    }
    auto* chooser = new DeliveryManChooserDialog(state_.deliveryMen(), std::nullopt, this);
    connect(chooser, &QDialog::accepted, this, [this, chooser, order, onCreated, onChanged] {
        if (chooser->addRequested()) {
            addServiceManThen(onCreated, onChanged);
        } else if (chooser->chosen()) {
            applyAssignment(order, *chooser->chosen());
        }
    });
    showDialog(chooser);
}

void DeliveryOrdersScreen::applyAssignment(const PosOrder& order, const DeliveryMan& man)
{
    if (!order.id) return;
    DeliveryOrderActions* actions = &services_.actions;
    acting_ = true;
    track(AsyncRun::run(
        this, [actions, id = *order.id, man] { return actions->assignDeliveryMan(id, man); },
        [this, man](PosOrder saved) {
            acting_ = false;
            // The board reads its orders again while the receipt comes up.
            reloadOrders();
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showColored(texts->deliveryManAssigned(man.name, saved.name), DeliveryLook::kGreen, 2000);
            Q_EMIT actionFinished();
            QTimer::singleShot(receiptDelayMs_, this, [this, saved, man] {
                if (isVisible()) openReceipt(saved, man);
            });
        },
        [this](const QString& message) {
            acting_ = false;
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showError(texts->errorAssigningDeliveryMan(message));
            Q_EMIT actionFinished();
        }));
}

void DeliveryOrdersScreen::openReceipt(const PosOrder& order, const DeliveryMan& man)
{
    auto* receipt = new DeliveryReceiptDialog(
        DeliveryReceipts::Assignment{order, man.name, man.phone, man.motorcycleNumber, order.deliveryFee},
        DeliveryReceiptDialog::Services{services_.receipts, services_.printDialogs, services_.printQueue}, this);
    showDialog(receipt);
}

void DeliveryOrdersScreen::batchAssignDeliveryMan()
{
    if (state_.selection().empty() || isBusy() || dialog_) return;
    if (state_.deliveryMen().empty()) {
        showColored(L::in(this).noActiveDeliveryMen(), DeliveryLook::kOrange);
        return;
    }
    auto* chooser = new DeliveryManChooserDialog(state_.deliveryMen(), state_.selection().size(), this);
    connect(chooser, &QDialog::accepted, this, [this, chooser] {
        if (chooser->addRequested()) {
            addServiceManThen([this](const DeliveryMan& man) { applyBatchAssignment(man); },
                              [this] { batchAssignDeliveryMan(); });
        } else if (chooser->chosen()) {
            applyBatchAssignment(*chooser->chosen());
        }
    });
    showDialog(chooser);
}

void DeliveryOrdersScreen::applyBatchAssignment(const DeliveryMan& man)
{
    // Only the selected orders the board shows, in the order shown.
    const std::vector<long long> ids = state_.selectedShownIds();
    DeliveryOrderActions* actions = &services_.actions;
    acting_ = true;
    const auto leaveSelection = [this] {
        acting_ = false;
        state_.leaveSelection();
        rebuild();
        rebuildCards();
    };
    track(AsyncRun::run(
        this, [actions, ids, man] { return actions->assignDeliveryMen(ids, man).size(); },
        [this, man, leaveSelection](std::size_t count) {
            leaveSelection();
            loadDataThen([this, man, count] {
                showColored(L::in(this).deliveryBatchAssigned(man.name, static_cast<qint64>(count)),
                            DeliveryLook::kGreen, 3000);
                Q_EMIT actionFinished();
            });
        },
        [this, leaveSelection](const QString& message) {
            leaveSelection();
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showError(texts->errorAssigningDeliveryMan(message));
            Q_EMIT actionFinished();
        }));
}

void DeliveryOrdersScreen::editOrder(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id) return;
    if (order.deliveryManId) {
        showColored(L::in(this).deliveryEditBlockedAssigned(), DeliveryLook::kOrange);
        return;
    }
    auto* dialog = new DeliveryEditDialog(order, this);
    connect(dialog, &QDialog::accepted, this, [this, dialog, id = *order.id] {
        DeliveryOrderActions* actions = &services_.actions;
        const QString address = dialog->address();
        const std::vector<QString> quantities = dialog->qtyTexts();
        runAction([actions, id, address, quantities] { actions->editOrder(id, address, quantities); },
                  [this] { showColored(L::in(this).orderUpdatedSuccess(), DeliveryLook::kGreen); },
                  [this](const QString& message) {
                      const AppLocalizations* texts = &AppLocalizations::in(this);
                      showError(texts->errorUpdatingOrderDetails(message));
                  });
    });
    showDialog(dialog);
}

void DeliveryOrdersScreen::cancelOrder(const PosOrder& order)
{
    if (isBusy() || dialog_ || !order.id || DeliveryOrderRules::isCancelled(order)) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString name = order.name;
    auto* confirm = new ConfirmationDialog(this, L::in(this).cancelOrder(), texts->confirmCancelOrder(name),
                                           L::in(this).cancel(), L::in(this).confirmCancel(), true);
    confirm->setObjectName(QStringLiteral("cancelConfirmDialog"));
    const long long id = *order.id;
    const auto cancel = [this, id, name](const QString& reason) {
        DeliveryOrderActions* actions = &services_.actions;
        runAction([actions, id, reason] { actions->cancelOrder(id, reason); },
                  [this, name] {
                      const AppLocalizations* t = &AppLocalizations::in(this);
                      showError(t->orderCancelledSuccess(name));
                  },
                  [this](const QString& message) {
                      const AppLocalizations* t = &AppLocalizations::in(this);
                      showError(t->errorCancellingOrder(message));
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
                PaymentMethodsHint::offer(this);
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
            const AppLocalizations* texts = &AppLocalizations::in(this);
            showError(texts->errorLoadingData(message));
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
    auto* dialog = new DeliveryPaymentConfirmDialog(order, collected, method.name, services_.currency,
                                                    services_.actions.mayRecordShortfall(), this);
    const long long id = *order.id;
    const QString name = method.name;
    connect(dialog, &QDialog::accepted, this, [this, dialog, id, name, collected] {
        DeliveryOrderActions* actions = &services_.actions;
        const bool recordShortfall = dialog->recordsShortfall();
        runAction([actions, id, name, collected,
                   recordShortfall] { actions->collectPayment(id, name, collected, recordShortfall); },
                  [this] { showColored(L::in(this).orderPaidSuccess(), DeliveryLook::kGreen, 2000); },
                  [this](const QString& message) {
                      Log::fail(QStringLiteral("Error marking order as paid: ") + message);
                      const AppLocalizations* texts = &AppLocalizations::in(this);
                      showError(texts->errorMarkingPaid(message), 5000);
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
