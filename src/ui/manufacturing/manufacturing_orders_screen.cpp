/*
 * Shows the stored orders page by page, under counts, a search field and status chips. A change to
 * the search or the chips runs load, which reads the first page and the counts together in the
 * background and replaces the list; scrolling near the end runs loadMore, which appends the next
 * page. loadSerial_ ties each answer to the load it belongs to, so late answers are dropped.
 * Orders are opened and created in the form screen, whose changed signal leads back to load.
 */
#include "ui/manufacturing/manufacturing_orders_screen.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/manufacturing/manufacturing_service.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_order_card.h"
#include "ui/manufacturing/manufacturing_order_form_screen.h"
#include "ui/manufacturing/manufacturing_rights.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kOrdersIndigo(0xFF3F51B5);

// The chips in their order: the status each selects (none: all orders).
struct OrdersChip {
    std::optional<QString> status;
    QString (L::*text)() const;
};

// One table drives both the making of the chips and the marking of the selected one. The texts are
// member pointers, so the language is looked up when the chips are built.
const OrdersChip kOrdersChips[] = {
    {std::nullopt, &L::all},
    {QStringLiteral("draft"), &L::posOrdersFilterDraft},
    {QStringLiteral("confirmed"), &L::confirmed},
    {QStringLiteral("in_progress"), &L::inProgress},
    {QStringLiteral("done"), &L::makeToOrderDone},
};

// One place for the name, as buildFilters sets it and chip searches by it: draft gives
// statusChip_draft, no status gives statusChip_all.
QString chipName(const std::optional<QString>& status)
{
    return QStringLiteral("statusChip_") + status.value_or(QStringLiteral("all"));
}

}  // namespace

// What the first page's read gives.
struct ManufacturingOrdersScreen::Loaded {
    ManufacturingService::OrderPage page;
    std::map<QString, long long> statistics;
};

// build comes first because it makes the refusal panel. Without the right no read starts, so
// loading_ is cleared here; no callback would come to do it.
ManufacturingOrdersScreen::ManufacturingOrdersScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    build();
    if (!ManufacturingRights::mayUse(services_.user)) {
        pages_->setCurrentWidget(denied_);
        loading_ = false;
        return;
    }
    load();
}

ManufacturingOrdersScreen::~ManufacturingOrdersScreen() = default;

// The children of body_ show one at a time: the spinner, the list or the empty page. load and
// showOrders switch between them.
void ManufacturingOrdersScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("manufacturingOrdersScreen"));
    QVBoxLayout* column = ManufacturingPageParts::contentColumn(this, pages_);
    QWidget* content = column->parentWidget();
    column->addWidget(buildToolbar());
    column->addWidget(buildCounts());
    column->addWidget(buildFilters());

    body_ = new QStackedWidget(content);
    spinner_ = ListPages::loading(CatalogLook::kBlue, body_);
    scroll_ = ListPages::scrollArea(body_);
    auto* listHost = new QWidget(scroll_);
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(10);
    // Keeps a short list at the top. It is a layout item without a widget, which cards() has to
    // skip.
    list_->addStretch(1);
    scroll_->setWidget(listHost);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The next page is asked for 40 pixels before the end: with a maximum of 1000, from 960
        // on. One scroll can fire this many times, and loadMore ignores the repeats.
        if (value >= scroll_->verticalScrollBar()->maximum() - 40) loadMore();
    });

    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("ordersEmptyState"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(
        MaterialIcons::label(empty_, QStringLiteral("precision_manufacturing"), 80, CatalogLook::kGrey), 0,
        Qt::AlignCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle_->setProperty("role", QStringLiteral("title"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyLine_ = new QLabel(L::in(this).tapToCreateFirstMO(), empty_);
    emptyLine_->setObjectName(QStringLiteral("emptyLine"));
    emptyLine_->setProperty("role", QStringLiteral("secondary"));
    emptyLine_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyLine_);
    emptyColumn->addStretch(1);

    body_->addWidget(spinner_);
    body_->addWidget(scroll_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);

    denied_ = ManufacturingPageParts::addDeniedPanel(pages_, QStringLiteral("manufacturingDenied"),
                                                     ManufacturingRights::deniedText());
}

QWidget* ManufacturingOrdersScreen::buildToolbar()
{
    QHBoxLayout* row = nullptr;
    QFrame* bar = ManufacturingPageParts::actionBar(this, row);
    create_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), L::in(this).create(), bar);
    create_->setObjectName(QStringLiteral("createOrderButton"));
    connect(create_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    refresh_ = ManufacturingPageParts::refreshButton(bar, L::in(this).refresh());
    connect(refresh_, &QToolButton::clicked, this, &ManufacturingOrdersScreen::load);
    row->addWidget(create_);
    row->addStretch(1);
    row->addWidget(refresh_);
    return bar;
}

// The figures start at 0 and the whole strip stays hidden until showCounts has real ones. In a
// narrow window the row can be scrolled sideways.
QWidget* ManufacturingOrdersScreen::buildCounts()
{
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget(scroll);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(16, 12, 16, 0);
    row->setSpacing(10);
    struct CountCard {
        const char* key;
        QString (L::*text)() const;
        QColor color;
    };
    const CountCard cards[] = {
        {"draft", &L::posOrdersFilterDraft, CatalogLook::kGrey},
        {"confirmed", &L::confirmed, CatalogLook::kBlue},
        {"in_progress", &L::inProgress, CatalogLook::kOrange},
        {"done", &L::makeToOrderDone, CatalogLook::kGreen},
        {"total", &L::total, kOrdersIndigo},
    };
    for (const CountCard& c : cards) {
        const QString name = QStringLiteral("countCard_") + QString::fromLatin1(c.key);
        auto* card = new QFrame(host);
        card->setObjectName(name);
        card->setMinimumWidth(120);
        // The selector names this one card. A plain QFrame rule would also reach the labels inside
        // it, since QLabel is a QFrame, and draw a border around each.
        card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                                .arg(name, CatalogLook::css(c.color, 0.10), CatalogLook::css(c.color, 0.35)));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(14, 8, 14, 8);
        column->setSpacing(2);
        auto* figure = new QLabel(QStringLiteral("0"), card);
        // showCounts finds the label by this name, so the key must match the one used there and in
        // the statistics.
        figure->setObjectName(QStringLiteral("countText_") + QString::fromLatin1(c.key));
        figure->setAlignment(Qt::AlignCenter);
        figure->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: %1; background: transparent;")
                                  .arg(CatalogLook::css(c.color)));
        auto* label = new QLabel((L::in(this).*c.text)(), card);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(CatalogLook::css(c.color)));
        column->addWidget(figure);
        column->addWidget(label);
        row->addWidget(card);
    }
    row->addStretch(1);
    scroll->setWidget(host);
    // The height follows the cards, plus 4 pixels: the vertical scroll bar is off, so cards cut
    // off at the bottom would have no bar to reach them.
    scroll->setFixedHeight(host->sizeHint().height() + 4);
    counts_ = scroll;
    counts_->hide();
    return counts_;
}

QWidget* ManufacturingOrdersScreen::buildFilters()
{
    auto* host = new QWidget(this);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 12, 16, 4);
    column->setSpacing(8);
    search_ = new QLineEdit(host);
    search_->setObjectName(QStringLiteral("orderSearchField"));
    search_->setPlaceholderText(L::in(this).makeToOrderSearchHint());
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &ManufacturingOrdersScreen::load);
    column->addWidget(search_);

    auto* chipsRow = new QHBoxLayout;
    chipsRow->setSpacing(8);
    // The chips keep no group: each is a stop of its own for Tab, and showChips marks the selected one.
    for (const OrdersChip& c : kOrdersChips) {
        auto* chip = new QPushButton((L::in(this).*c.text)(), host);
        chip->setObjectName(chipName(c.status));
        chip->setCheckable(true);
        chip->setProperty("outlined", true);
        chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: white; border-color: %1; }")
                                .arg(CatalogLook::css(CatalogLook::kBlue)));
        const std::optional<QString> status = c.status;
        // clicked is not emitted by setChecked, so the marking in showChips does not come back
        // here.
        connect(chip, &QPushButton::clicked, this, [this, status] { tapChip(status); });
        chipsRow->addWidget(chip);
    }
    chipsRow->addStretch(1);
    column->addLayout(chipsRow);
    // Runs after the loop because showChips finds the chips by name among this screen's children.
    showChips();
    return host;
}

QPushButton* ManufacturingOrdersScreen::chip(const std::optional<QString>& status) const
{
    return findChild<QPushButton*>(chipName(status));
}

QLabel* ManufacturingOrdersScreen::countText(const QString& key) const
{
    return findChild<QLabel*>(QStringLiteral("countText_") + key);
}

// Reads the cards from the layout, so they come in the order on screen. Items that are no order
// cards fail the cast and are left out.
std::vector<ManufacturingOrderCard*> ManufacturingOrdersScreen::cards() const
{
    std::vector<ManufacturingOrderCard*> out;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<ManufacturingOrderCard*>(list_->itemAt(i)->widget())) out.push_back(card);
    return out;
}

// Sets every chip, not only the tapped one. A checkable button flips itself on a click, so tapping
// the chip for all orders while it is selected would otherwise leave it unmarked.
void ManufacturingOrdersScreen::showChips()
{
    for (const OrdersChip& c : kOrdersChips)
        if (QPushButton* button = chip(c.status)) button->setChecked(c.status == status_);
}

// Tapping the selected chip clears the filter: with draft selected, a tap on draft leaves no
// status, which marks the chip for all orders.
void ManufacturingOrdersScreen::tapChip(const std::optional<QString>& status)
{
    status_ = status_ == status ? std::nullopt : status;
    showChips();
    load();
}

// Reads the first page afresh for the current chip and search. It may be called while an earlier
// read runs, as typing does; the newest call wins.
void ManufacturingOrdersScreen::load()
{
    if (!ManufacturingRights::mayUse(services_.user)) return;
    loading_ = true;
    // A further page still being fetched belongs to the old list and its answer will be dropped,
    // so the flag is cleared here or loadMore would stay blocked.
    fetching_ = false;
    // The spinner shows only while there are no figures yet; later loads leave the old list in
    // view until the new one is there.
    if (statistics_.empty()) body_->setCurrentWidget(spinner_);
    // Two quick key presses may give serials 1 and 2. If the answer to 1 comes last, it finds
    // loadSerial_ at 2 and changes nothing.
    const int serial = ++loadSerial_;
    ManufacturingService& manufacturing = services_.manufacturing;
    const std::optional<QString> status = status_;
    const QString search = search_->text().toLower();
    AsyncRun::run(
        this,
        [&manufacturing, status, search] {
            Loaded loaded;
            loaded.page = manufacturing.ordersPage(status, search);
            loaded.statistics = manufacturing.getStatistics();
            return loaded;
        },
        [this, serial](Loaded read) {
            if (serial != loadSerial_) return;
            shown_ = std::move(read.page.orders);
            next_ = std::move(read.page.next);
            statistics_ = std::move(read.statistics);
            loading_ = false;
            showCounts();
            showOrders();
            Q_EMIT loaded();
        },
        [this, serial](const QString& error) {
            if (serial != loadSerial_) return;
            SnackBar::showColored(this, L::in(this).errorLoadingOrdersPrefix() + error, CatalogLook::kRed);
            loading_ = false;
            showOrders();
            Q_EMIT loaded();
        });
}

// Needs a finished load, no further page under way and a cursor; without a cursor there is no next
// page to ask for.
void ManufacturingOrdersScreen::loadMore()
{
    if (loading_ || fetching_ || !next_) return;
    fetching_ = true;
    // Not raised here: a further page belongs to the load that began the list, and only a new load
    // makes it stale.
    const int serial = loadSerial_;
    ManufacturingService& manufacturing = services_.manufacturing;
    const std::optional<QString> status = status_;
    const QString search = search_->text().toLower();
    const RecordPageCursor after = *next_;
    AsyncRun::run(
        this, [&manufacturing, status, search, after] { return manufacturing.ordersPage(status, search, after); },
        [this, serial](ManufacturingService::OrderPage page) {
            // A stale answer leaves fetching_ alone too, as the flag may by now belong to a fetch
            // for the newer list.
            if (serial != loadSerial_) return;
            fetching_ = false;
            for (ManufacturingOrder& order : page.orders) shown_.push_back(std::move(order));
            next_ = std::move(page.next);
            showOrders();
            Q_EMIT loaded();
        },
        [this, serial](const QString& error) {
            if (serial != loadSerial_) return;
            // next_ keeps its cursor after a failure, so further scrolling asks for the same page
            // again.
            fetching_ = false;
            SnackBar::showColored(this, L::in(this).errorLoadingOrdersPrefix() + error, CatalogLook::kRed);
            Q_EMIT loaded();
        });
}

// A key missing from the statistics counts as 0, so its card does not keep an old figure. Without
// any statistics the strip is left as it is.
void ManufacturingOrdersScreen::showCounts()
{
    if (statistics_.empty()) return;
    for (const char* key : {"draft", "confirmed", "in_progress", "done", "total"}) {
        const auto it = statistics_.find(QString::fromLatin1(key));
        if (QLabel* figure = countText(QString::fromLatin1(key)))
            figure->setText(QString::number(it == statistics_.end() ? 0 : it->second));
    }
    counts_->show();
}

// Makes new cards for all of shown_, also when loadMore has only appended a page, and swaps them
// for the old ones.
void ManufacturingOrdersScreen::showOrders()
{
    if (loading_) return;
    QList<QFrame*> fresh;
    for (const ManufacturingOrder& order : shown_) {
        auto* card = new ManufacturingOrderCard(order, list_->parentWidget());
        // The handlers keep their own copy of the order, because shown_ is replaced or grows and a
        // reference into it would not last.
        connect(card, &ManufacturingOrderCard::opened, this, [this, order] { openForm(order); });
        connect(card, &ManufacturingOrderCard::deleteAsked, this, [this, order] { deleteOrder(order); });
        fresh.append(card);
    }
    QList<QFrame*> old;
    for (ManufacturingOrderCard* card : cards()) old.append(card);
    ListPages::replaceCards(list_, old, fresh);
    const bool searching = !search_->text().isEmpty();
    emptyTitle_->setText(searching ? L::in(this).noOrdersFound() : L::in(this).noManufacturingOrdersYet());
    emptyLine_->setVisible(!searching);
    body_->setCurrentWidget(shown_.empty() ? empty_ : static_cast<QWidget*>(scroll_));
}

// An order without an id is ignored before any question. After a deletion the list is read again
// rather than one card taken out, which also renews the counts.
void ManufacturingOrdersScreen::deleteOrder(const ManufacturingOrder& order)
{
    if (!order.id) return;
    const bool yes = ConfirmationDialog::ask(this, L::in(this).deleteManufacturingOrder(),
                                             L::in(this).deleteManufacturingOrderQuestion(order.reference),
                                             L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    if (!yes) {
        Q_EMIT actionFinished();
        return;
    }
    ManufacturingService& manufacturing = services_.manufacturing;
    const long long id = *order.id;
    AsyncRun::run(
        this, [&manufacturing, id] { return manufacturing.deleteManufacturingOrder(id); },
        [this](bool) {
            SnackBar::showColored(this, L::in(this).manufacturingOrderDeleted(), CatalogLook::kGreen);
            Q_EMIT actionFinished();
            load();
        },
        [this](const QString& error) {
            SnackBar::showColored(this, L::in(this).errorPrefix() + error, CatalogLook::kRed);
            Q_EMIT actionFinished();
        });
}

// An order opens the form for its id; none opens the creation form. Without a navigator for this
// screen nothing is opened.
void ManufacturingOrdersScreen::openForm(const std::optional<ManufacturingOrder>& order)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* form = new ManufacturingOrderFormScreen(services_, order ? order->id : std::nullopt);
    connect(form, &ManufacturingOrderFormScreen::changed, this, &ManufacturingOrdersScreen::load);
    // The title function gets its own copy of the reference, so it does not depend on how long the
    // caller's order lives.
    const std::optional<QString> reference = order ? std::optional<QString>(order->reference) : std::nullopt;
    navigator->push(new OdooScaffold(
        [reference](const QObject* c) {
            return reference ? L::in(c).manufacturingOrder() + QLatin1Char(' ') + *reference
                             : L::in(c).newManufacturingOrder();
        },
        QStringLiteral("inventory_app"), form, services_.frame));
}
