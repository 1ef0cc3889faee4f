/*
 * Shows customer invoices as a list of cards that can be filtered, searched and read page by page.
 * The base page owns the chips, the search field and the fetching, while this class supplies the
 * texts, the query and the cards. load() asks for a page and stores it in shown_, with next_
 * marking where the following page begins; card() and openInvoice() then reach an invoice by its
 * index in shown_. Invoices open, and new ones are made, on pages pushed over the list, and their
 * closed signal decides whether the list is read again.
 */
#include "ui/sales/customer_invoices_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice_service.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/sales/customer_invoice_details_screen.h"
#include "ui/sales/customer_invoice_form_screen.h"
#include "ui/sales/invoice_look.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/clickable_card.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace InvoiceLook;

// Both pushed pages look up their application by this id, so they are shown under the same one.
constexpr const char* kApplicationId = "accounting_app";

// A key without a case of its own, "all" among them, gets the text for all invoices. A new key in
// filterKeys() therefore needs a case here, or its chip reads like the first one.
QString invoiceChipText(const QObject* context, const QString& key)
{
    if (key == QLatin1String("open")) return L::in(context).openDue();
    if (key == QLatin1String("draft")) return L::in(context).posOrdersFilterDraft();
    if (key == QLatin1String("confirmed")) return L::in(context).confirmed();
    if (key == QLatin1String("cancel")) return L::in(context).cancelled();
    return L::in(context).all();
}

}  // namespace

// The keys serve twice: chipText() turns them into labels, and load() passes the selected one to
// the service as its filter. The list uses no member, so the constructor can hand it to the base
// class before this object is built.
const std::vector<QString>& CustomerInvoicesScreen::filterKeys()
{
    static const std::vector<QString> keys{QStringLiteral("all"), QStringLiteral("open"), QStringLiteral("draft"),
                                           QStringLiteral("confirmed"), QStringLiteral("cancel")};
    return keys;
}

CustomerInvoicesScreen::CustomerInvoicesScreen(InvoiceScreenServices services, QWidget* parent)
    : DocumentListPage({QStringLiteral("newInvoiceButton"),
                        QStringLiteral("invoiceSearchField"),
                        QStringLiteral("moreInvoices"),
                        QStringLiteral("noInvoicesFound"),
                        QStringLiteral("receipt_long"),
                        kPurple,
                        kGrey,
                        kRed,
                        {},
                        filterKeys()},
                       parent),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("customerInvoicesScreen"));
    // build() and start() are called from this body and not from the base constructor, because
    // services_, which load() and card() use, is set by now. The new button is connected between
    // them, once it exists.
    build();
    connect(newButton(), &QPushButton::clicked, this, &CustomerInvoicesScreen::openNewInvoice);
    start();
}

void CustomerInvoicesScreen::retranslateTexts()
{
    newButton()->setText(L::in(this).newButton());
    refreshButton()->setToolTip(L::in(this).refresh());
    searchField()->setPlaceholderText(L::in(this).searchInvoices());
    emptyText()->setText(L::in(this).noInvoicesFound());
}

QString CustomerInvoicesScreen::chipText(const QString& key) const { return invoiceChipText(this, key); }

QString CustomerInvoicesScreen::loadErrorText(const QString& message) const
{
    return L::in(this).errorLoadingInvoices(message);
}

// Reads the first page, or with more set, the page after the last one shown. The filter and search
// text are taken afresh on each call, while next_ is passed along only when continuing.
void CustomerInvoicesScreen::load(bool more)
{
    CustomerInvoiceService::ListQuery query;
    query.filter = filterKey();
    query.search = searchText();
    query.limit = kPageSize;
    if (more) query.after = next_;
    CustomerInvoiceService* invoices = &services_.invoices;
    // The reading function holds the service pointer and its own copy of the query, so a change of
    // filter or search text meanwhile does not alter a read already asked for.
    fetch<CustomerInvoiceService::ListPage>(
        more, [invoices, query] { return invoices->listPage(query); },
        [this](CustomerInvoiceService::ListPage&& page, bool appended) {
            // A first page replaces the list and a following one extends it, so cards already
            // drawn keep valid indexes when more invoices arrive.
            if (!appended) shown_.clear();
            for (auto& invoice : page.invoices) shown_.push_back(std::move(invoice));
            next_ = page.next;
            // Tells the base page whether more can be read: true while the service gave a position
            // to continue from.
            return next_.has_value();
        });
}

QFrame* CustomerInvoicesScreen::card(std::size_t index)
{
    const CustomerInvoice& invoice = shown_[index];
    // The card remembers its index, not the invoice, so shown_ must keep its order for as long as
    // the card can be clicked.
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
    // The round is a square of 40 with a corner radius of 20, half its side, which makes a circle.
    // Its alpha of 40 out of 255 gives a pale tint of the state colour that the icon and badge
    // show in full.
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
    title->addWidget(badge(card, stateText(this, invoice.state), color));
    // The payment state is shown for confirmed invoices alone; others carry just the badge of
    // their own state.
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
    facts->addWidget(
        text(card, BidiText::leftToRightIn(this, Time::localDay(invoice.invoiceDate.date())), "secondary"));
    facts->addSpacing(12);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("inventory_2"), 14, kGrey));
    const auto count = static_cast<qint64>(invoice.lines.size());
    facts->addWidget(text(card, L::in(this).itemsLabel(count), "secondary"));
    facts->addStretch(1);
    texts->addLayout(facts);
    row->addLayout(texts, 1);

    auto* sums = new QVBoxLayout;
    sums->setSpacing(2);
    const double due = invoice.residualAt(services_.currency.scale()).toReal();
    // The amount due and the test for owing use the same currency scale, so the figure and its
    // colour agree. An invoice of 100 with 40 left shows 40 in orange above the 100 it is due of;
    // once nothing is owed, it shows the 100 alone in green.
    if (!invoice.owesAt(services_.currency.scale())) {
        auto* total = text(card, BidiText::leftToRightIn(this, services_.currency.format(invoice.amountTotal)));
        total->setObjectName(QStringLiteral("invoiceAmount"));
        total->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()));
        // Trailing alignment follows the layout direction, so the sums sit at the outer edge in
        // right-to-left languages too.
        total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(total);
    } else {
        auto* owed = text(card, BidiText::leftToRightIn(this, services_.currency.format(due)));
        // Carries the same object name as the total in the other branch, so the card's main amount
        // is found by one name whether or not money is owed.
        owed->setObjectName(QStringLiteral("invoiceAmount"));
        owed->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kDarkOrange.name()));
        owed->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(owed);
        auto* of = text(card,
                        L::in(this).dueOf() + QLatin1Char(' ') +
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

void CustomerInvoicesScreen::openInvoice(std::size_t index)
{
    // A click can bring an index from before the list was read again, so one past the end is
    // ignored.
    if (index >= shown_.size()) return;
    // Copied because a reload clears shown_, which would leave a reference into it dangling.
    const CustomerInvoice invoice = shown_[index];
    auto* details = new CustomerInvoiceDetailsScreen(invoice, services_);
    // Whatever happened there, the list reads its invoices again.
    connect(details, &CustomerInvoiceDetailsScreen::closed, this, [this](bool) { reload(); });
    OdooScaffold::push(this, details, invoice.name,
                       OdooScaffold::applicationOf(this, QString::fromLatin1(kApplicationId)), services_.frame);
}

void CustomerInvoicesScreen::openNewInvoice()
{
    // Without an invoice to edit, the form starts a new one.
    auto* form = new CustomerInvoiceFormScreen(std::nullopt, services_);
    connect(form, &CustomerInvoiceFormScreen::closed, this, [this](bool saved) {
        // A discarded form has changed nothing in the list, so only a saved one causes a new read.
        if (saved) reload();
    });
    OdooScaffold::push(this, form, L::in(this).newInvoice(),
                       OdooScaffold::applicationOf(this, QString::fromLatin1(kApplicationId)), services_.frame);
}
