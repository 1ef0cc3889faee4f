#include "ui/sales/customer_invoices_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice_service.h"
#include "core/settings/currency_format.h"
#include "ui/sales/customer_invoice_details_screen.h"
#include "ui/sales/customer_invoice_form_screen.h"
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

constexpr const char* kApplicationId = "accounting_app";

QString chipText(const QObject* context, const QString& key)
{
    if (key == QLatin1String("open")) return L::textOr(context, &L::openDue, QStringLiteral("Open (due)"));
    if (key == QLatin1String("draft")) return L::textOr(context, &L::posOrdersFilterDraft, QStringLiteral("Draft"));
    if (key == QLatin1String("confirmed")) return L::textOr(context, &L::confirmed, QStringLiteral("Confirmed"));
    if (key == QLatin1String("cancel")) return L::textOr(context, &L::cancelled, QStringLiteral("Cancelled"));
    return L::textOr(context, &L::all, QStringLiteral("All"));
}

}  // namespace

const std::vector<QString>& CustomerInvoicesScreen::filterKeys()
{
    static const std::vector<QString> keys{QStringLiteral("all"), QStringLiteral("open"), QStringLiteral("draft"),
                                           QStringLiteral("confirmed"), QStringLiteral("cancel")};
    return keys;
}

CustomerInvoicesScreen::CustomerInvoicesScreen(InvoiceScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      filter_(QStringLiteral("all"))
{
    setObjectName(QStringLiteral("customerInvoicesScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    build();
    retranslate();
    reload();
}

CustomerInvoicesScreen::~CustomerInvoicesScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void CustomerInvoicesScreen::build()
{
    new_ = new QPushButton(this);
    new_->setObjectName(QStringLiteral("newInvoiceButton"));
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    connect(new_, &QPushButton::clicked, this, &CustomerInvoicesScreen::openNewInvoice);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, &CustomerInvoicesScreen::reload);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(new_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    search_ = ListPages::searchField(
        this, kSearchDelayMs, [this] { applySearch(); }, stopSearchDelay_);
    search_->setObjectName(QStringLiteral("invoiceSearchField"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 4);
    searchRow->addWidget(search_);
    QScrollArea* chipsScroll = ListPages::filterChips(this, filterKeys(), filter_, kPurple, chips_,
                                                      [this](const QString& key) { chooseFilter(key); });

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(kPurple, pages_));
    empty_ = InvoiceLook::emptyState(pages_, "noInvoicesFound", emptyText_);
    pages_->addWidget(empty_);
    auto* scroll = ListPages::scrollArea(pages_);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 0, 16, 16);
    list_->setSpacing(8);
    more_ = new QPushButton(content);
    more_->setObjectName(QStringLiteral("moreInvoices"));
    more_->setFlat(true);
    more_->hide();
    connect(more_, &QPushButton::clicked, this, &CustomerInvoicesScreen::loadMore);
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
    outer->addLayout(searchRow);
    outer->addWidget(chipsScroll);
    outer->addWidget(pages_, 1);
}

void CustomerInvoicesScreen::retranslate()
{
    new_->setText(L::textOr(this, &L::newButton, QStringLiteral("New")));
    refresh_->setToolTip(L::textOr(this, &L::refresh, QStringLiteral("Refresh")));
    search_->setPlaceholderText(L::textOr(this, &L::searchInvoices, QStringLiteral("Search invoices...")));
    for (const auto& [key, chip] : chips_) chip->setText(chipText(this, key));
    emptyText_->setText(L::textOr(this, &L::noInvoicesFound, QStringLiteral("No invoices found")));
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

void CustomerInvoicesScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

QPushButton* CustomerInvoicesScreen::chip(const QString& key) const
{
    const auto it = chips_.find(key);
    return it == chips_.end() ? nullptr : it->second;
}

QWidget* CustomerInvoicesScreen::emptyState() const { return pages_->currentWidget() == empty_ ? empty_ : nullptr; }

void CustomerInvoicesScreen::reload() { load(false); }

void CustomerInvoicesScreen::loadMore()
{
    if (!next_ || loading_) return;
    load(true);
}

void CustomerInvoicesScreen::chooseFilter(const QString& key)
{
    filter_ = key;
    for (const auto& [k, chip] : chips_) chip->setChecked(k == key);
    reload();
}

void CustomerInvoicesScreen::applySearch()
{
    stopSearchDelay_();
    if (search_->text() == searchText_ && everLoaded_) return;
    searchText_ = search_->text();
    reload();
}

void CustomerInvoicesScreen::load(bool more)
{
    loading_ = true;
    const int generation = ++generation_;
    if (!everLoaded_) pages_->setCurrentIndex(0);
    CustomerInvoiceService::ListQuery query;
    query.filter = filter_;
    query.search = searchText_;
    query.limit = kPageSize;
    if (more) query.after = next_;
    CustomerInvoiceService* invoices = &services_.invoices;
    work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
                work_.end());
    work_.push_back(AsyncRun::run(
        this, [invoices, query] { return invoices->listPage(query); },
        [this, generation, more](CustomerInvoiceService::ListPage page) {
            // A later search or filter asked since: its answer wins.
            if (generation != generation_) return;
            showPage(std::move(page), more);
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            loading_ = false;
            if (!everLoaded_) pages_->setCurrentWidget(empty_);
            SnackBar::showColored(this,
                                  L::textOr(
                                      this, [&message](const L& t) { return t.errorLoadingInvoices(message); },
                                      QStringLiteral("Error loading invoices: ") + message),
                                  kRed);
            Q_EMIT loaded();
        }));
}

void CustomerInvoicesScreen::showPage(CustomerInvoiceService::ListPage page, bool more)
{
    loading_ = false;
    everLoaded_ = true;
    if (!more) {
        shown_.clear();
        ListPages::replaceCards(list_, cards_, {});
    }
    const std::size_t first = shown_.size();
    for (auto& invoice : page.invoices) shown_.push_back(std::move(invoice));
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

QFrame* CustomerInvoicesScreen::card(const CustomerInvoice& invoice, std::size_t index)
{
    auto* card = new ClickableCard(QStringLiteral("invoiceCard"), [this, index] { openInvoice(index); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    const QColor color = stateColor(invoice.state);
    auto* round = new QLabel(card);
    round->setObjectName(QStringLiteral("invoiceRound"));
    round->setFixedSize(40, 40);
    round->setAlignment(Qt::AlignCenter);
    round->setPixmap(MaterialIcons::pixmap(QStringLiteral("receipt"), 22, color, devicePixelRatioF()));
    round->setStyleSheet(
        QStringLiteral("QLabel#invoiceRound { background: rgba(%1, %2, %3, 40); border-radius: 20px; }")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue()));
    row->addWidget(round, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* name = text(card, BidiText::leftToRightIn(this, invoice.name));
    name->setObjectName(QStringLiteral("invoiceName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    title->addWidget(name);
    title->addWidget(badge(card, invoice.state.toUpper(), color));
    if (invoice.isConfirmed()) {
        auto* paid = badge(card, paymentStateText(this, invoice.paymentState), paymentStateColor(invoice.paymentState));
        paid->setObjectName(QStringLiteral("paymentBadge"));
        title->addWidget(paid);
    }
    title->addStretch(1);
    texts->addLayout(title);
    texts->addWidget(text(card, invoice.partnerName));
    auto* facts = new QHBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("calendar_today"), 14, kGrey));
    facts->addWidget(text(
        card, BidiText::leftToRightIn(this, invoice.invoiceDate.toString(QStringLiteral("dd/MM/yyyy"))), "secondary"));
    facts->addSpacing(12);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("inventory_2"), 14, kGrey));
    const auto count = static_cast<qint64>(invoice.lines.size());
    facts->addWidget(text(card,
                          L::textOr(
                              this, [count](const L& t) { return t.itemsLabel(count); },
                              QString::number(count) + QStringLiteral(" items")),
                          "secondary"));
    facts->addStretch(1);
    texts->addLayout(facts);
    row->addLayout(texts, 1);

    auto* sums = new QVBoxLayout;
    sums->setSpacing(2);
    const double due = invoice.residual();
    if (due <= CustomerInvoiceService::kDueTolerance) {
        auto* total = text(card, BidiText::leftToRightIn(this, services_.currency.format(invoice.amountTotal)));
        total->setObjectName(QStringLiteral("invoiceAmount"));
        total->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()));
        total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(total);
    } else {
        auto* owed = text(card, BidiText::leftToRightIn(this, services_.currency.format(due)));
        owed->setObjectName(QStringLiteral("invoiceAmount"));
        owed->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kDarkOrange.name()));
        owed->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(owed);
        auto* of = text(card,
                        L::textOr(this, &L::dueOf, QStringLiteral("due of")) + QLatin1Char(' ') +
                            BidiText::leftToRightIn(this, services_.currency.format(invoice.amountTotal)),
                        "secondary");
        of->setObjectName(QStringLiteral("invoiceDueOf"));
        of->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(of);
    }
    sums->addStretch(1);
    row->addLayout(sums);
    return card;
}

void CustomerInvoicesScreen::push(QWidget* screen, const QString& title)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete screen;
        return;
    }
    navigator->push(new OdooScaffold(title, QString::fromLatin1(kApplicationId), screen, services_.frame));
}

void CustomerInvoicesScreen::openInvoice(std::size_t index)
{
    if (index >= shown_.size()) return;
    const CustomerInvoice invoice = shown_[index];
    auto* details = new CustomerInvoiceDetailsScreen(invoice, services_);
    // Whatever happened there, the list reads its invoices again.
    connect(details, &CustomerInvoiceDetailsScreen::closed, this, [this](bool) { reload(); });
    push(details, invoice.name);
}

void CustomerInvoicesScreen::openNewInvoice()
{
    auto* form = new CustomerInvoiceFormScreen(std::nullopt, services_);
    connect(form, &CustomerInvoiceFormScreen::closed, this, [this](bool saved) {
        if (saved) reload();
    });
    push(form, L::textOr(this, &L::newInvoice, QStringLiteral("New Invoice")));
}
