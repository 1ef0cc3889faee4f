#include "ui/purchasing/purchase_orders_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/purchasing/purchase_order_details_screen.h"
#include "ui/purchasing/purchase_order_form_screen.h"
#include "ui/purchasing/purchase_order_look.h"
#include "ui/sales/invoice_look.h"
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
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

constexpr const char* kBillsApp = "purchases_app";

QString billChipText(const QObject* context, const QString& key)
{
    if (key == QLatin1String("all")) return L::textOr(context, &L::all, QStringLiteral("All"));
    return PurchaseOrderLook::stateLook(context, key).text;
}

}  // namespace

const std::vector<QString>& PurchaseOrdersScreen::filterKeys()
{
    static const std::vector<QString> keys{QStringLiteral("all"), QStringLiteral("draft"), QStringLiteral("received"),
                                           QStringLiteral("complete"), QStringLiteral("cancel")};
    return keys;
}

PurchaseOrdersScreen::PurchaseOrdersScreen(PurchasingScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      filter_(QStringLiteral("all"))
{
    setObjectName(QStringLiteral("purchaseOrdersScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    build();
    retranslate();
    reload();
}

PurchaseOrdersScreen::~PurchaseOrdersScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void PurchaseOrdersScreen::build()
{
    auto* barHost = new QFrame(this);
    barHost->setObjectName(QStringLiteral("billsActionBar"));
    barHost->setProperty("surface", QStringLiteral("card"));
    new_ = new QPushButton(barHost);
    new_->setObjectName(QStringLiteral("newBillButton"));
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    new_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                       " padding: 6px 14px; font-weight: 600; }")
                            .arg(kBlue.name()));
    connect(new_, &QPushButton::clicked, this, &PurchaseOrdersScreen::openNewBill);
    refresh_ = new QToolButton(barHost);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, &PurchaseOrdersScreen::reload);
    auto* bar = new QHBoxLayout(barHost);
    bar->setContentsMargins(16, 8, 16, 8);
    bar->addWidget(new_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    search_ = ListPages::searchField(
        this, kSearchDelayMs, [this] { applySearch(); }, stopSearchDelay_);
    search_->setObjectName(QStringLiteral("billSearchField"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 4);
    searchRow->addWidget(search_);
    QScrollArea* chipsScroll = ListPages::filterChips(this, filterKeys(), filter_, kBlue, chips_,
                                                      [this](const QString& key) { chooseFilter(key); });

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(kBlue, pages_));
    empty_ = new QWidget(pages_);
    empty_->setObjectName(QStringLiteral("noBills"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(MaterialIcons::label(empty_, QStringLiteral("shopping_cart"), 72, kGrey), 0,
                           Qt::AlignHCenter);
    emptyText_ = text(empty_, {});
    emptyText_->setStyleSheet(QStringLiteral("font-size: 16px;"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText_);
    emptyHint_ = text(empty_, {}, "secondary");
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHint_);
    emptyColumn->addStretch(2);
    pages_->addWidget(empty_);
    auto* scroll = ListPages::scrollArea(pages_);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 0, 16, 16);
    list_->setSpacing(8);
    more_ = new QPushButton(content);
    more_->setObjectName(QStringLiteral("moreBills"));
    more_->setFlat(true);
    more_->hide();
    connect(more_, &QPushButton::clicked, this, &PurchaseOrdersScreen::loadMore);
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
    outer->addWidget(barHost);
    outer->addLayout(searchRow);
    outer->addWidget(chipsScroll);
    outer->addWidget(pages_, 1);
}

void PurchaseOrdersScreen::retranslate()
{
    new_->setText(L::textOr(this, &L::newButton, QStringLiteral("New")));
    refresh_->setToolTip(L::textOr(this, &L::refresh, QStringLiteral("Refresh")));
    search_->setPlaceholderText(L::textOr(this, &L::searchPurchaseOrders, QStringLiteral("Search vendor bills...")));
    for (const auto& [key, chip] : chips_) chip->setText(billChipText(this, key));
    more_->setText(QStringLiteral("…"));
    showEmpty();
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

void PurchaseOrdersScreen::showEmpty()
{
    // Nothing stored at all, or nothing that the chip and the search keep.
    const bool narrowed = !searchText_.isEmpty() || filter_ != QLatin1String("all");
    emptyText_->setText(narrowed ? L::textOr(this, &L::noPurchaseOrdersFound, QStringLiteral("No vendor bills found"))
                                 : L::textOr(this, &L::noPurchaseOrders, QStringLiteral("No vendor bills")));
    emptyHint_->setText(L::textOr(this, &L::createFirstPurchaseOrder, QStringLiteral("Create your first vendor bill")));
    emptyHint_->setVisible(!narrowed);
}

void PurchaseOrdersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

QPushButton* PurchaseOrdersScreen::chip(const QString& key) const
{
    const auto it = chips_.find(key);
    return it == chips_.end() ? nullptr : it->second;
}

QStringList PurchaseOrdersScreen::emptyTexts() const
{
    if (pages_->currentWidget() != empty_) return {};
    QStringList out{emptyText_->text()};
    if (!emptyHint_->isHidden()) out << emptyHint_->text();
    return out;
}

void PurchaseOrdersScreen::reload() { load(false); }

void PurchaseOrdersScreen::loadMore()
{
    if (!next_ || loading_) return;
    load(true);
}

void PurchaseOrdersScreen::chooseFilter(const QString& key)
{
    filter_ = key;
    for (const auto& [k, chip] : chips_) chip->setChecked(k == key);
    reload();
}

void PurchaseOrdersScreen::applySearch()
{
    stopSearchDelay_();
    if (search_->text() == searchText_ && everLoaded_) return;
    searchText_ = search_->text();
    reload();
}

void PurchaseOrdersScreen::load(bool more)
{
    loading_ = true;
    const int generation = ++generation_;
    if (!everLoaded_) pages_->setCurrentIndex(0);
    PurchaseOrderService::ListQuery query;
    query.state = filter_;
    query.search = searchText_;
    query.limit = kPageSize;
    if (more) query.after = next_;
    PurchaseOrderService* bills = &services_.form.bills;
    work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
                work_.end());
    work_.push_back(AsyncRun::run(
        this, [bills, query] { return bills->listPage(query); },
        [this, generation, more](PurchaseOrderService::ListPage page) {
            // A later search or filter asked since: its answer wins.
            if (generation != generation_) return;
            showPage(std::move(page), more);
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            loading_ = false;
            if (!everLoaded_) {
                showEmpty();
                pages_->setCurrentWidget(empty_);
            }
            SnackBar::showColored(this,
                                  L::textOr(
                                      this, [&message](const L& t) { return t.errorLoadingOrders(message); },
                                      QStringLiteral("Error loading orders: ") + message),
                                  kRed);
            Q_EMIT loaded();
        }));
}

void PurchaseOrdersScreen::showPage(PurchaseOrderService::ListPage page, bool more)
{
    loading_ = false;
    everLoaded_ = true;
    if (!more) {
        shown_.clear();
        ListPages::replaceCards(list_, cards_, {});
    }
    const std::size_t first = shown_.size();
    for (auto& bill : page.bills) shown_.push_back(std::move(bill));
    for (std::size_t i = first; i < shown_.size(); ++i) {
        QFrame* c = card(shown_[i], i);
        list_->insertWidget(list_->indexOf(more_), c);
        cards_ << c;
    }
    next_ = page.next;
    more_->setVisible(next_.has_value());
    LeadingAlignment::apply(list_->parentWidget());
    showEmpty();
    pages_->setCurrentIndex(shown_.empty() ? 1 : 2);
    Q_EMIT loaded();
}

QFrame* PurchaseOrdersScreen::card(const PurchaseOrder& bill, std::size_t index)
{
    auto* card = new ClickableCard(QStringLiteral("billCard"), [this, index] { openBill(index); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    const PurchaseOrderLook::StateLook state = PurchaseOrderLook::stateLook(this, bill.state);
    auto* round = new QLabel(card);
    round->setObjectName(QStringLiteral("billRound"));
    round->setFixedSize(40, 40);
    round->setAlignment(Qt::AlignCenter);
    round->setPixmap(MaterialIcons::pixmap(QStringLiteral("shopping_cart"), 22, Qt::white, devicePixelRatioF()));
    round->setStyleSheet(
        QStringLiteral("QLabel#billRound { background: %1; border-radius: 20px; }").arg(state.color.name()));
    row->addWidget(round, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* name = text(card, BidiText::leftToRightIn(this, bill.name));
    name->setObjectName(QStringLiteral("billName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    title->addWidget(name);
    title->addWidget(badge(card, state.text, state.color));
    if (bill.state == QLatin1String(PurchaseOrder::kReceived)) {
        const PurchaseOrderLook::StateLook paid = PurchaseOrderLook::paymentLook(this, bill.paymentState);
        auto* paidBadge = badge(card, paid.text, paid.color);
        paidBadge->setObjectName(QStringLiteral("paymentBadge"));
        title->addWidget(paidBadge);
    }
    title->addStretch(1);
    texts->addLayout(title);
    const bool unknown = bill.partnerName == QLatin1String("Unknown Partner");
    auto* partner =
        text(card, unknown ? L::textOr(this, &L::unknownPartner, QStringLiteral("Unknown Partner")) : bill.partnerName);
    partner->setObjectName(QStringLiteral("billPartner"));
    texts->addWidget(partner);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("calendar_today"), 14, kGrey));
    facts->addWidget(
        text(card, BidiText::leftToRightIn(this, bill.orderDate.toString(QStringLiteral("dd/MM/yyyy"))), "secondary"));
    facts->addSpacing(12);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("inventory_2"), 14, kGrey));
    facts->addWidget(text(card,
                          BidiText::leftToRightIn(this, QString::number(bill.lines.size())) + QLatin1Char(' ') +
                              L::textOr(this, &L::items, QStringLiteral("Items")),
                          "secondary"));
    facts->addStretch(1);
    texts->addLayout(facts);
    row->addLayout(texts, 1);

    auto* total = text(card, BidiText::leftToRightIn(this, services_.form.currency.format(bill.amountTotal)));
    total->setObjectName(QStringLiteral("billAmount"));
    total->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(total, 0, Qt::AlignTop);
    return card;
}

void PurchaseOrdersScreen::push(QWidget* screen, const QString& title)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete screen;
        return;
    }
    navigator->push(new OdooScaffold(title, QString::fromLatin1(kBillsApp), screen, services_.form.frame));
}

void PurchaseOrdersScreen::openBill(std::size_t index)
{
    if (index >= shown_.size()) return;
    const PurchaseOrder bill = shown_[index];
    auto* details = new PurchaseOrderDetailsScreen(bill, services_);
    // Whatever happened there, the list reads its bills again.
    connect(details, &PurchaseOrderDetailsScreen::closed, this, [this](bool) { reload(); });
    push(details, bill.name);
}

void PurchaseOrdersScreen::openNewBill()
{
    auto* form = new PurchaseOrderFormScreen(std::nullopt, {}, services_.form);
    connect(form, &PurchaseOrderFormScreen::closed, this, [this](bool saved) {
        if (saved) reload();
    });
    push(form, L::textOr(this, &L::newPurchaseOrder, QStringLiteral("New Vendor Bill")));
}
