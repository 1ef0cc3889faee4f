#include "ui/sales/sale_orders_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/sale_order_details_screen.h"
#include "ui/sales/sale_order_form_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/clickable_card.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

constexpr const char* kSalesApplicationId = "sales_app";

const std::vector<SaleOrderService::Tab> kOrderTabs{SaleOrderService::Tab::Quotations, SaleOrderService::Tab::Orders,
                                                    SaleOrderService::Tab::Cancelled};

}  // namespace

SaleOrdersScreen::SaleOrdersScreen(SaleOrderScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("saleOrdersScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    build();
    retranslate();
    reload();
}

SaleOrdersScreen::~SaleOrdersScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void SaleOrdersScreen::build()
{
    new_ = new QPushButton(this);
    new_->setObjectName(QStringLiteral("newOrderButton"));
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    connect(new_, &QPushButton::clicked, this, &SaleOrdersScreen::openNewOrder);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, &SaleOrdersScreen::reload);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(new_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("orderTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    for (std::size_t i = 0; i < kOrderTabs.size(); ++i) tabs_->addTab(QString());
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < kOrderTabs.size())
            chooseTab(kOrderTabs[static_cast<std::size_t>(index)]);
    });
    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(16, 4, 16, 0);
    tabsRow->addWidget(tabs_);

    search_ = ListPages::searchField(
        this, kSearchDelayMs, [this] { applySearch(); }, stopSearchDelay_);
    search_->setObjectName(QStringLiteral("orderSearchField"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(search_);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(kPurple, pages_));
    empty_ = InvoiceLook::emptyState(pages_, "noOrdersFound", emptyText_);
    pages_->addWidget(empty_);
    auto* scroll = ListPages::scrollArea(pages_);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 0, 16, 16);
    list_->setSpacing(8);
    more_ = new QPushButton(content);
    more_->setObjectName(QStringLiteral("moreOrders"));
    more_->setFlat(true);
    more_->hide();
    connect(more_, &QPushButton::clicked, this, &SaleOrdersScreen::loadMore);
    list_->addWidget(more_, 0, Qt::AlignHCenter);
    list_->addStretch(1);
    scroll->setWidget(content);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        if (value > 0 && value >= scroll->verticalScrollBar()->maximum() - 40 && next_ && !loading_) loadMore();
    });
    pages_->addWidget(scroll);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(bar);
    outer->addLayout(tabsRow);
    outer->addLayout(searchRow);
    outer->addWidget(pages_, 1);
}

void SaleOrdersScreen::retranslate()
{
    new_->setText(L::textOr(this, &L::newButton, QStringLiteral("New")));
    refresh_->setToolTip(L::textOr(this, &L::refresh, QStringLiteral("Refresh")));
    tabs_->setTabText(0, L::textOr(this, &L::quotations, QStringLiteral("Quotations")));
    tabs_->setTabText(1, L::textOr(this, &L::orders, QStringLiteral("orders")));
    tabs_->setTabText(2, L::textOr(this, &L::cancelled, QStringLiteral("Cancelled")));
    search_->setPlaceholderText(L::textOr(this, &L::searchOrders, QStringLiteral("Search orders")));
    emptyText_->setText(L::textOr(this, &L::noOrdersFound, QStringLiteral("No orders found")));
    more_->setText(QStringLiteral("…"));
    if (everLoaded_) {
        QList<QFrame*> fresh;
        for (std::size_t i = 0; i < shown_.size(); ++i) fresh << card(shown_[i], i);
        ListPages::replaceCards(list_, cards_, fresh);
        // The stretch and the more button stay last.
        list_->removeWidget(more_);
        list_->insertWidget(list_->count() - 1, more_, 0, Qt::AlignHCenter);
        LeadingAlignment::apply(list_->parentWidget());
    }
}

void SaleOrdersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

QWidget* SaleOrdersScreen::emptyState() const { return pages_->currentWidget() == empty_ ? empty_ : nullptr; }

void SaleOrdersScreen::reload() { load(false); }

void SaleOrdersScreen::loadMore()
{
    if (!next_ || loading_) return;
    load(true);
}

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

void SaleOrdersScreen::applySearch()
{
    stopSearchDelay_();
    if (search_->text() == searchText_ && everLoaded_) return;
    searchText_ = search_->text();
    reload();
}

void SaleOrdersScreen::load(bool more)
{
    loading_ = true;
    const int generation = ++generation_;
    if (!everLoaded_) pages_->setCurrentIndex(0);
    SaleOrderService::ListQuery query;
    query.tab = tab_;
    query.search = searchText_;
    query.limit = kPageSize;
    if (more) query.after = next_;
    SaleOrderService* orders = &services_.orders;
    work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
                work_.end());
    work_.push_back(AsyncRun::run(
        this, [orders, query] { return orders->listPage(query); },
        [this, generation, more](SaleOrderService::ListPage page) {
            // A later search or tab asked since: its answer wins.
            if (generation != generation_) return;
            showPage(std::move(page), more);
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            loading_ = false;
            if (!everLoaded_) pages_->setCurrentWidget(empty_);
            SnackBar::showColored(this, QStringLiteral("Error loading orders: ") + message, kRed);
            Q_EMIT loaded();
        }));
}

void SaleOrdersScreen::showPage(SaleOrderService::ListPage page, bool more)
{
    loading_ = false;
    everLoaded_ = true;
    if (!more) {
        shown_.clear();
        ListPages::replaceCards(list_, cards_, {});
    }
    const std::size_t first = shown_.size();
    for (auto& order : page.orders) shown_.push_back(std::move(order));
    for (std::size_t i = first; i < shown_.size(); ++i) {
        QFrame* c = card(shown_[i], i);
        list_->insertWidget(list_->indexOf(more_), c);
        cards_ << c;
    }
    next_ = page.next;
    more_->setVisible(next_.has_value());
    LeadingAlignment::apply(list_->parentWidget());
    pages_->setCurrentIndex(shown_.empty() ? 1 : 2);
    Q_EMIT loaded();
}

QFrame* SaleOrdersScreen::card(const SaleOrder& order, std::size_t index)
{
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
    auto* date =
        text(card, BidiText::leftToRightIn(this, order.orderDate.toString(QStringLiteral("yyyy-MM-dd"))), "secondary");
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

void SaleOrdersScreen::push(QWidget* screen, const QString& title)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete screen;
        return;
    }
    navigator->push(new OdooScaffold(title, QString::fromLatin1(kSalesApplicationId), screen, services_.frame));
}

void SaleOrdersScreen::openOrder(std::size_t index)
{
    if (index >= shown_.size()) return;
    const SaleOrder order = shown_[index];
    auto* details = new SaleOrderDetailsScreen(order, services_);
    // Whatever happened there (a stage move, an edit), the list reads its orders again.
    connect(details, &SaleOrderDetailsScreen::closed, this, [this](bool) { reload(); });
    push(details, order.name);
}

void SaleOrdersScreen::openNewOrder()
{
    auto* form = new SaleOrderFormScreen(services_);
    connect(form, &SaleOrderFormScreen::closed, this, [this](bool) { reload(); });
    push(form, L::textOr(this, &L::newSaleOrder, QStringLiteral("New Sale Order")));
}
