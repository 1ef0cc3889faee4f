/*
 * Draws a board of orders with a pending and a completed tab, for deliveries or for a shift. What
 * it shows comes from work_.state(), apart from the current tab. A user's choice changes that
 * state first; then rebuild redraws the bars, filters and counts, and rebuildCards the widgets of
 * the orders. Reads run in work_ and come back as signals, which lead to the same redraws and, for
 * most of them, to loaded. Order actions go to dialogs_, whose finished leaves here as
 * actionFinished.
 */
#include "ui/delivery/delivery_orders_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/delivery/delivery_order_card.h"
#include "ui/delivery/delivery_order_dialogs.h"
#include "ui/delivery/delivery_select_row.h"
#include "ui/delivery/delivery_tab_lists.h"
#include "ui/shell/navigator.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

QString dayText(const QDate& day) { return Time::localDay(day); }

}  // namespace

// The initialisers create the widgets without their texts, the body lays them out and connects
// them, and the rebuild at the end writes the words. dialogs_ keeps a reference to work_, so work_
// has to be constructed before it and outlive it.
DeliveryOrdersScreen::DeliveryOrdersScreen(Services services, std::optional<long long> sessionId, Kind kind,
                                           QWidget* parent)
    : QWidget(parent),
      services_(services),
      kind_(kind),
      work_(services.board, services.actions, sessionId, kind == Kind::delivery),
      dialogs_(std::make_unique<DeliveryOrderDialogs>(*this, services, work_)),
      bar_{new QToolButton(this), new QPushButton(this), new QToolButton(this), PlainLabel::make(QString(), this),
           new QPushButton(this)},
      pages_{new QTabBar(this), new QStackedWidget(this), new QWidget(this)},
      filters_{UsersLook::fieldLabel(QString(), this), UsersLook::fieldLabel(QString(), this), new QComboBox(this),
               new QPushButton(this), PlainLabel::make(QString(), this)},
      lists_(new DeliveryTabLists(
          kind == Kind::shiftOrders ? QStringLiteral("pending_actions") : QStringLiteral("delivery_dining"),
          QStringLiteral("inventory_2"), this)),
      selection_(Selection::make(this))
{
    // Set before followTheme, which is given this name.
    setObjectName(kind_ == Kind::shiftOrders ? QStringLiteral("sessionOrdersScreen")
                                             : QStringLiteral("deliveryOrdersScreen"));
    UsersLook::followTheme(this, objectName());
    setUpActionBar();
    pages_.tabs->setObjectName(QStringLiteral("deliveryTabs"));
    // The order of the two tabs is fixed: rebuild takes index 0 for the pending orders, and
    // showCounts writes to 0 and 1. Their texts are blank until the first rebuild.
    pages_.tabs->addTab(QString());
    pages_.tabs->addTab(QString());
    lists_->followTabs(pages_.tabs);
    // The select-all row and the batch button depend on the current tab, so changing it needs a
    // rebuild, though no new cards. Connected after addTab, because adding the first tab already
    // emits currentChanged, when the screen is only half set up.
    connect(pages_.tabs, &QTabBar::currentChanged, this, [this] { rebuild(); });
    setUpFilters();
    if (kind_ == Kind::shiftOrders) {
        pages_.tabs->setTabIcon(
            0, MaterialIcons::icon(QStringLiteral("pending_actions"), 18, UsersLook::tone(UsersLook::kBlue)));
    }
    connect(loadMoreButton(), &QPushButton::clicked, this, &DeliveryOrdersScreen::loadMoreCompleted);
    setUpSelection();

    // The select-all row stands above the lists and the batch button below them. They are separate
    // widgets, so rebuild can show or hide each by its own rule.
    Column{filters_.box(pages_.content), filters_.summary, selection_.row, Stretched{lists_, 1}, selection_.batch}
        .margins(12, 8, 12, 0)
        .attachTo(pages_.content);
    // The loading page has to be added first: rebuild shows page 0 while the orders are loading
    // and page 1, the content, otherwise.
    pages_.body->addWidget(ListPages::loading(UsersLook::kBlue, pages_.body));
    pages_.body->addWidget(pages_.content);
    Column{
        Row{bar_.back, bar_.selectedLabel, Stretch{1}, bar_.clearFilters, bar_.refresh, bar_.select},
        pages_.tabs,
        Stretched{pages_.body, 1},
    }
        .margins(8, 8, 8, 0)
        .attachTo(this);

    connect(&work_, &DeliveryBoardWork::loadingChanged, this, &DeliveryOrdersScreen::rebuild);
    connect(&work_, &DeliveryBoardWork::deliveryMenRead, this,
            [this] { filters_.fillDeliveryMen(work_.state().deliveryMen(), L::in(this).allDeliveryMen()); });
    // loaded comes last, so its listeners find the board already redrawn. The dialogs'
    // loadDataThen waits for this signal before it goes on.
    connect(&work_, &DeliveryBoardWork::ordersRead, this, [this] {
        rebuild();
        rebuildCards();
        Q_EMIT loaded();
    });
    // A failed read emits loaded as well; otherwise a follow-up waiting in loadDataThen would stay
    // connected and run after some later read. The cards are left as they were.
    connect(&work_, &DeliveryBoardWork::readFailed, this, [this](const QString& message) {
        SnackBar::showColored(this, L::in(this).errorLoadingData(message), DeliveryLook::kRed, 4000);
        Q_EMIT loaded();
    });
    // Disabled while a page is on its way, so a second click cannot ask for another one.
    connect(&work_, &DeliveryBoardWork::loadingMoreChanged, this,
            [this] { loadMoreButton()->setEnabled(!work_.isLoadingMore()); });
    // A further page changes the lists, so the cards alone are redrawn.
    connect(&work_, &DeliveryBoardWork::pageAdded, this, [this] {
        rebuildCards();
        Q_EMIT loaded();
    });
    // Unlike a failed read of the board, a failed page only shows its message and does not emit
    // loaded.
    connect(&work_, &DeliveryBoardWork::pageFailed, this, [this](const QString& message) {
        SnackBar::showColored(this, L::in(this).errorLoadingData(message), DeliveryLook::kRed, 4000);
    });
    connect(dialogs_.get(), &DeliveryOrderDialogs::finished, this, &DeliveryOrdersScreen::actionFinished);

    // Fills in the texts and icons before the first read begins, so the screen has its words while
    // it waits.
    rebuild();
    loadData();
}

void DeliveryOrdersScreen::setUpActionBar()
{
    bar_.back->setObjectName(QStringLiteral("backButton"));
    bar_.back->setProperty("plain", true);
    // Back has two meanings. In selection mode it only leaves that mode and the page stays.
    // Otherwise it pops the page, but only with another one beneath: with 2 pages it goes back to
    // the first, with 1 it does nothing.
    connect(bar_.back, &QToolButton::clicked, this, [this] {
        if (work_.state().isSelecting()) {
            setSelecting(false);
            return;
        }
        Navigator* navigator = Navigator::of(this);
        if (navigator && navigator->pages().size() > 1) navigator->pop();
    });
    bar_.clearFilters->setObjectName(QStringLiteral("clearFiltersButton"));
    UsersLook::tintTextButton(bar_.clearFilters, UsersLook::Tone::blue);
    connect(bar_.clearFilters, &QPushButton::clicked, this, &DeliveryOrdersScreen::clearFilters);
    bar_.refresh->setObjectName(QStringLiteral("refreshButton"));
    bar_.refresh->setProperty("plain", true);
    connect(bar_.refresh, &QToolButton::clicked, this, &DeliveryOrdersScreen::loadData);
    bar_.selectedLabel->setObjectName(QStringLiteral("selectedLabel"));
    bar_.selectedLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bar_.select->setObjectName(QStringLiteral("selectButton"));
    UsersLook::tintTextButton(bar_.select, UsersLook::Tone::blue);
    connect(bar_.select, &QPushButton::clicked, this, [this] { setSelecting(!work_.state().isSelecting()); });
}

void DeliveryOrdersScreen::setUpFilters()
{
    filters_.menBox->setObjectName(QStringLiteral("deliveryManFilter"));
    filters_.menBox->setMinimumWidth(220);
    // activated fires for a choice made by the user, not when code sets the index. With
    // currentIndexChanged, the index set in Filters::show would start a new read from within a
    // redraw.
    connect(filters_.menBox, &QComboBox::activated, this, [this](int index) {
        // The first item, for all men, carries no data, so its variant is invalid and becomes
        // nullopt. An item holding 7 becomes a filter for man 7.
        const QVariant id = filters_.menBox->itemData(index);
        setDeliveryManFilter(id.isValid() ? std::optional<long long>(id.toLongLong()) : std::nullopt);
    });
    filters_.dateButton->setObjectName(QStringLiteral("dateFilter"));
    filters_.dateButton->setMinimumWidth(160);
    UsersLook::outline(filters_.dateButton);
    // pickDay hands the chosen day back through setDayFilter.
    connect(filters_.dateButton, &QPushButton::clicked, dialogs_.get(), &DeliveryOrderDialogs::pickDay);
    filters_.summary->setObjectName(QStringLiteral("summaryLine"));
}

// Puts the existing filter widgets into a new frame, which takes them over as its children; the
// pointers in Filters stay valid. Both columns have stretch 1 and share the width evenly.
QFrame* DeliveryOrdersScreen::Filters::box(QWidget* parent) const
{
    auto* frame = new QFrame(parent);
    frame->setProperty("box", true);
    Row{Stretched{Column{menLabel, menBox}, 1}, Stretched{Column{dayLabel, dateButton}, 1}}.attachTo(frame);
    return frame;
}

// The box and its count are children of the row and vanish with it. The batch button belongs to
// the screen, as it has a place and a visibility of its own.
DeliveryOrdersScreen::Selection DeliveryOrdersScreen::Selection::make(QWidget* screen)
{
    auto* row = new QWidget(screen);
    auto* all = new QCheckBox(row);
    QLabel* count = PlainLabel::make(QString(), row);
    return {row, all, count, new QPushButton(screen)};
}

void DeliveryOrdersScreen::setUpSelection()
{
    selection_.row->setObjectName(QStringLiteral("selectAllRow"));
    selection_.all->setObjectName(QStringLiteral("selectAllBox"));
    selection_.count->setObjectName(QStringLiteral("selectAllCount"));
    // clicked, not toggled: rebuild calls setChecked to show the state, which would emit toggled
    // and change the selection again.
    connect(selection_.all, &QCheckBox::clicked, this, [this] { toggleSelectAll(); });
    Row{selection_.all, Stretch{1}, selection_.count}.margins(12, 0, 12, 0).attachTo(selection_.row);
    selection_.batch->setObjectName(QStringLiteral("batchAssignButton"));
    selection_.batch->setMinimumHeight(44);
    UsersLook::fill(selection_.batch, UsersLook::Tone::blue);
    connect(selection_.batch, &QPushButton::clicked, this, &DeliveryOrdersScreen::batchAssignDeliveryMan);
}

// Defined here because the unique_ptr needs the complete DeliveryOrderDialogs to delete it, and
// that class's header itself includes the screen's.
DeliveryOrdersScreen::~DeliveryOrdersScreen() = default;

// As in the other filter setters, the state changes first, the rebuild shows the new filter at
// once, and the read then brings the orders for it. nullopt stands for all men.
void DeliveryOrdersScreen::setDeliveryManFilter(std::optional<long long> id)
{
    work_.state().setDeliveryManFilter(id);
    rebuild();
    work_.reloadOrders();
}

void DeliveryOrdersScreen::setDayFilter(std::optional<QDate> day)
{
    work_.state().setDayFilter(day);
    rebuild();
    work_.reloadOrders();
}

void DeliveryOrdersScreen::clearFilters()
{
    work_.state().clearFilters();
    rebuild();
    work_.reloadOrders();
}

// Clearing the box drops the choice shown in it, but not the filter in the state; the next rebuild
// picks the matching item again. The item for all men has to stay first and without data, as
// Filters::show and the activated handler count on both.
void DeliveryOrdersScreen::Filters::fillDeliveryMen(const std::vector<DeliveryMan>& men, const QString& all) const
{
    menBox->clear();
    menBox->addItem(all);
    for (const DeliveryMan& man : men) menBox->addItem(man.name, QVariant::fromValue(man.id));
}

// With the word "Completed" and a count of 12 the second tab reads "Completed (12)".
void DeliveryOrdersScreen::Pages::showCounts(const QString& pendingWord, std::size_t pending,
                                             const QString& completedWord, std::size_t completed) const
{
    tabs->setTabText(0, pendingWord + QStringLiteral(" (") + QString::number(pending) + QLatin1Char(')'));
    tabs->setTabText(1, completedWord + QStringLiteral(" (") + QString::number(completed) + QLatin1Char(')'));
}

// Redraws everything but the order widgets from the state and reads no orders, so it can run as
// often as needed. Where the lists or the selection have changed, the caller has to run
// rebuildCards too.
void DeliveryOrdersScreen::rebuild()
{
    const DeliveryBoardState& state = work_.state();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Back points against the reading direction, so the arrow turns round in right-to-left
    // layouts.
    bar_.back->setIcon(MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
                                           palette().color(QPalette::WindowText)));
    bar_.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, palette().color(QPalette::WindowText)));
    bar_.refresh->setToolTip(L::in(this).refresh());
    const bool selecting = state.isSelecting();
    const bool pendingTab = pages_.tabs->currentIndex() == 0;
    bar_.refresh->setVisible(state.showsRefresh());
    bar_.clearFilters->setText(L::in(this).clearFilters());
    bar_.clearFilters->setVisible(state.showsClearFilters());
    bar_.selectedLabel->setText(L::in(this).selectedCount(static_cast<qint64>(state.selection().size())));
    bar_.selectedLabel->setVisible(selecting);
    bar_.select->setVisible(kind_ == Kind::delivery);
    bar_.select->setText(selecting ? L::in(this).cancel() : L::in(this).selectAction());
    bar_.select->setIcon(UsersLook::icon(selecting ? QStringLiteral("close") : QStringLiteral("checklist"), 18,
                                         UsersLook::tone(UsersLook::kBlue)));
    selection_.row->setVisible(state.showsSelectAll(pendingTab));
    selection_.all->setText(L::in(this).selectAll());
    // The click has already flipped the box by itself; this sets it to what the state says.
    selection_.all->setChecked(state.allShownSelected());
    // Kept left to right, so that 3 selected of 12 reads "3 / 12" in a right-to-left language too
    // and not the other way round. Only the selected orders now shown count here, while the batch
    // button below gives the size of the whole selection.
    selection_.count->setText(BidiText::leftToRightIn(this, QString::number(state.shownSelected()) +
                                                                QStringLiteral(" / ") +
                                                                QString::number(state.orders().pending().size())));
    selection_.batch->setText(L::in(this).assignDeliveryMan() + QStringLiteral(" (") +
                              BidiText::leftToRightIn(this, QString::number(state.selection().size())) +
                              QLatin1Char(')'));
    selection_.batch->setVisible(state.showsBatchAssign(pendingTab));
    // The shift's board says "Pending" in English words in every language.
    pages_.showCounts(kind_ == Kind::shiftOrders ? L::in(this).shiftBoardPending() : L::in(this).forDelivery(),
                      state.orders().pendingCount(), L::in(this).completed(), state.orders().completedCount());
    pages_.body->setCurrentIndex(state.orders().isLoading() ? 0 : 1);
    rebuildFilters();
}

void DeliveryOrdersScreen::Filters::show(const DeliveryOrderRules::Filter& filter, const QString& allMen,
                                         const QString& allDates) const
{
    // The box is empty until the delivery men have been read, and then there is no item to rename
    // or select. Renaming item 0 here also brings its text up to date after a change of language,
    // without filling the box again.
    if (menBox->count() > 0) {
        menBox->setItemText(0, allMen);
        const int at = filter.deliveryManId ? menBox->findData(QVariant::fromValue(*filter.deliveryManId)) : 0;
        // findData gives -1 for a man who is not in the list, and max turns that into 0, the item
        // for all men. A man found at index 3 stays at 3.
        menBox->setCurrentIndex(std::max(0, at));
    }
    dateButton->setText(filter.day ? dayText(*filter.day) : allDates);
    // "All Dates" is greyed; a chosen day reads in the outline's colour.
    dateButton->setStyleSheet(
        filter.day
            ? QString()
            : QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(UsersLook::css(UsersLook::kGrey)));
}

void DeliveryOrdersScreen::rebuildFilters()
{
    filters_.menLabel->setText(L::in(this).filterByDeliveryMan());
    filters_.dayLabel->setText(L::in(this).filterByDate());
    filters_.show(work_.state().filter(), L::in(this).allDeliveryMen(), L::in(this).allDates());
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const DeliveryBoardState& state = work_.state();
    const auto pending = static_cast<qint64>(state.orders().pendingCount());
    const auto completed = static_cast<qint64>(state.orders().completedCount());
    const bool shiftBoard = kind_ == Kind::shiftOrders;
    filters_.summary->setText(texts->showingSummary(pending, completed));
    filters_.summary->setVisible(state.showsSummary());
    // The shift's board words its empty tabs in English in every language.
    lists_->setEmptyTexts(
        shiftBoard ? L::in(this).shiftBoardNoPendingOrders() : L::in(this).noOrdersForDelivery(),
        shiftBoard ? L::in(this).shiftBoardNoCompletedOrders() : L::in(this).noCompletedDeliveryOrders());
    // Written on each rebuild, as the button is made by lists_ and gets its text here.
    loadMoreButton()->setText(L::in(this).loadMoreOrders());
    lists_->setMoreVisible(state.orders().hasMoreCompleted());
    LeadingAlignment::apply(this);
}

// Hands both lists to lists_ together with a function that makes the widget for one order.
// Selected marks are passed in when a row is made, so a change of selection has to come through
// here to be seen.
void DeliveryOrdersScreen::rebuildCards()
{
    const DeliveryBoardState& state = work_.state();
    // The function names QFrame* as its result because its two branches return different classes,
    // which a lambda cannot deduce.
    lists_->setOrders(
        state.orders().pending(), state.orders().completed(), state.orders().hasMoreCompleted(),
        [this, &state](const PosOrder& order, bool withActions) -> QFrame* {
            // Selection applies to orders drawn with actions; the rest remain plain cards while
            // the mode is on. A select row offers none of the four card actions, only its toggle.
            if (withActions && state.isSelecting()) {
                auto* row = new DeliverySelectRow(order, state.isSelected(order), services_.currency, this);
                connect(row, &DeliverySelectRow::toggled, this, &DeliveryOrdersScreen::toggleSelected);
                return row;
            }
            auto* card = new DeliveryOrderCard(order, withActions, services_.currency, this);
            // The card's requests end up in dialogs_, which decides whether the action may start
            // at that moment.
            connect(card, &DeliveryOrderCard::assignRequested, this, &DeliveryOrdersScreen::assignDeliveryMan);
            connect(card, &DeliveryOrderCard::editRequested, this, &DeliveryOrdersScreen::editOrder);
            connect(card, &DeliveryOrderCard::cancelRequested, this, &DeliveryOrdersScreen::cancelOrder);
            connect(card, &DeliveryOrderCard::collectRequested, this, &DeliveryOrdersScreen::markOrderAsPaid);
            return card;
        });
    LeadingAlignment::apply(this);
}

QPushButton* DeliveryOrdersScreen::loadMoreButton() const { return lists_->loadMoreButton(); }

// In selection mode the pending orders drawn with actions are select rows and not cards;
// selectRows finds those.
QList<DeliveryOrderCard*> DeliveryOrdersScreen::pendingCards() const
{
    return DeliveryTabLists::cardsOfKind<DeliveryOrderCard>(lists_->pendingCards());
}

QList<DeliverySelectRow*> DeliveryOrdersScreen::selectRows() const
{
    return DeliveryTabLists::cardsOfKind<DeliverySelectRow>(lists_->pendingCards());
}

// Reached from the select button, from back, and from the dialogs when a batch assignment has
// ended. The cards are made anew because the mode changes the class of widget used for pending
// orders.
void DeliveryOrdersScreen::setSelecting(bool selecting)
{
    // The shift's board has no selection mode.
    work_.state().setSelecting(selecting);
    rebuild();
    rebuildCards();
}

// When the state reports no change, nothing is redrawn. Otherwise rebuild brings the counts and
// the select-all box up to date, and rebuildCards the mark on the row.
void DeliveryOrdersScreen::toggleSelected(long long id)
{
    if (!work_.state().toggleSelected(id)) return;
    rebuild();
    rebuildCards();
}

void DeliveryOrdersScreen::toggleSelectAll()
{
    if (!work_.state().toggleSelectAll()) return;
    rebuild();
    rebuildCards();
}

// Like the forwards below, this passes the order on by reference. The dialogs copy what they need,
// since the card it came from may be replaced before the user answers.
void DeliveryOrdersScreen::assignDeliveryMan(const PosOrder& order) { dialogs_->assign(order); }

void DeliveryOrdersScreen::batchAssignDeliveryMan() { dialogs_->assignSelected(); }

void DeliveryOrdersScreen::editOrder(const PosOrder& order) { dialogs_->edit(order); }

void DeliveryOrdersScreen::cancelOrder(const PosOrder& order) { dialogs_->cancel(order); }

void DeliveryOrdersScreen::markOrderAsPaid(const PosOrder& order) { dialogs_->collect(order); }

void DeliveryOrdersScreen::setReceiptDelay(int ms) { dialogs_->setReceiptDelay(ms); }

QDialog* DeliveryOrdersScreen::openDialog() const { return dialogs_->openDialog(); }

QList<DeliveryOrderCard*> DeliveryOrdersScreen::completedCards() const
{
    return DeliveryTabLists::cardsOfKind<DeliveryOrderCard>(lists_->completedCards());
}

// A new language changes nearly all the texts and a new direction the back arrow, so both redraw
// the whole screen from the state without reading the orders again. Other events go to the base
// class alone.
void DeliveryOrdersScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        rebuild();
        rebuildCards();
    }
}
