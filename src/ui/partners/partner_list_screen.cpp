/*
 * Shows suppliers or customers as a scrolling list of cards, read from the store a page at a time
 * on a worker and narrowed by the search text. The model holds the rows: page reads, refreshes of
 * one partner and deletes change it, and its signals make fillCards bind pooled cards to what it
 * now holds. generation_ marks the newest first-page read, so answers of older reads are dropped,
 * and readText_ is the text the held rows were read with. A partner saved from a page opened here
 * comes back through refreshPartner, which waits while a page is being read.
 */
#include "ui/partners/partner_list_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_listing.h"
#include "core/partners/partner_store.h"
#include "core/users/signed_in_user.h"
#include "ui/partners/clickable_row.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/partner_details_screen.h"
#include "ui/partners/partner_look.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

using L = AppLocalizations;

QToolButton* listIconButton(const QString& icon, const QColor& color, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(icon, 20, color));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The round avatar of a card: an icon or a letter on its colour.
QLabel* listAvatar(const QString& icon, const QString& letter, const QColor& color, QWidget* parent)
{
    auto* avatar = new QLabel(parent);
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    // A radius of 20 on the fixed 40 by 40 square makes a circle. bindCard writes the same style
    // sheet again when a customer's colour changes, so a new shape has to be set in both places.
    avatar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px; color: white; font-weight: bold;").arg(color.name()));
    if (icon.isEmpty())
        avatar->setText(letter);
    else
        avatar->setPixmap(MaterialIcons::pixmap(icon, 22, Qt::white, avatar->devicePixelRatioF()));
    return avatar;
}

// What the worker hands back of a delete.
struct ListRemoval {
    // A refused delete keeps Missing as its removal, so remove() has to look at allowed before it
    // drops the row.
    bool allowed = true;
    PartnerStore::Removal removal = PartnerStore::Removal::Missing;
};

}  // namespace

// The stack must hold its three pages and the model's signals must be connected before reload() at
// the end starts the first read. No card is built here: fillCards makes them when rows arrive.
PartnerListScreen::PartnerListScreen(Kind kind, PartnerScreenServices services, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      services_(services),
      model_(new PartnerMatchesModel(this))
{
    setObjectName(isSuppliers() ? QStringLiteral("suppliersScreen") : QStringLiteral("customersScreen"));
    QVBoxLayout* column = nullptr;
    QHBoxLayout* barRow = PartnerLook::actionBar(this, column);
    QWidget* bar = barRow->parentWidget();
    bar_.create = new QPushButton(bar);
    bar_.create->setObjectName(QStringLiteral("createButton"));
    bar_.create->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    bar_.create->setAutoDefault(false);
    bar_.refresh = listIconButton(QStringLiteral("refresh"), PartnerLook::grey(), QStringLiteral("refreshButton"), bar);
    barRow->addWidget(bar_.create);
    barRow->addStretch(1);
    barRow->addWidget(bar_.refresh);
    connect(bar_.create, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    connect(bar_.refresh, &QToolButton::clicked, this, &PartnerListScreen::reload);

    bar_.search = new QLineEdit(this);
    bar_.search->setObjectName(QStringLiteral("searchField"));
    bar_.search->setMinimumHeight(38);
    bar_.search->addAction(MaterialIcons::icon(QStringLiteral("search"), 20, PartnerLook::grey()),
                           QLineEdit::LeadingPosition);
    bar_.search->setClearButtonEnabled(isSuppliers());
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(bar_.search);
    column->addLayout(searchRow);
    // Each change of the text reads the first page of its matches.
    connect(bar_.search, &QLineEdit::textChanged, this, &PartnerListScreen::readFirstPage);
    // Every change of the matches refills the cards (a keystroke, a read, one row).
    connect(model_, &QAbstractItemModel::modelReset, this, &PartnerListScreen::fillCards);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &PartnerListScreen::fillCards);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &PartnerListScreen::fillCards);

    body_.pages = new QStackedWidget(this);
    // The loading page goes in first because reload() shows it by index 0; the other two are shown
    // by pointer.
    body_.pages->addWidget(ListPages::loading(PartnerLook::blue(), body_.pages));
    body_.scroll = ListPages::scrollArea(body_.pages);
    auto* host = new QWidget;
    body_.list = new QVBoxLayout(host);
    body_.list->setContentsMargins(16, 4, 16, 16);
    body_.list->setSpacing(8);
    // The stretch stays the last item, since placeCards inserts a card at index 0 or right after
    // another card. It takes the spare height, so a few cards stand together at the top.
    body_.list->addStretch(1);
    body_.scroll->setWidget(host);
    body_.pages->addWidget(body_.scroll);
    body_.empty = new QWidget(body_.pages);
    body_.empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(body_.empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(PartnerLook::iconLabel(QStringLiteral("people"), 64, PartnerLook::grey(), body_.empty), 0,
                           Qt::AlignHCenter);
    body_.emptyTitle = new QLabel(body_.empty);
    body_.emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    QFont big = body_.emptyTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setWeight(QFont::DemiBold);
    body_.emptyTitle->setFont(big);
    body_.emptyMessage = new QLabel(body_.empty);
    body_.emptyMessage->setObjectName(QStringLiteral("emptyMessage"));
    body_.emptyMessage->setProperty("role", QStringLiteral("secondary"));
    emptyColumn->addWidget(body_.emptyTitle, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(body_.emptyMessage, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    body_.pages->addWidget(body_.empty);
    column->addWidget(body_.pages, 1);
    connect(body_.scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Asks for the next page from 40 pixels before the end: with a maximum of 1000, from 960
        // on. The signal can come many times on the way; loadMore turns calls away while a read is
        // under way or no page is left.
        if (value >= body_.scroll->verticalScrollBar()->maximum() - 40) loadMore();
    });

    retranslate();
    reload();
}

bool PartnerListScreen::showsEmpty() const { return !loading_ && body_.pages->currentWidget() == body_.empty; }

bool PartnerListScreen::morePages() const { return model_->nextPage().has_value(); }

// Sets loading_, which makes finishRead emit loaded(), and reads the first page for the text now
// in the search field. Rows already held stay on screen until the answer comes; the loading page
// is shown only while the model says it has no partners.
void PartnerListScreen::reload()
{
    loading_ = true;
    if (!model_->hasPartners()) body_.pages->setCurrentIndex(0);
    readFirstPage();
}

PartnerListing::Group PartnerListScreen::group() const
{
    return isSuppliers() ? PartnerListing::Group::Suppliers : PartnerListing::Group::Customers;
}

void PartnerListScreen::showReadError(const QString& message)
{
    SnackBar::showMessage(
        this, isSuppliers() ? L::in(this).errorLoadingSuppliers(message) : L::in(this).errorLoadingCustomers(message));
}

// Starts a read that replaces the rows held. Each call steps generation_: if two keystrokes start
// reads 5 and 6, a late answer to 5 finds 6 and changes nothing. The worker holds the store by
// reference, so the store has to outlive the read.
void PartnerListScreen::readFirstPage()
{
    const int generation = ++generation_;
    readingFirst_ = true;
    const QString text = bar_.search->text();
    work_.add(AsyncRun::run(
        this, [&store = services_.store, group = group(), text] { return PartnerListing(store).page(group, text); },
        [this, generation, text](PartnerListing::Page page) {
            // A later read answers for the list.
            if (generation != generation_) return;
            readingFirst_ = false;
            readingMore_ = false;
            // Kept with the rows, because the search field may hold newer text by the time
            // loadMore or refreshPartner needs the text these rows belong to.
            readText_ = text;
            model_->setPage(std::move(page.partners), std::move(page.next));
            finishRead();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            readingFirst_ = false;
            // Takes the loading page away after a failure too: rows from an earlier read show
            // again, and without any the empty page appears.
            showBody();
            showReadError(message);
            finishRead();
        }));
}

// Ends each read that was not replaced by a later one, whether it succeeded or failed. Clearing
// loading_ in the same step makes loaded() come once for a reload, even when typing replaced its
// read, and not for a plain search or a further page.
void PartnerListScreen::finishRead()
{
    if (std::exchange(loading_, false)) Q_EMIT loaded();
    // The ids are taken out before the loop, because refreshPartner may queue an id again while it
    // runs, for instance when a handler of loaded() has started another read.
    for (long long id : std::exchange(refreshAfterLoad_, {})) refreshPartner(id);
}

// Appends the page after the rows held. It does not step generation_, so a first-page read started
// meanwhile makes this answer stale and its rows are not mixed into another search. It asks with
// readText_ and not the field's text, because the place to go on from belongs to the search that
// gave these rows.
void PartnerListScreen::loadMore()
{
    if (!morePages() || readingFirst_ || readingMore_) return;
    readingMore_ = true;
    const int generation = generation_;
    work_.add(AsyncRun::run(
        this,
        [&store = services_.store, group = group(), text = readText_, after = model_->nextPage()] {
            return PartnerListing(store).page(group, text, after);
        },
        [this, generation](PartnerListing::Page page) {
            if (generation != generation_) return;
            readingMore_ = false;
            const int held = model_->rowCount();
            model_->appendPage(std::move(page.partners), std::move(page.next));
            if (model_->rowCount() == held) fillCards();  // nothing new: the cards say there is no more
            finishRead();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            readingMore_ = false;
            showReadError(message);
            finishRead();
        }));
}

// Brings one row in line with the store without reading the pages again. The worker looks the
// partner up with the group and text of the rows held; a partner found is put into the model, and
// when none is found the row is removed.
void PartnerListScreen::refreshPartner(long long id)
{
    if (loading_ || readingFirst_ || readingMore_) {
        // The read under way may have started before the write.
        if (std::find(refreshAfterLoad_.begin(), refreshAfterLoad_.end(), id) == refreshAfterLoad_.end())
            refreshAfterLoad_.push_back(id);
        return;
    }
    // The serial is shared by all partners while refreshes_ keeps the newest request of each id,
    // so refreshes of different partners run side by side and an older one of the same partner is
    // dropped.
    const int request = ++refreshSerial_;
    refreshes_[id] = request;
    const QString text = readText_;
    work_.add(AsyncRun::run(
        this,
        [&store = services_.store, group = group(), id, text] { return PartnerListing(store).member(group, id, text); },
        [this, id, request, text](const std::optional<Partner>& partner) {
            if (!latestRefresh(id, request)) return;
            // The rows may have changed since the question was put. If it was asked for "an" and
            // the list now shows "ann", the answer fits the old rows, so it is thrown away and
            // asked again, or queued while a read runs.
            if (readingFirst_ || readingMore_ || text != readText_) {
                refreshPartner(id);  // asked again once the rows read meanwhile are in
                return;
            }
            if (partner)
                model_->put(*partner);
            else
                model_->remove(id);
            Q_EMIT listChanged();
        },
        [this, id, request](const QString& message) {
            if (!latestRefresh(id, request)) return;
            showReadError(message);
        }));
}

// Uses the request up as well as checking it. If two refreshes of partner 7 get the numbers 3 and
// 4, answer 3 finds 4 and is dropped; answer 4 matches and its entry is erased, so refreshes_ does
// not keep growing.
bool PartnerListScreen::latestRefresh(long long id, int request)
{
    const auto found = refreshes_.find(id);
    if (found == refreshes_.end() || found->second != request) return false;
    refreshes_.erase(found);
    return true;
}

// Rebuilds shown_ and cards_ in row order, so that one index names both a row's partner and its
// card; the actions of the cards rely on this. Cards without a row stay in the pool, hidden.
void PartnerListScreen::fillCards()
{
    const auto count = static_cast<std::size_t>(model_->rowCount());
    // While the list is on screen, each card shown (and each line of a card
    // shown or hidden) would lay out every card there and then: the list is
    // laid out once, when all of them are bound.
    body_.list->setEnabled(false);
    ++refills_;
    const std::vector<std::size_t> rows = placeCards(count);
    shown_.clear();
    shown_.reserve(count);
    cards_.clear();
    // Sized after placeCards, which may have added cards to the pool. The pool does not grow again
    // in this function, so the references taken in the loop stay valid.
    std::vector<char> showing(pool_.size(), 0);
    for (std::size_t i = 0; i < count; ++i) {
        Card& card = pool_[rows[i]];
        shown_.push_back(model_->partnerAt(static_cast<int>(i)));
        bindCard(card, shown_.back());
        card.lastShown = refills_;
        cards_.push_back(card.frame);
        showing[rows[i]] = 1;
        if (card.frame->isHidden()) card.frame->show();
    }
    for (std::size_t c = 0; c < pool_.size(); ++c)
        if (!showing[c] && !pool_[c].frame->isHidden()) pool_[c].frame->hide();
    body_.list->setEnabled(true);
    if (body_.scroll->widget()->isVisible()) body_.list->activate();
    if (model_->hasPartners()) showBody();
    Q_EMIT listChanged();
    // Cards that do not fill the view cannot be scrolled to their end.
    QTimer::singleShot(0, this, [this] {
        // Loads on by itself until the view can scroll or no page is left, as each page read comes
        // back through fillCards. The zero timer lets the current layout work finish first, and a
        // list that is not on screen reads no further.
        if (isVisible() && body_.scroll->verticalScrollBar()->maximum() == 0) loadMore();
    });
}

// Gives each row an index into pool_ and puts the cards into row order in the layout. A row first
// keeps the card already bound to its partner, which leaves bindCard little or nothing to do; the
// other rows take a free or a new card. Indexes stay good while the pool grows.
std::vector<std::size_t> PartnerListScreen::placeCards(std::size_t count)
{
    // Cards kept beyond the rows, bound to the partners shown last: a search
    // and its backspace show the cards they showed, without binding them again.
    constexpr std::size_t kSpareCards = PartnerListing::kPageSize;
    std::unordered_map<long long, std::size_t> byPartner;
    for (std::size_t c = 0; c < pool_.size(); ++c)
        if (pool_[c].partnerId) byPartner.emplace(*pool_[c].partnerId, c);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> rows(count, kNone);
    std::vector<char> taken(pool_.size(), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<long long>& id = model_->partnerAt(static_cast<int>(i)).id;
        const auto found = id ? byPartner.find(*id) : byPartner.end();
        // A partner listed twice keeps its card on the first of the two rows; the second is
        // treated like a row that has none.
        if (found == byPartner.end() || taken[found->second]) continue;
        rows[i] = found->second;
        taken[found->second] = 1;
    }
    // The other rows take a card never bound, else a new one while the spare
    // cards are not all made, else the one shown least lately.
    std::vector<std::size_t> free;
    for (std::size_t c = 0; c < pool_.size(); ++c)
        if (!taken[c]) free.push_back(c);
    // false sorts before true, so cards never bound come first, then the bound ones by the refill
    // that last showed them: 4 goes before 9. Cards hidden a moment ago thus keep their partner
    // longest.
    std::stable_sort(free.begin(), free.end(), [this](std::size_t a, std::size_t b) {
        return std::pair(pool_[a].lines.has_value(), pool_[a].lastShown) <
               std::pair(pool_[b].lines.has_value(), pool_[b].lastShown);
    });
    std::size_t nextFree = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i] != kNone) continue;
        const bool neverBound = nextFree < free.size() && !pool_[free[nextFree]].lines;
        // Say the page size is 10 and there are 3 rows: while the pool has fewer than 13 cards,
        // bound ones are spared and new ones built; from 13 on, free cards are bound anew.
        if (neverBound || (nextFree < free.size() && pool_.size() >= count + kSpareCards)) {
            rows[i] = free[nextFree++];
            continue;
        }
        rows[i] = pool_.size();
        pool_.push_back(buildCard());
    }
    // The layout holds every card, the hidden ones anywhere: the rows' cards
    // stand in the rows' order, and only a card out of it is moved.
    std::unordered_map<const QWidget*, int> at;
    // Positions are looked up again after each move, because taking out or inserting a card shifts
    // those behind it. The stretch has no widget and is left out.
    const auto locate = [this, &at] {
        at.clear();
        for (int item = 0; item < body_.list->count(); ++item)
            if (const QWidget* widget = body_.list->itemAt(item)->widget()) at[widget] = item;
    };
    locate();
    // Layout position of the previous row's card; a card further on is already in order, whatever
    // hidden cards lie between. Example: the layout has A, B, C and the rows want C, A. C stands
    // at 2, so last is 2. A stands at 0, so it is taken out, C drops to 1, and A goes in at 2,
    // giving B, C, A.
    int last = -1;
    for (std::size_t i = 0; i < count; ++i) {
        QFrame* frame = pool_[rows[i]].frame;
        const auto found = at.find(frame);
        if (found != at.end() && found->second > last) {
            last = found->second;
            continue;
        }
        if (found != at.end()) {
            body_.list->removeWidget(frame);
            --last;  // it stood before the row above it
        }
        body_.list->insertWidget(++last, frame);
        locate();
    }
    return rows;
}

void PartnerListScreen::showBody()
{
    body_.pages->setCurrentWidget(shown_.empty() ? body_.empty : static_cast<QWidget*>(body_.scroll));
    showEmptyTexts();
}

// For suppliers, text in the search field changes the title to none found and hides the hint to
// add the first one. Customers get the same two texts either way.
void PartnerListScreen::showEmptyTexts()
{
    const bool searching = !bar_.search->text().isEmpty();
    if (isSuppliers()) {
        body_.emptyTitle->setText(searching ? L::in(this).noSuppliersFound() : L::in(this).noSuppliers());
        body_.emptyMessage->setText(L::in(this).addFirstSupplier());
        body_.emptyMessage->setVisible(!searching);
    } else {
        body_.emptyTitle->setText(L::in(this).customersEmptyTitle());
        body_.emptyMessage->setText(L::in(this).customersEmptyMessage());
    }
    LeadingAlignment::apply(body_.empty);
}

// Builds a card bound to no partner, since bindCard fills it again and again as it is reused. The
// slots therefore capture the frame and look the partner up at the click. They must not capture
// the local Card, which is gone once it is returned by value.
PartnerListScreen::Card PartnerListScreen::buildCard()
{
    Card card;
    auto* frame = new ClickableRow;
    card.frame = frame;
    frame->setObjectName(QStringLiteral("partnerCard"));
    frame->setProperty("surface", QStringLiteral("card"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    card.avatar = isSuppliers() ? listAvatar(QString(), QStringLiteral("S"), PartnerLook::blue(), frame)
                                : listAvatar(QStringLiteral("person"), QString(), PartnerLook::blue(), frame);
    // Matches the blue avatar just made, so the first bindCard restyles it only for an inactive
    // customer.
    card.avatarState = 1;
    row->addWidget(card.avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    card.name = PlainLabel::make(QString(), frame);
    card.name->setObjectName(QStringLiteral("partnerName"));
    QFont bold = card.name->font();
    bold.setWeight(QFont::Bold);
    card.name->setFont(bold);
    texts->addWidget(card.name);
    for (QLabel** line : {&card.first, &card.second}) {
        if (line == &card.second && !isSuppliers()) break;
        *line = PlainLabel::make(QString(), frame);
        (*line)->setProperty("role", QStringLiteral("secondary"));
        texts->addWidget(*line);
    }
    row->addLayout(texts, 1);
    // The card's actions find its partner by its place among those shown.
    const auto partnerOf = [this, frame]() -> std::optional<Partner> {
        // A hidden card is not in cards_, so its index is -1 and its actions do nothing.
        const qsizetype index = cards_.indexOf(frame);
        if (index < 0 || static_cast<std::size_t>(index) >= shown_.size()) return std::nullopt;
        return shown_[static_cast<std::size_t>(index)];
    };
    const auto onPartner = [partnerOf](auto action) {
        return [partnerOf, action] {
            // The partner is a copy, so it stays good even if the action refills the list and with
            // it shown_.
            if (const std::optional<Partner> partner = partnerOf()) action(*partner);
        };
    };
    if (isSuppliers()) {
        card.edit = listIconButton(QStringLiteral("edit"), PartnerLook::blue(), QStringLiteral("editButton"), frame);
        card.remove =
            listIconButton(QStringLiteral("delete"), PartnerLook::red(), QStringLiteral("deleteButton"), frame);
        row->addWidget(card.edit);
        row->addWidget(card.remove);
        connect(card.edit, &QToolButton::clicked, this, onPartner([this](const Partner& p) { openForm(p); }));
        connect(card.remove, &QToolButton::clicked, this, onPartner([this](const Partner& p) { askDelete(p); }));
    } else {
        card.chip = PlainLabel::make(QString(), frame);
        card.chip->setObjectName(QStringLiteral("inactiveChip"));
        card.chip->setStyleSheet(
            QStringLiteral("background: rgba(158,158,158,0.25); border-radius: 10px; padding: 2px 10px;"));
        row->addWidget(card.chip);
        QToolButton* more =
            listIconButton(QStringLiteral("more_vert"), PartnerLook::grey(), QStringLiteral("menuButton"), frame);
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("partnerMenu"));
        card.viewAction = menu->addAction(QString());
        card.viewAction->setObjectName(QStringLiteral("viewAction"));
        card.editAction = menu->addAction(QString());
        card.editAction->setObjectName(QStringLiteral("editAction"));
        card.deleteAction =
            menu->addAction(MaterialIcons::icon(QStringLiteral("delete"), 18, PartnerLook::red()), QString());
        card.deleteAction->setObjectName(QStringLiteral("deleteAction"));
        more->setMenu(menu);
        row->addWidget(more);
        connect(card.viewAction, &QAction::triggered, this, onPartner([this](const Partner& p) { openDetails(p); }));
        connect(card.editAction, &QAction::triggered, this, onPartner([this](const Partner& p) { openForm(p); }));
        connect(card.deleteAction, &QAction::triggered, this, onPartner([this](const Partner& p) { askDelete(p); }));
    }
    connect(frame, &ClickableRow::clicked, this, onPartner([this](const Partner& p) { openDetails(p); }));
    retranslateCard(card);
    LeadingAlignment::apply(frame);
    return card;
}

// Gathers what the card shows in a CardLines and compares it with what was bound before; the same
// partner with the same lines leaves the labels untouched. Anything new shown on the card has to
// go into CardLines as well, or a change in it alone would be missed.
void PartnerListScreen::bindCard(Card& card, const Partner& partner)
{
    CardLines lines;
    lines.name = partner.name;
    lines.active = partner.isActive;
    if (isSuppliers()) {
        lines.first = partner.email.value_or(QString());
        lines.second = partner.phone.value_or(QString());
    } else {
        lines.first = partner.displayInfo();
    }
    if (card.partnerId == partner.id && card.lines == lines) return;
    card.partnerId = partner.id;
    card.lines = lines;
    card.name->setText(lines.name);
    const auto setLine = [](QLabel* line, const QString& text) {
        line->setText(text);
        line->setVisible(!text.isEmpty());
    };
    if (isSuppliers()) {
        card.avatar->setText(lines.name.isEmpty() ? QStringLiteral("S") : lines.name.left(1).toUpper());
        setLine(card.first, lines.first);
        setLine(card.second, lines.second);
        return;
    }
    setLine(card.first, lines.first);
    card.chip->setVisible(!partner.isActive);
    const int avatarState = partner.isActive ? 1 : 0;
    // A new style sheet makes Qt work out the label's style again, so it is set only when the
    // active state differs from the one on show.
    if (card.avatarState != avatarState) {
        card.avatarState = avatarState;
        card.avatar->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 20px; color: white; font-weight: bold;")
                .arg((partner.isActive ? PartnerLook::blue() : PartnerLook::grey()).name()));
    }
}

// Sets the texts that depend on the language and not on the partner. bindCard leaves them alone,
// so this has to run for each card built and for the pool when the language changes.
void PartnerListScreen::retranslateCard(const Card& card)
{
    if (isSuppliers()) {
        card.edit->setToolTip(L::in(this).paymentMethodsEdit());
        card.remove->setToolTip(L::in(this).productTemplatesDelete());
        return;
    }
    card.chip->setText(L::in(this).paymentMethodsInactive());
    card.viewAction->setText(L::in(this).customersViewDetails());
    card.editAction->setText(L::in(this).paymentMethodsEdit());
    card.deleteAction->setText(L::in(this).productTemplatesDelete());
}

// Opens the details with a copy of the partner as the list last read it. The builder holds the
// list through a QPointer, because the list may be gone when the page is made; the page then comes
// without the refresh.
void PartnerListScreen::openDetails(const Partner& partner)
{
    const auto kind = isSuppliers() ? PartnerDetailsScreen::Kind::Supplier : PartnerDetailsScreen::Kind::Customer;
    QPointer<PartnerListScreen> self(this);
    OdooScaffold::open(
        this, [name = partner.name](const QObject*) { return name; },
        OdooScaffold::applicationOf(this, isSuppliers() ? QStringLiteral("purchases_app") : QStringLiteral("pos_app")),
        [self, kind, partner, services = services_]() -> QWidget* {
            auto* details = new PartnerDetailsScreen(kind, partner, services);
            if (!self) return details;
            // The customers read the partner again after a saved edit, the suppliers
            // whenever the details close.
            if (!partner.id) return details;
            const long long id = *partner.id;
            if (kind == PartnerDetailsScreen::Kind::Supplier)
                connect(details, &QObject::destroyed, self, [self, id] {
                    if (self) self->refreshPartner(id);
                });
            else
                connect(details, &PartnerDetailsScreen::edited, self, [self, id] { self->refreshPartner(id); });
            return details;
        },
        services_.frame);
}

// Opens a form for a new partner when given nullopt, else for the one given. saved carries the id
// of a new partner too, and refreshPartner then asks the store whether it belongs among the rows,
// so a save needs no reload.
void PartnerListScreen::openForm(const std::optional<Partner>& partner)
{
    QPointer<PartnerListScreen> self(this);
    const bool suppliers = isSuppliers();
    const bool edit = partner.has_value();
    MenuItem::TitleBuilder title = [suppliers, edit](const QObject* context) {
        if (suppliers) return edit ? L::in(context).editSupplier() : L::in(context).addSupplier();
        return edit ? L::in(context).paymentMethodsEdit() : L::in(context).dashboardAddCustomer();
    };
    OdooScaffold::open(
        this, title,
        OdooScaffold::applicationOf(this, suppliers ? QStringLiteral("purchases_app") : QStringLiteral("pos_app")),
        [self, partner, suppliers, services = services_]() -> QWidget* {
            PartnerStore store(services.store);  // the form keeps a copy
            PartnerFormScreen* form = nullptr;
            if (suppliers)
                form = new SupplierFormScreen(partner, store, services.cloud, services.rights);
            else
                form = new CustomerFormScreen(partner, store, services.cloud);
            if (self) connect(form, &PartnerFormScreen::saved, self, &PartnerListScreen::refreshPartner);
            return form;
        },
        services_.frame);
}

// open() returns at once, so the slot keeps its own copy of the partner for when the dialog is
// accepted. WA_DeleteOnClose frees the dialog afterwards.
void PartnerListScreen::askDelete(const Partner& partner)
{
    const QString name = partner.name;
    const QString title = isSuppliers() ? L::in(this).confirmDelete() : L::in(this).customerDeleteConfirmTitle();
    const QString text =
        isSuppliers() ? L::in(this).confirmDeleteSupplier(name) : L::in(this).customerDeleteConfirmMessage(name);
    auto* dialog =
        new ConfirmationDialog(this, title, text, L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    dialog->setObjectName(QStringLiteral("deleteDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, partner] { remove(partner); });
    dialog->open();
}

// Deletes on the worker, then settles the row by the outcome. When refused, the row stays. When
// made inactive, the partner still exists and its row is read again. Otherwise, Missing included,
// the row is removed. A partner without an id starts nothing, and no deleteFinished follows.
void PartnerListScreen::remove(const Partner& partner)
{
    if (!partner.id) return;
    const long long id = *partner.id;
    const QString right = isSuppliers() ? QStringLiteral("partners.suppliers") : QStringLiteral("partners.customers");
    const QString name = partner.name;
    work_.add(AsyncRun::run(
        this,
        [&store = services_.store, &rights = services_.rights, right, id] {
            ListRemoval outcome;
            // Asked as the delete runs: a right taken away meanwhile counts.
            outcome.allowed = rights.hasAccess(right);
            if (outcome.allowed) outcome.removal = PartnerStore(store).remove(id);
            return outcome;
        },
        [this, name, id](const ListRemoval& outcome) {
            if (!outcome.allowed) {
                SnackBar::showColored(this, PartnerLook::deniedText(), PartnerLook::red());
            } else if (outcome.removal == PartnerStore::Removal::MadeInactive) {
                SnackBar::showMessage(this, QStringLiteral("\"") + name +
                                                QStringLiteral("\" is named by orders, invoices, bills or payments: "
                                                               "it was made inactive instead of deleted."));
            } else if (isSuppliers()) {
                SnackBar::showMessage(this, L::in(this).supplierDeleted());
            } else {
                SnackBar::showMessage(this, L::in(this).customerDeletedSuccess());
            }
            if (outcome.removal == PartnerStore::Removal::MadeInactive)
                refreshPartner(id);
            else if (outcome.allowed)
                model_->remove(id);
            // After MadeInactive this comes before the row is up to date, as its refresh is still
            // to be answered; listChanged follows that answer.
            Q_EMIT deleteFinished();
        },
        [this](const QString& message) {
            if (isSuppliers())
                SnackBar::showMessage(this, L::in(this).supplierErrorDeleting(message));
            else
                SnackBar::showColored(this, L::in(this).customerErrorDeleting(message), PartnerLook::red());
            // Sent after a failure too, so a listener waiting for the delete hears of its end
            // either way; the row stays as it was.
            Q_EMIT deleteFinished();
        }));
}

void PartnerListScreen::retranslate()
{
    if (isSuppliers()) {
        bar_.create->setText(L::in(this).newButton());
        bar_.search->setPlaceholderText(L::in(this).searchSuppliers());
    } else {
        bar_.create->setText(L::in(this).dashboardAddCustomer());
        bar_.search->setPlaceholderText(L::in(this).customersSearchHint());
    }
    showEmptyTexts();
    bar_.refresh->setToolTip(L::in(this).refresh());
    LeadingAlignment::apply(this);
}

void PartnerListScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Goes through the whole pool, hidden cards included, because a card shown again later
        // gets no new menu texts or tooltips from bindCard.
        for (const Card& card : pool_) retranslateCard(card);
    }
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}
