/*
 * Shows one customer invoice and turns its buttons into steps of the state object. The constructor
 * builds empty widgets, follows the state, fills them from the invoice handed in and then asks for
 * the payment data. Confirm, cancel and payment give the state a callback that ends in
 * finishAction() with a coloured message. showDocument() refills the page and finishes with
 * showButtons(), where the state's offers decide what is seen and its busy flag what can be
 * clicked.
 */
#include "ui/sales/customer_invoice_details_screen.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/sales/customer_invoice_form_screen.h"
#include "ui/sales/invoice_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace LayoutBuilder;

QPushButton* actionButton(QWidget* parent, const char* name, const QColor& color)
{
    return filledButton(parent, name, color, 6, "background: palette(mid);");
}

QLabel* heading(QWidget* parent)
{
    auto* label = text(parent, {});
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    return label;
}

// A row of the totals: the caption, then the value in bold at the end.
Row totalRow(QWidget* card, Captioned& field, const char* name)
{
    // Both labels are kept in the caller's field, because they start empty and showDocument()
    // fills the caption and the value later.
    field.caption = text(card, {});
    field.value = text(card, {});
    field.value->setObjectName(QString::fromLatin1(name));
    field.value->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return Row{field.caption, Stretch{}, field.value};
}

DocumentPaymentsPart::Look invoicePayments()
{
    DocumentPaymentsPart::Look look;
    look.undoIcon = QStringLiteral("link_off");
    look.unpostedColor = kOrange;
    return look;
}

}  // namespace

// services_ is declared before state_ and so is filled first. The state takes its parts from the
// member, since the parameter has already been moved from; swapping the two declarations would
// hand it parts not yet constructed.
CustomerInvoiceDetailsScreen::CustomerInvoiceDetailsScreen(CustomerInvoice invoice, InvoiceScreenServices services,
                                                           QWidget* parent)
    : PaidDocumentPage("customerInvoiceDetailsScreen", parent),
      services_(std::move(services)),
      state_(std::move(invoice), {services_.actions, services_.invoices, services_.partners, services_.makePdf})
{
    // The order matters: showDocument() writes through label pointers that are null until build()
    // has run, and it comes before loadPaymentData() so that the invoice is readable while the
    // payments are still being fetched.
    build();
    follow(state_);
    showDocument();
    loadPaymentData();
}

CustomerInvoiceDetailsScreen::~CustomerInvoiceDetailsScreen() = default;

void CustomerInvoiceDetailsScreen::build()
{
    QVBoxLayout* body = frame(buildBar(), 10);
    QWidget* page = body->parentWidget();
    QWidget* actions = buildActions(page);
    QWidget* header = buildHeader(page);
    productsTitle_ = heading(page);
    count_ = text(page, {}, "secondary");
    auto* linesHost = new QWidget(page);
    // Only this inner layout is kept, so showLines() can empty and refill the product cards
    // without touching the rest of the page.
    lines_ = static_cast<QVBoxLayout*>(Column{}.noMargins().spacing(6).attachTo(linesHost));
    // The list gives the order on the page from top to bottom. The payments are added after the
    // totals, and the stretch comes last to take the spare height, which keeps the cards together
    // at the top.
    for (const Entry& part : {Entry(actions), Entry(header), Entry(Row{productsTitle_, Stretch{}, count_}),
                              Entry(linesHost), Entry(buildTotals(page))})
        part.addTo(body);
    addPayments(body, services_.currency, invoicePayments());
    body->addStretch(1);
}

QLayout* CustomerInvoiceDetailsScreen::buildBar()
{
    QToolButton* back = makeBack(this);
    title_ = text(this, {});
    title_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    print_ = barIcon(this, "printInvoice", "print");
    // Whether Print is seen is settled here, once; showButtons() later only enables or disables
    // it.
    print_->setVisible(state_.offersPrint());
    connect(print_, &QToolButton::clicked, this, &CustomerInvoiceDetailsScreen::printInvoice);
    edit_ = new QPushButton(this);
    edit_->setObjectName(QStringLiteral("editInvoice"));
    connect(edit_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::editInvoice);
    return Row{back, Stretched{title_, 1}, print_, edit_}.margins(12, 8, 16, 6).make();
}

QWidget* CustomerInvoiceDetailsScreen::buildActions(QWidget* page)
{
    QFrame* actions = card(page);
    actionsTitle_ = text(actions, {});
    actionsTitle_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    confirm_ = actionButton(actions, "confirmInvoice", kPurple);
    pay_ = actionButton(actions, "registerPayment", kGreen);
    cancel_ = actionButton(actions, "cancelInvoice", kRed);
    connect(confirm_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::confirmInvoice);
    connect(pay_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::showPaymentDialog);
    connect(cancel_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::cancelInvoice);
    Column{actionsTitle_, Row{confirm_, pay_, cancel_, Stretch{}}}.margins(16, 10, 16, 12).attachTo(actions);
    return actions;
}

QWidget* CustomerInvoiceDetailsScreen::buildHeader(QWidget* page)
{
    QFrame* header = card(page);
    number_ = text(header, {});
    number_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    stateBadge_ = text(header, {});
    stateBadge_->setObjectName(QStringLiteral("invoiceState"));
    customer_ = text(header, {});
    date_ = text(header, {}, "secondary");
    source_ = text(header, {}, "secondary");
    Column{Row{Stretched{number_, 1}, stateBadge_}, customer_, date_, source_}.margins(16, 12, 16, 12).attachTo(header);
    return header;
}

QWidget* CustomerInvoiceDetailsScreen::buildTotals(QWidget* page)
{
    QFrame* totals = card(page);
    Column{totalRow(totals, total_, "invoiceTotal"), totalRow(totals, paid_, "invoicePaid"),
           totalRow(totals, remaining_, "invoiceRemaining")}
        .margins(16, 10, 16, 10)
        .attachTo(totals);
    return totals;
}

// Sets the fixed captions as well as the invoice's values, so one call brings the page in line
// with both the current invoice and the current language. It can run any number of times, as it
// only overwrites labels and rebuilds the rows.
void CustomerInvoiceDetailsScreen::showDocument()
{
    showBackArrow();
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.currency.format(v)); };
    // Numbers, dates and document names keep their left-to-right order this way when they stand
    // inside right-to-left text.
    const auto code = [this](const QString& t) { return BidiText::leftToRightIn(this, t); };
    const CustomerInvoice& i = invoice();
    title_->setText(code(i.name));
    print_->setToolTip(L::in(this).printInvoice());
    edit_->setText(L::in(this).paymentMethodsEdit());
    actionsTitle_->setText(L::in(this).actions());
    confirm_->setText(L::in(this).confirm());
    pay_->setText(L::in(this).registerPayment());
    cancel_->setText(L::in(this).cancel());
    number_->setText(code(i.name));
    stateBadge_->setText(InvoiceLook::stateText(this, i.state));
    // Blue is for a confirmed invoice; every other state gets grey.
    stateBadge_->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;").arg((i.isConfirmed() ? kBlue : kGrey).name()));
    customer_->setText(L::in(this).customer() + QStringLiteral(": ") + i.partnerName);
    date_->setText(L::in(this).date() + QStringLiteral(": ") + code(Time::localDay(i.invoiceDate.date())));
    // An invoice without a source order hides the whole line. Its text is then left as it was,
    // which does no harm while the label is hidden.
    source_->setVisible(i.sourceSaleOrderName.has_value());
    if (i.sourceSaleOrderName) source_->setText(L::in(this).invoiceSourceLabel() + code(*i.sourceSaleOrderName));
    productsTitle_->setText(L::in(this).menuProducts());
    count_->setText(itemsText(this, i.lines.size()));
    showLines();
    total_.caption->setText(L::in(this).total());
    paid_.caption->setText(L::in(this).orderDetailsPaidLabel());
    remaining_.caption->setText(L::in(this).remaining());
    total_.value->setText(money(i.amountTotal));
    paid_.value->setText(money(i.amountPaid));
    remaining_.value->setText(money(i.residual()));
    showPayments();
    LeadingAlignment::apply(this);
    showButtons();
}

// Throws the old cards away before adding new ones, since it runs at each showDocument() and the
// lines would otherwise appear twice.
void CustomerInvoiceDetailsScreen::showLines()
{
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.currency.format(v)); };
    clearRows(lines_);
    for (const auto& l : invoice().lines) {
        // Quantity and unit price are joined first and then marked as one left-to-right piece, so
        // a right-to-left page cannot swap the two. Only the line's total is written with the
        // currency format.
        const QString amounts =
            BidiText::leftToRightIn(this, plainNumber(l.quantity) + QStringLiteral(" x ") + plainNumber(l.priceUnit));
        lines_->addWidget(
            lineCard(lines_->parentWidget(), "invoiceLineCard", l.productName, amounts, money(l.priceTotal)));
    }
}

// Two separate questions are answered here: what the invoice allows decides which buttons are
// seen, and whether a step is running decides if they react. The payment rows follow the same idle
// flag, so they are locked together with the buttons.
void CustomerInvoiceDetailsScreen::showButtons()
{
    edit_->setVisible(state_.offersEdit());
    confirm_->setVisible(state_.offersConfirm());
    cancel_->setVisible(state_.offersCancel());
    pay_->setVisible(state_.offersPayment());
    const bool idle = !state_.isBusy();
    // The casts give the braced list a single element type; a mix of QPushButton and QToolButton
    // pointers would not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(confirm_), static_cast<QWidget*>(pay_), static_cast<QWidget*>(cancel_),
                       static_cast<QWidget*>(edit_), static_cast<QWidget*>(print_)})
        w->setEnabled(idle);
    enablePayments(idle);
}

// Makes the callback that a step calls at its end. Both texts are captured by value because the
// callback outlives this call. With the prefix "Error: " and the outcome message "no stock", the
// page shows "Error: no stock" in red; with an empty prefix the message stands alone.
DocumentScreenState::Ended CustomerInvoiceDetailsScreen::ending(const QString& success, const QString& failurePrefix)
{
    return [this, success, failurePrefix](const Outcome& outcome) {
        if (outcome.ok())
            finishAction(true, success, kGreen);
        else
            finishAction(false, failurePrefix + outcome.message, kRed);
    };
}

void CustomerInvoiceDetailsScreen::confirmInvoice()
{
    state_.confirm(ending(L::in(this).invoiceConfirmedInventoryUpdated(), L::in(this).errorUpdatingStatusPrefix()));
}

void CustomerInvoiceDetailsScreen::cancelInvoice()
{
    // The refusals of the cancel rule are plain messages.
    state_.cancel(ending(L::in(this).statusUpdatedSuccessfullyPlain(), QString()));
}

void CustomerInvoiceDetailsScreen::showPaymentDialog()
{
    // A payment needs an invoice with an id, and no other step may be running when the dialog
    // opens.
    if (isBusy() || !invoice().id) return;
    // Read here, on the UI thread, where the cashier signs in and out.
    const std::optional<QString> cashier = CustomerInvoiceDetailsState::cashierOf(services_.cashier.email);
    // The dialog is given the total and the paid amount as they are now, together with the payment
    // methods from the details last loaded. It books nothing itself: the first callback passes the
    // payment to the state, the second reports success on this page.
    PaymentAsk ask{{invoice().amountTotal, invoice().amountPaid},
                   {L::in(this).registerPayment(), L::in(this).confirmPayment(), L::in(this).invalidAmount(), {}},
                   state_.details().methods,
                   [this, cashier](const PaymentMethod& method, double amount, DocumentScreenState::Ended ended) {
                       // The cashier captured when the dialog was opened goes with the payment,
                       // even if the sign-in changes before it is confirmed.
                       state_.registerPayment(method, amount, cashier, std::move(ended));
                   },
                   [this] { finishAction(true, L::in(this).paymentRegisteredSuccessfully(), kGreen); }};
    askPayment(std::move(ask), services_.currency, services_.frame, [this] { loadPaymentData(); });
}

void CustomerInvoiceDetailsScreen::printInvoice()
{
    // The method is public, so it asks again what the button's state already tells: a direct call
    // must not start a PDF during another step.
    if (isBusy() || !state_.offersPrint()) return;
    SnackBar::showMessage(this, L::in(this).generatingPdf());
    // The message above appears before the work starts. The title for sharing is put together only
    // when the callback runs, from the invoice the state holds by then.
    state_.makePdf([this](const Outcome& outcome) {
        pdfMade(outcome, services_.share, L::in(this).invoice() + QLatin1Char(' ') + invoice().name);
    });
}

void CustomerInvoiceDetailsScreen::editInvoice()
{
    // Only a draft may be edited, whichever way the call arrives.
    if (isBusy() || !invoice().isDraft()) return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // The form receives a copy of the invoice, so what is typed there does not reach this page.
    // After a save the state reads the invoice again; closing without saving changes nothing here.
    auto* form = new CustomerInvoiceFormScreen(invoice(), services_);
    connect(form, &CustomerInvoiceFormScreen::closed, this, [this](bool saved) {
        if (saved) state_.reload();
    });
    navigator->push(new OdooScaffold(L::in(this).editInvoice(),
                                     OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")), form,
                                     services_.frame));
}
