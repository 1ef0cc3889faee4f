/*
 * Shows one purchase bill as a page of cards and lets the user receive, pay, cancel, share and
 * edit it. The build functions create the widgets once, most of them without text; showDocument()
 * then fills them from state_, which holds the bill and decides what is offered. Actions hand
 * their work to state_ and report the outcome in a callback, while editing pushes a form on the
 * navigator and reloads the bill after a save. Lines and chips vary in number, so they are cleared
 * and made again on every showing.
 */
#include "ui/purchasing/purchase_order_details_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/purchasing/purchase_order_look.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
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

constexpr const char* kPurchasesApp = "purchases_app";

QPushButton* workflowButton(QWidget* parent, const char* name, const QColor& color)
{
    return filledButton(parent, name, color, 8, "background: #BDBDBD; color: #F5F5F5;");
}

QLabel* sectionHeading(QWidget* parent, int size)
{
    auto* label = text(parent, {});
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;").arg(size));
    return label;
}

// A thin rule in the theme's mid colour.
QFrame* divider(QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setObjectName(QStringLiteral("billDivider"));
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("QFrame#billDivider { background: palette(mid); border: none; }"));
    return rule;
}

// A row of the information card: the caption in its column, then the value.
Row infoRow(QWidget* card, Captioned& field, const char* name)
{
    field.caption = text(card, {});
    // The same width in every row lines the values up in one column.
    field.caption->setFixedWidth(120);
    field.caption->setStyleSheet(QStringLiteral("font-weight: 500;"));
    field.value = text(card, {});
    field.value->setObjectName(QString::fromLatin1(name));
    return Row{field.caption, Stretched{field.value, 1}};
}

// A row of the totals: the caption, then the value at the end.
Row totalRow(QWidget* host, Captioned& field, const char* name)
{
    field.caption = text(host, {});
    field.value = text(host, {});
    field.value->setObjectName(QString::fromLatin1(name));
    return Row{field.caption, Stretch{}, field.value};
}

// An empty row whose contents are put in later. A negative spacing means the style's own is kept;
// 0 would remove it.
QWidget* hostOf(QWidget* parent, int spacing = -1)
{
    auto* host = new QWidget(parent);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0) row->setSpacing(spacing);
    return host;
}

QString day(const QDateTime& t) { return Time::localDay(t.date()); }

DocumentPaymentsPart::Look billPayments()
{
    // Fields not set here keep the defaults of Look.
    DocumentPaymentsPart::Look look;
    look.settledOnDay = true;
    look.settledAmountColor = kGreen;
    look.settledStateBadge = true;
    look.undoIcon = QStringLiteral("delete");
    look.historyHeadingSize = 17;
    look.historyIcons = true;
    look.unpostedColor = kDarkOrange;
    return look;
}

}  // namespace

PurchaseOrderDetailsScreen::PurchaseOrderDetailsScreen(PurchaseOrder bill, PurchasingScreenServices services,
                                                       QWidget* parent)
    : PaidDocumentPage("purchaseOrderDetailsScreen", parent),
      services_(std::move(services)),
      state_(std::move(bill), {services_.actions, services_.form.bills, services_.form.partners, services_.makePdf})
{
    // build() comes first because showDocument() writes into the widgets it creates. The bill is
    // on the page before the payment data is asked for.
    build();
    follow(state_);
    showDocument();
    loadPaymentData();
}

PurchaseOrderDetailsScreen::~PurchaseOrderDetailsScreen() = default;

void PurchaseOrderDetailsScreen::build()
{
    QVBoxLayout* body = frame(buildBar(), 10);
    QWidget* page = body->parentWidget();
    chipsHost_ = hostOf(page, 8);
    productsTitle_ = sectionHeading(page, 15);
    count_ = text(page, {});
    count_->setObjectName(QStringLiteral("billLineCount"));
    count_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kRed.name()));
    auto* linesHost = new QWidget(page);
    // The cast relies on Column making a QVBoxLayout. The lines get a host of their own, so that
    // showLines() can clear them without touching the rest of the page.
    lines_ = static_cast<QVBoxLayout*>(Column{}.noMargins().spacing(6).attachTo(linesHost));
    // The order of this list is the order on the page, from the chips down to the totals; the
    // payments follow below it.
    for (const Entry& part :
         {Entry(chipsHost_), Entry(buildWorkflow(page)), Entry(buildInfo(page)),
          Entry(Row{productsTitle_, Stretch{}, count_}), Entry(linesHost), Entry(buildTotals(page))})
        part.addTo(body);
    addPayments(body, services_.form.currency, billPayments());
    // Takes up the spare height, so that a short bill stays at the top and its cards aren't
    // stretched.
    body->addStretch(1);
}

QWidget* PurchaseOrderDetailsScreen::buildBar()
{
    QFrame* bar = card(this, "billActionBar");
    QToolButton* back = makeBack(bar);
    edit_ = workflowButton(bar, "editBill", kBlue);
    edit_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 16, Qt::white));
    share_ = barIcon(bar, "shareBill", "share");
    // Decided once, here: showDocument() renews the tooltip of this button but not its visibility.
    share_->setVisible(state_.offersShare());
    refresh_ = barIcon(bar, "refreshBill", "refresh");
    connect(edit_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::editBill);
    connect(share_, &QToolButton::clicked, this, &PurchaseOrderDetailsScreen::shareBill);
    // Refreshing asks for the payment data again; the bill itself is reloaded from here only after
    // an edit is saved.
    connect(refresh_, &QToolButton::clicked, this, &PurchaseOrderDetailsScreen::loadPaymentData);
    Row{back, edit_, Stretch{}, share_, refresh_}.margins(12, 6, 12, 6).attachTo(bar);
    return bar;
}

QWidget* PurchaseOrderDetailsScreen::buildWorkflow(QWidget* page)
{
    QFrame* workflow = card(page, "workflowCard");
    workflowTitle_ = text(workflow, {});
    workflowTitle_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    receive_ = workflowButton(workflow, "markAsReceived", kBlue);
    pay_ = workflowButton(workflow, "payBill", kGreen);
    cancel_ = new QPushButton(workflow);
    cancel_->setObjectName(QStringLiteral("cancelBill"));
    cancel_->setIcon(MaterialIcons::icon(QStringLiteral("cancel"), 16, kRed));
    cancel_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 4px;"
                                          " padding: 7px 14px; background: transparent; font-weight: 600; }")
                               .arg(kRed.name()));
    connect(receive_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::markAsReceived);
    connect(pay_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::showPaymentDialog);
    connect(cancel_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::cancelBill);
    // The equal stretches give receiving and paying half the row each, however long their captions
    // are in the current language.
    Column{workflowTitle_, Row{Stretched{receive_, 1}, Stretched{pay_, 1}}, cancel_}
        .margins(16, 10, 16, 12)
        .attachTo(workflow);
    return workflow;
}

QWidget* PurchaseOrderDetailsScreen::buildInfo(QWidget* page)
{
    QFrame* info = card(page, "billInfoCard");
    number_ = text(info, {});
    number_->setObjectName(QStringLiteral("billNumber"));
    number_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    // Holds a second chip with the bill's state beside the number; showChips() fills it.
    numberChipHost_ = hostOf(info);
    Column{Row{Stretched{number_, 1}, numberChipHost_}, divider(info), infoRow(info, supplier_, "billSupplier"),
           infoRow(info, date_, "billOrderDate"), infoRow(info, expected_, "billExpectedDate")}
        .margins(16, 12, 16, 12)
        .attachTo(info);
    return info;
}

QWidget* PurchaseOrderDetailsScreen::buildTotals(QWidget* page)
{
    auto* totals = new QFrame(page);
    totals->setObjectName(QStringLiteral("billTotalsCard"));
    totals->setStyleSheet(
        QStringLiteral("QFrame#billTotalsCard { background: rgba(25, 118, 210, 28);"
                       " border: 1px solid rgba(25, 118, 210, 70); border-radius: 8px; }"));
    const Row total = totalRow(totals, total_, "billTotal");
    // The paid and remaining rows and the rule above them share one host, so showTotals() hides
    // all three with one call and the total stays in view.
    paidRows_ = new QWidget(totals);
    Column{divider(paidRows_), totalRow(paidRows_, paid_, "billPaid"), totalRow(paidRows_, remaining_, "billRemaining")}
        .noMargins()
        .attachTo(paidRows_);
    Column{total, paidRows_}.margins(16, 10, 16, 10).attachTo(totals);
    return totals;
}

QString PurchaseOrderDetailsScreen::stateChipText() const
{
    return PurchaseOrderLook::stateLook(this, bill().state).text;
}

QString PurchaseOrderDetailsScreen::paymentChipText() const
{
    // Empty under the same condition that makes showChips() leave the payment chip out, so the
    // text and the page agree.
    if (!state_.showsPaymentState()) return {};
    return PurchaseOrderLook::paymentLook(this, bill().paymentState).text;
}

// Every text is set afresh and the rows are replaced, not added to, so this can run again after
// any change of the bill or the language.
void PurchaseOrderDetailsScreen::showDocument()
{
    showBackArrow();
    // For the number, the dates and the count: it keeps their digits and signs in left-to-right
    // order within an Arabic page.
    const auto code = [this](const QString& t) { return BidiText::leftToRightIn(this, t); };
    const PurchaseOrder& b = bill();
    edit_->setText(L::in(this).paymentMethodsEdit());
    share_->setToolTip(L::in(this).shareDocument());
    refresh_->setToolTip(L::in(this).refresh());
    showChips();
    workflowTitle_->setText(L::in(this).poWorkflow());
    receive_->setText(L::in(this).poMarkAsReceived());
    // Once the bill is paid the button stays in place and its caption says so; whether it can be
    // pressed is settled in showButtons().
    pay_->setText(state_.isPaid() ? L::in(this).posOrdersFilterPaid() : L::in(this).pay());
    pay_->setIcon(MaterialIcons::icon(QStringLiteral("payment"), 18, Qt::white));
    cancel_->setText(L::in(this).poCancelOrder());
    number_->setText(code(b.name));
    supplier_.caption->setText(L::in(this).supplier());
    supplier_.value->setText(b.partnerName);
    date_.caption->setText(L::in(this).orderDate());
    date_.value->setText(code(day(b.orderDate)));
    expected_.caption->setText(L::in(this).expectedDate());
    // The expected date is optional. Without one, caption and value are both hidden, and the old
    // value text is left as it was.
    expected_.caption->setVisible(b.expectedDate.has_value());
    expected_.value->setVisible(b.expectedDate.has_value());
    if (b.expectedDate) expected_.value->setText(code(day(*b.expectedDate)));
    productsTitle_->setText(L::in(this).menuProducts());
    count_->setText(code(itemsText(this, b.lines.size())));
    showLines();
    showTotals();
    showPayments();
    // Comes after the chips and lines have been remade, so that the new labels are there to be
    // aligned.
    LeadingAlignment::apply(this);
    showButtons();
}

void PurchaseOrderDetailsScreen::showChips()
{
    const PurchaseOrderLook::StateLook stateLook = PurchaseOrderLook::stateLook(this, bill().state);
    // Without clearing, each showing would add another set of chips beside the last.
    clearRows(chipsHost_->layout());
    auto* chipsRow = static_cast<QHBoxLayout*>(chipsHost_->layout());
    // This stretch and the one after the chips keep them in the middle, whether there are one or
    // two.
    chipsRow->addStretch(1);
    chipsRow->addWidget(PurchaseOrderLook::chip(chipsHost_, stateLook));
    if (state_.showsPaymentState()) {
        chipsRow->addWidget(
            PurchaseOrderLook::chip(chipsHost_, PurchaseOrderLook::paymentLook(this, bill().paymentState), true));
    }
    chipsRow->addStretch(1);
    clearRows(numberChipHost_->layout());
    numberChipHost_->layout()->addWidget(PurchaseOrderLook::chip(numberChipHost_, stateLook, true));
}

void PurchaseOrderDetailsScreen::showLines()
{
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.form.currency.format(v)); };
    // The cards are made from nothing each time, so a line removed or reordered by an edit leaves
    // no trace.
    clearRows(lines_);
    const QString quantity = L::in(this).quantity();
    for (const auto& l : bill().lines) {
        // 2.0 Dozen × 60.00; a line without a unit keeps both spaces. Each
        // piece is set apart in its own direction, so that a unit named in
        // either script keeps its place between the numbers.
        const QString amounts = BidiText::leftToRightIn(this, plainNumber(l.quantity)) + QLatin1Char(' ') +
                                BidiText::ownDirectionIn(this, l.uomName.value_or(QString())) + QStringLiteral(" × ") +
                                BidiText::leftToRightIn(this, CurrencyFormat::amountText(l.priceUnit));
        // The unit price stands without the currency, and the total carries it. That total is the
        // line's own priceTotal; it is not worked out from quantity and price here.
        lines_->addWidget(lineCard(lines_->parentWidget(), "billLineCard", l.productName,
                                   quantity + QStringLiteral(": ") + amounts, money(l.priceTotal), "billLineAmounts"));
    }
}

void PurchaseOrderDetailsScreen::showTotals()
{
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.form.currency.format(v)); };
    const PurchaseOrder& b = bill();
    total_.caption->setText(L::in(this).total());
    total_.value->setText(money(b.amountTotal));
    total_.value->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(kGreen.name()));
    // The two amounts below are written even while their rows are hidden, so they are right
    // whenever the rows appear.
    paidRows_->setVisible(state_.showsPaidRows());
    paid_.caption->setText(L::in(this).posOrdersFilterPaid());
    paid_.value->setText(money(b.amountPaid));
    paid_.value->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()));
    remaining_.caption->setText(L::in(this).remaining());
    // Taken from state_ and not subtracted here, so the page has no rule of its own for what is
    // still owed.
    remaining_.value->setText(money(state_.remaining()));
    // Grey once nothing more is expected, orange while the bill is not paid.
    remaining_.value->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg((state_.isPaid() ? kGrey : kDarkOrange).name()));
}

// Sets what can be seen and pressed right now. Editing, cancelling and the payments are switched
// off by the busy flag here; for receiving and paying the whole decision is left to canReceive()
// and canPay().
void PurchaseOrderDetailsScreen::showButtons()
{
    const bool busy = state_.isBusy();
    edit_->setVisible(state_.offersEdit());
    edit_->setEnabled(!busy);
    receive_->setEnabled(state_.canReceive());
    // The hourglass replaces the lorry while receiving waits, so the icon has to be set again on
    // each call.
    receive_->setIcon(MaterialIcons::icon(
        state_.receiveWaits() ? QStringLiteral("hourglass_top") : QStringLiteral("local_shipping"), 18, Qt::white));
    pay_->setEnabled(state_.canPay());
    cancel_->setVisible(state_.offersCancel());
    cancel_->setEnabled(!busy);
    enablePayments(!busy);
}

void PurchaseOrderDetailsScreen::markAsReceived()
{
    // Unlike the other actions this one checks nothing itself: the button is enabled by
    // canReceive(), and the rest is up to state_.
    state_.receive([this](const Outcome& outcome) {
        if (outcome.ok())
            finishAction(true, L::in(this).billReceivedAndInventoryUpdated(), kGreen);
        else
            finishAction(false, L::in(this).errorUpdatingStatus(outcome.message), kRed);
    });
}

// Explains why the bill can't be cancelled, in a dialog with a single button. Nothing is changed
// on the bill.
void PurchaseOrderDetailsScreen::refuseCancel(const PurchaseOrderDetailsState::CancelRefusal& refusal)
{
    using Why = PurchaseOrderDetailsState::CancelRefusal::Why;
    const auto count = static_cast<qint64>(refusal.count);
    // The reason for a received bill is the starting value, and the two payment cases replace it.
    // Two posted payments of 100 and 50 give the count 2 and the sum 150; for drafts the count
    // alone is named.
    QString why = QString::fromLatin1(PurchaseOrderActions::kReceivedNotCancelled);
    if (refusal.why == Why::postedPayments)
        why = L::in(this).cannotCancelBillWithPostedPayments(count, CurrencyFormat::amountText(refusal.sum));
    else if (refusal.why == Why::draftPayments)
        why = L::in(this).cannotCancelBillWithDraftPayments(count);
    auto* dialog = new ConfirmationDialog(this, L::in(this).cannotCancel(), why, {}, L::in(this).ok(), false);
    dialog->setObjectName(QStringLiteral("cannotCancelDialog"));
    // There is nothing to decide, so the second button is hidden and just the OK remains.
    dialog->cancelButton()->hide();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // open() returns at once, so the signal goes out while the dialog is still showing.
    Q_EMIT actionFinished(false, why);
}

void PurchaseOrderDetailsScreen::cancelBill()
{
    // A bill without an id has not been stored, so there is nothing to cancel; a second press
    // during a running action is ignored too.
    if (isBusy() || !bill().id) return;
    // The refusal is asked for first, and with one in hand state_.cancel() is never reached.
    if (const auto refusal = state_.cancelRefusal()) {
        refuseCancel(*refusal);
        return;
    }
    state_.cancel([this](const Outcome& outcome) {
        if (outcome.ok())
            finishAction(true, L::in(this).statusUpdatedSuccessfully(), kGreen);
        else
            finishAction(false, outcome.message, kRed);
    });
}

void PurchaseOrderDetailsScreen::showPaymentDialog()
{
    // The same guard as for cancelling: a payment needs a stored bill to belong to.
    if (isBusy() || !bill().id) return;
    const QString confirm = L::in(this).confirmPayment();
    PaymentAsk ask{
        {bill().amountTotal, bill().amountPaid},
        {confirm, confirm, L::in(this).invalidPaymentAmount(), L::in(this).paymentWillBeCreatedImmediately()},
        state_.details().methods,
        [this](const PaymentMethod& method, double amount, DocumentScreenState::Ended ended) {
            // ended is passed on to state_, so it is state_ that tells the dialog how the payment
            // went.
            state_.pay(method, amount, std::move(ended));
        },
        [this] {
            const QString message = L::in(this).paymentConfirmedSuccessfully();
            // The link to the payments is offered just when a screen is registered under that
            // name; otherwise the message appears without it. The signal below is sent in both
            // cases.
            if (MenuScreens::builderFor(QStringLiteral("PaymentsScreen"))) {
                SnackBar::showColoredUntilDismissed(this, message, kGreen, L::in(this).viewPayments(),
                                                    [this] { viewPayments(); });
            } else {
                SnackBar::showColored(this, message, kGreen);
            }
            Q_EMIT actionFinished(true, message);
        }};
    askPayment(std::move(ask), services_.form.currency, services_.form.frame, [this] { loadPaymentData(); });
}

void PurchaseOrderDetailsScreen::viewPayments()
{
    // The builder is looked up again because the message waits until it is dismissed, and the link
    // may be pressed much later.
    const MenuScreens::Builder build = MenuScreens::builderFor(QStringLiteral("PaymentsScreen"));
    Navigator* navigator = Navigator::of(this);
    // Without a builder or a navigator around the page the press does nothing.
    if (!build || !navigator) return;
    navigator->push(new OdooScaffold(L::in(this).orderDetailsPaymentsTitle(),
                                     OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")), build(),
                                     services_.form.frame));
}

void PurchaseOrderDetailsScreen::shareBill()
{
    if (!state_.offersShare()) return;
    SnackBar::showColored(this, L::in(this).generatingPdf(), QColor(0xFF323232), 2000);
    // The name is copied now, so the title shared later belongs to the bill the PDF was asked for,
    // even if the bill has been reloaded in between.
    state_.makePdf([this, name = bill().name](const Outcome& outcome) {
        pdfMade(outcome, services_.share, L::in(this).purchaseOrderShareTitle(name));
    });
}

void PurchaseOrderDetailsScreen::editBill()
{
    // Only a draft can be edited. The check is repeated here, since the button's visibility was
    // settled at the last showing.
    if (isBusy() || !state_.isDraft()) return;
    Navigator* navigator = Navigator::of(this);
    // Checked before the form is created: the form has no parent until the scaffold takes it, and
    // leaving after that point would leak it.
    if (!navigator) return;
    auto* form = new PurchaseOrderFormScreen(bill(), {}, services_.form);
    // With this page as the receiver the connection ends when the page goes. A form closed without
    // saving leaves the bill as it is and asks for no reload.
    connect(form, &PurchaseOrderFormScreen::closed, this, [this](bool saved) {
        if (saved) state_.reload();
    });
    navigator->push(new OdooScaffold(L::in(this).paymentMethodsEdit() + QLatin1Char(' ') + bill().name,
                                     OdooScaffold::applicationOf(this, QString::fromLatin1(kPurchasesApp)), form,
                                     services_.form.frame));
}
