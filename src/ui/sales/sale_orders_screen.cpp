/*
 * Shows sale orders as cards in a list with three tabs, a search and pages, built on
 * DocumentListPage, which supplies the search field, the buttons and the background fetch. A tab
 * change goes through chooseTab, which stores tab_ and calls reload(); load turns tab_, the search
 * text and the cursor next_ into one query. Its outcome fills shown_ and next_, and card and
 * openOrder both address an order by its place in shown_. The order pages opened from here call
 * reload() when they close, so their changes reach the list by reading it again, not by being
 * patched into shown_.
 */
#include "ui/sales/sale_orders_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/sale_order_details_screen.h"
#include "ui/sales/sale_order_form_screen.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/clickable_card.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace InvoiceLook;

constexpr const char* kSalesApplicationId = "sales_app";

// The position in this table is the position on the tab bar: the constructor adds one tab for each
// entry, and retranslateTexts names them by the same indexes 0, 1 and 2. A change of order or
// length here needs the same change there.
const std::vector<SaleOrderService::Tab> kOrderTabs{SaleOrderService::Tab::Quotations, SaleOrderService::Tab::Orders,
                                                    SaleOrderService::Tab::Cancelled};

}  // namespace

SaleOrdersScreen::SaleOrdersScreen(SaleOrderScreenServices services, QWidget* parent)
    : DocumentListPage({QStringLiteral("newOrderButton"),
                        QStringLiteral("orderSearchField"),
                        QStringLiteral("moreOrders"),
                        QStringLiteral("noOrdersFound"),
                        QStringLiteral("receipt_long"),
                        kPurple,
                        kGrey,
                        kRed,
                        {},
                        {}},
                       parent),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("saleOrdersScreen"));
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("orderTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    // The tabs start without text; retranslateTexts fills them in. They are added before the
    // connect below because QTabBar emits currentChanged when its first tab goes in, which would
    // otherwise call chooseTab, and so reload(), before build() has run.
    for (std::size_t i = 0; i < kOrderTabs.size(); ++i) tabs_->addTab(QString());
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // QTabBar reports -1 when no tab is current. The sign is tested before the cast, since -1
        // as std::size_t would be a huge number.
        if (index >= 0 && static_cast<std::size_t>(index) < kOrderTabs.size())
            chooseTab(kOrderTabs[static_cast<std::size_t>(index)]);
    });
    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(16, 4, 16, 0);
    tabsRow->addWidget(tabs_);
    build(tabsRow);
    connect(newButton(), &QPushButton::clicked, this, &SaleOrdersScreen::openNewOrder);
    // Comes last, when the tabs, the layout and the connections are in place.
    start();
}

void SaleOrdersScreen::retranslateTexts()
{
    newButton()->setText(L::in(this).newButton());
    refreshButton()->setToolTip(L::in(this).refresh());
    tabs_->setTabText(0, L::in(this).quotations());
    tabs_->setTabText(1, L::in(this).orders());
    tabs_->setTabText(2, L::in(this).cancelled());
    searchField()->setPlaceholderText(L::in(this).searchOrders());
    emptyText()->setText(L::in(this).noOrdersFound());
}

QString SaleOrdersScreen::loadErrorText(const QString& message) const
{
    return QStringLiteral("Error loading orders: ") + message;
}

// Serves both a click on the bar and a call from code, and reloads once in either case. From
// Quotations, chooseTab(Cancelled) finds index 2 while the bar is at 0, so it only moves the bar
// and returns; currentChanged calls it again, the indexes now match, and tab_ is set and the list
// read. Choosing the tab that is already current reads the list again. A tab missing from
// kOrderTabs gives index 3, which the bar ignores, so nothing changes.
void SaleOrdersScreen::chooseTab(SaleOrderService::Tab tab)
{
    const auto at = std::find(kOrderTabs.begin(), kOrderTabs.end(), tab);
    const int index = static_cast<int>(at - kOrderTabs.begin());
    if (tabs_->currentIndex() != index) {
        tabs_->setCurrentIndex(index);  // comes back here through currentChanged
        return;
    }
    tab_ = tab;
    reload();
}

// Reads the first page when more is false, or the page after next_ when it is true. The query is
// complete before the work starts and is captured by value, so typing or changing tabs meanwhile
// can't alter a running read.
void SaleOrdersScreen::load(bool more)
{
    SaleOrderService::ListQuery query;
    query.tab = tab_;
    query.search = searchText();
    query.limit = kPageSize;
    if (more) query.after = next_;
    // The work runs off the UI thread, so it gets the service's address and its own query instead
    // of reaching through this widget.
    SaleOrderService* orders = &services_.orders;
    fetch<SaleOrderService::ListPage>(
        more, [orders, query] { return orders->listPage(query); },
        [this](SaleOrderService::ListPage&& page, bool appended) {
            // A first page replaces the orders shown, a further page goes behind them. With 20
            // orders shown, the first order of an appended page becomes index 20 and the earlier
            // cards keep their indexes.
            if (!appended) shown_.clear();
            for (auto& order : page.orders) shown_.push_back(std::move(order));
            next_ = page.next;
            // Tells fetch whether another page follows: no cursor means the end of the list.
            return next_.has_value();
        });
}

// Builds the card for shown_[index]; index must be below shown_.size(). The click handler keeps
// the index and not the order, so openOrder looks the order up at the time of the click.
QFrame* SaleOrdersScreen::card(std::size_t index)
{
    const SaleOrder& order = shown_[index];
    auto* card = new ClickableCard(QStringLiteral("orderCard"), [this, index] { openOrder(index); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    const QColor color = stageColor(order.stage);
    auto* round = new QLabel(card);
    round->setObjectName(QStringLiteral("orderRound"));
    round->setFixedSize(40, 40);
    round->setAlignment(Qt::AlignCenter);
    round->setPixmap(MaterialIcons::pixmap(QStringLiteral("receipt"), 22, color, devicePixelRatioF()));
    // The stage's own colour at alpha 40 of 255 gives a pale ground under the icon. The radius of
    // 20 is half of the fixed 40 by 40 size, which makes the square a circle.
    round->setStyleSheet(QStringLiteral("QLabel#orderRound { background: rgba(%1, %2, %3, 40); border-radius: 20px; }")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    row->addWidget(round, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = text(card, BidiText::leftToRightIn(this, order.name));
    name->setObjectName(QStringLiteral("orderName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    texts->addWidget(text(card, order.partnerName));
    auto* date = text(card, BidiText::leftToRightIn(this, Time::localDay(order.orderDate.date())), "secondary");
    date->setStyleSheet(QStringLiteral("font-size: 11px;"));
    texts->addWidget(date);
    row->addLayout(texts, 1);

    auto* sums = new QVBoxLayout;
    sums->setSpacing(4);
    auto* stage = badge(card, stageText(this, order.stage), color);
    stage->setObjectName(QStringLiteral("orderStage"));
    sums->addWidget(stage, 0, Qt::AlignTrailing);
    auto* total = text(card, BidiText::leftToRightIn(this, services_.currency.format(order.amountTotal)));
    total->setObjectName(QStringLiteral("orderAmount"));
    total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    sums->addWidget(total);
    sums->addStretch(1);
    row->addLayout(sums);
    return card;
}

void SaleOrdersScreen::openOrder(std::size_t index)
{
    // A card's index may no longer exist once a reload has shortened the list; such a call does
    // nothing.
    if (index >= shown_.size()) return;
    // A copy, because shown_ is cleared by the next first page and a reference into it would then
    // dangle.
    const SaleOrder order = shown_[index];
    auto* details = new SaleOrderDetailsScreen(order, services_);
    // Whatever happened there (a stage move, an edit), the list reads its orders again.
    connect(details, &SaleOrderDetailsScreen::closed, this, [this](bool) { reload(); });
    OdooScaffold::push(this, details, order.name,
                       OdooScaffold::applicationOf(this, QString::fromLatin1(kSalesApplicationId)), services_.frame);
}

void SaleOrdersScreen::openNewOrder()
{
    auto* form = new SaleOrderFormScreen(services_);
    // The flag that closed carries is ignored: the list is read again however the form was left.
    connect(form, &SaleOrderFormScreen::closed, this, [this](bool) { reload(); });
    OdooScaffold::push(this, form, L::in(this).newSaleOrder(),
                       OdooScaffold::applicationOf(this, QString::fromLatin1(kSalesApplicationId)), services_.frame);
}
