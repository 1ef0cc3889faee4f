/*
 * Fills the shared document list page with vendor bills. The base page asks for a load, the result
 * lands in shown_ with the cursor for the next page in next_, and card() draws one bill from
 * shown_ by its index. Opening a card or a new bill pushes a page of its own whose closed signal
 * leads back to reload(). Since cards refer to bills by index, shown_ and the drawn cards have to
 * stay in step.
 */
#include "ui/purchasing/purchase_orders_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/purchasing/purchase_order_details_screen.h"
#include "ui/purchasing/purchase_order_form_screen.h"
#include "ui/purchasing/purchase_order_look.h"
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

constexpr const char* kBillsApp = "purchases_app";

QString billChipText(const QObject* context, const QString& key)
{
    // "all" is a filter key and not a bill state, so stateLook would show the raw key for it.
    if (key == QLatin1String("all")) return L::in(context).all();
    return PurchaseOrderLook::stateLook(context, key).text;
}

}  // namespace

const std::vector<QString>& PurchaseOrdersScreen::filterKeys()
{
    // The list lives for the whole program, so the returned reference stays valid. The chosen key
    // goes into the query's state as it is, which ties these strings to what the bill service
    // expects.
    static const std::vector<QString> keys{QStringLiteral("all"), QStringLiteral("draft"), QStringLiteral("received"),
                                           QStringLiteral("complete"), QStringLiteral("cancel")};
    return keys;
}

PurchaseOrdersScreen::PurchaseOrdersScreen(PurchasingScreenServices services, QWidget* parent)
    : DocumentListPage({QStringLiteral("newBillButton"), QStringLiteral("billSearchField"), QStringLiteral("moreBills"),
                        QStringLiteral("noBills"), QStringLiteral("shopping_cart"), kBlue, kGrey, kRed,
                        QStringLiteral("billsActionBar"), filterKeys()},
                       parent),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("purchaseOrdersScreen"));
    // build() and start() are called here because virtual calls made in the base's constructor
    // would not reach this class's overrides. The button is connected in between, once build() has
    // made it.
    build();
    connect(newButton(), &QPushButton::clicked, this, &PurchaseOrdersScreen::openNewBill);
    start();
}

void PurchaseOrdersScreen::retranslateTexts()
{
    newButton()->setText(L::in(this).newButton());
    refreshButton()->setToolTip(L::in(this).refresh());
    searchField()->setPlaceholderText(L::in(this).searchPurchaseOrders());
}

QString PurchaseOrdersScreen::chipText(const QString& key) const { return billChipText(this, key); }

void PurchaseOrdersScreen::showEmpty()
{
    // Nothing stored at all, or nothing that the chip and the search keep.
    const bool narrow = narrowed();
    emptyText()->setText(narrow ? L::in(this).noPurchaseOrdersFound() : L::in(this).noPurchaseOrders());
    emptyHint()->setText(L::in(this).createFirstPurchaseOrder());
    // The hint to create a first bill would mislead when bills exist and the filter merely hides
    // them.
    emptyHint()->setVisible(!narrow);
}

QString PurchaseOrdersScreen::loadErrorText(const QString& message) const
{
    return L::in(this).errorLoadingOrders(message);
}

void PurchaseOrdersScreen::load(bool more)
{
    PurchaseOrderService::ListQuery query;
    query.state = filterKey();
    query.search = searchText();
    query.limit = kPageSize;
    if (more) query.after = next_;
    // The read runs off the UI thread, so its function takes the query by value and a plain
    // pointer to the service, and does not touch the screen. The service has to outlive a running
    // read.
    PurchaseOrderService* bills = &services_.form.bills;
    fetch<PurchaseOrderService::ListPage>(
        more, [bills, query] { return bills->listPage(query); },
        [this](PurchaseOrderService::ListPage&& page, bool appended) {
            // A first page replaces the list and a further one extends it: with 40 bills shown, an
            // appended page of 15 gives 55, a first page of 15 gives 15. The returned value says
            // whether another page follows.
            if (!appended) shown_.clear();
            for (auto& bill : page.bills) shown_.push_back(std::move(bill));
            next_ = page.next;
            return next_.has_value();
        });
}

QFrame* PurchaseOrdersScreen::card(std::size_t index)
{
    const PurchaseOrder& bill = shown_[index];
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
    // A radius of 20 on the fixed 40 by 40 label makes the background a full circle.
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
    // The payment state is shown for received bills alone; a draft, complete or cancelled bill
    // carries just its state badge.
    if (bill.state == QLatin1String(PurchaseOrder::kReceived)) {
        const PurchaseOrderLook::StateLook paid = PurchaseOrderLook::paymentLook(this, bill.paymentState);
        auto* paidBadge = badge(card, paid.text, paid.color);
        paidBadge->setObjectName(QStringLiteral("paymentBadge"));
        title->addWidget(paidBadge);
    }
    title->addStretch(1);
    texts->addLayout(title);
    const bool unknown = bill.partnerName == QLatin1String("Unknown Partner");
    auto* partner = text(card, unknown ? L::in(this).unknownPartner() : bill.partnerName);
    partner->setObjectName(QStringLiteral("billPartner"));
    texts->addWidget(partner);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("calendar_today"), 14, kGrey));
    facts->addWidget(text(card, BidiText::leftToRightIn(this, Time::localDay(bill.orderDate.date())), "secondary"));
    facts->addSpacing(12);
    facts->addWidget(MaterialIcons::label(card, QStringLiteral("inventory_2"), 14, kGrey));
    // Just the number is wrapped as left to right; the word after it follows the direction of the
    // interface.
    facts->addWidget(
        text(card,
             BidiText::leftToRightIn(this, QString::number(bill.lines.size())) + QLatin1Char(' ') + L::in(this).items(),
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

void PurchaseOrdersScreen::openBill(std::size_t index)
{
    // The index comes from a card or an outside caller, and the list may have become shorter since
    // it was taken.
    if (index >= shown_.size()) return;
    // A copy, because a reload clears shown_ and would leave a reference into it dangling.
    const PurchaseOrder bill = shown_[index];
    auto* details = new PurchaseOrderDetailsScreen(bill, services_);
    // Whatever happened there, the list reads its bills again.
    connect(details, &PurchaseOrderDetailsScreen::closed, this, [this](bool) { reload(); });
    OdooScaffold::push(this, details, bill.name, QString::fromLatin1(kBillsApp), services_.form.frame);
}

void PurchaseOrdersScreen::openNewBill()
{
    auto* form = new PurchaseOrderFormScreen(std::nullopt, {}, services_.form);
    // Closing without a save changes nothing the list shows, so the loaded pages stay; the details
    // page above reloads in either case.
    connect(form, &PurchaseOrderFormScreen::closed, this, [this](bool saved) {
        if (saved) reload();
    });
    OdooScaffold::push(this, form, L::in(this).newPurchaseOrder(), QString::fromLatin1(kBillsApp),
                       services_.form.frame);
}
