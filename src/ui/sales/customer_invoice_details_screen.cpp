#include "ui/sales/customer_invoice_details_screen.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/sales/customer_invoice_service.h"
#include "core/sales/invoice_pdf_input.h"
#include "core/settings/currency_format.h"
#include "ui/sales/customer_invoice_form_screen.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/register_payment_dialog.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

QFrame* detailsCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("surface", QStringLiteral("card"));
    return card;
}

QPushButton* actionButton(QWidget* parent, const char* name, const QColor& color)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                    " padding: 6px 14px; font-weight: 600; }"
                                    "QPushButton:disabled { background: palette(mid); }")
                         .arg(color.name()));
    return b;
}

QString stamp(const QDateTime& t) { return Time::localDayTime(t); }

QLabel* heading(QWidget* parent, const QString& title)
{
    auto* label = text(parent, title);
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    return label;
}

}  // namespace

CustomerInvoiceDetailsScreen::CustomerInvoiceDetailsScreen(CustomerInvoice invoice, InvoiceScreenServices services,
                                                           QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      invoice_(std::move(invoice))
{
    setObjectName(QStringLiteral("customerInvoiceDetailsScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    details_.invoice = invoice_;
    build();
    showInvoice();
    loadPaymentData();
}

CustomerInvoiceDetailsScreen::~CustomerInvoiceDetailsScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void CustomerInvoiceDetailsScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 16, 6);
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    connect(back_, &QToolButton::clicked, this, [this] {
        Q_EMIT closed(true);
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    title_ = text(this, {});
    title_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    print_ = new QToolButton(this);
    print_->setObjectName(QStringLiteral("printInvoice"));
    print_->setAutoRaise(true);
    print_->setToolTip(L::in(this).printInvoice());
    print_->setIcon(MaterialIcons::icon(QStringLiteral("print"), 20, kGrey));
    print_->setVisible(static_cast<bool>(services_.makePdf));
    connect(print_, &QToolButton::clicked, this, &CustomerInvoiceDetailsScreen::printInvoice);
    edit_ = new QPushButton(this);
    edit_->setObjectName(QStringLiteral("editInvoice"));
    connect(edit_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::editInvoice);
    bar->addWidget(back_);
    bar->addWidget(title_, 1);
    bar->addWidget(print_);
    bar->addWidget(edit_);
    outer->addLayout(bar);

    QVBoxLayout* layout = scrolledBody(this, outer, 10);
    QWidget* body = layout->parentWidget();

    auto* actions = detailsCard(body);
    auto* actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(16, 10, 16, 12);
    actionsTitle_ = text(actions, {});
    actionsTitle_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    actionsColumn->addWidget(actionsTitle_);
    auto* actionsRow = new QHBoxLayout;
    confirm_ = actionButton(actions, "confirmInvoice", kPurple);
    pay_ = actionButton(actions, "registerPayment", kGreen);
    cancel_ = actionButton(actions, "cancelInvoice", kRed);
    connect(confirm_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::confirmInvoice);
    connect(pay_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::showPaymentDialog);
    connect(cancel_, &QPushButton::clicked, this, &CustomerInvoiceDetailsScreen::cancelInvoice);
    actionsRow->addWidget(confirm_);
    actionsRow->addWidget(pay_);
    actionsRow->addWidget(cancel_);
    actionsRow->addStretch(1);
    actionsColumn->addLayout(actionsRow);
    layout->addWidget(actions);

    auto* header = detailsCard(body);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    auto* headerRow = new QHBoxLayout;
    number_ = text(header, {});
    number_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    state_ = text(header, {});
    state_->setObjectName(QStringLiteral("invoiceState"));
    headerRow->addWidget(number_, 1);
    headerRow->addWidget(state_);
    headerColumn->addLayout(headerRow);
    customer_ = text(header, {});
    date_ = text(header, {}, "secondary");
    source_ = text(header, {}, "secondary");
    headerColumn->addWidget(customer_);
    headerColumn->addWidget(date_);
    headerColumn->addWidget(source_);
    layout->addWidget(header);

    auto* productsRow = new QHBoxLayout;
    productsTitle_ = heading(body, {});
    count_ = text(body, {}, "secondary");
    productsRow->addWidget(productsTitle_);
    productsRow->addStretch(1);
    productsRow->addWidget(count_);
    layout->addLayout(productsRow);
    auto* linesHost = new QWidget(body);
    lines_ = new QVBoxLayout(linesHost);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(6);
    layout->addWidget(linesHost);

    auto* totals = detailsCard(body);
    auto* totalsGrid = new QVBoxLayout(totals);
    totalsGrid->setContentsMargins(16, 10, 16, 10);
    const auto totalRow = [&](QLabel*& caption, QLabel*& value, const char* name) {
        auto* row = new QHBoxLayout;
        caption = text(totals, {});
        value = text(totals, {});
        value->setObjectName(QString::fromLatin1(name));
        value->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(caption);
        row->addStretch(1);
        row->addWidget(value);
        totalsGrid->addLayout(row);
    };
    totalRow(totalCaption_, total_, "invoiceTotal");
    totalRow(paidCaption_, paid_, "invoicePaid");
    totalRow(remainingCaption_, remaining_, "invoiceRemaining");
    layout->addWidget(totals);

    settlementsHost_ = new QWidget(body);
    settlements_ = new QVBoxLayout(settlementsHost_);
    settlements_->setContentsMargins(0, 0, 0, 0);
    settlements_->setSpacing(6);
    layout->addWidget(settlementsHost_);
    historyHost_ = new QWidget(body);
    history_ = new QVBoxLayout(historyHost_);
    history_->setContentsMargins(0, 0, 0, 0);
    history_->setSpacing(6);
    layout->addWidget(historyHost_);
    layout->addStretch(1);
}

void CustomerInvoiceDetailsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) showInvoice();
    QWidget::changeEvent(event);
}

void CustomerInvoiceDetailsScreen::showInvoice()
{
    const bool rtl = BidiText::rightToLeft(this);
    back_->setIcon(
        MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 20, kGrey));
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.currency.format(v)); };
    const auto code = [this](const QString& t) { return BidiText::leftToRightIn(this, t); };
    title_->setText(code(invoice_.name));
    edit_->setText(L::in(this).paymentMethodsEdit());
    edit_->setVisible(invoice_.isDraft());

    actionsTitle_->setText(L::in(this).actions());
    confirm_->setText(L::in(this).confirm());
    pay_->setText(L::in(this).registerPayment());
    cancel_->setText(L::in(this).cancel());
    const bool paid = invoice_.paymentState == QLatin1String(CustomerInvoice::kPaid);
    confirm_->setVisible(invoice_.isDraft());
    cancel_->setVisible(invoice_.isDraft());
    pay_->setVisible(invoice_.isConfirmed() && !paid);

    number_->setText(code(invoice_.name));
    state_->setText(stateText(this, invoice_.state));
    state_->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;").arg((invoice_.isConfirmed() ? kBlue : kGrey).name()));
    customer_->setText(L::in(this).customer() + QStringLiteral(": ") + invoice_.partnerName);
    date_->setText(L::in(this).date() + QStringLiteral(": ") + code(Time::localDay(invoice_.invoiceDate.date())));
    source_->setVisible(invoice_.sourceSaleOrderName.has_value());
    if (invoice_.sourceSaleOrderName)
        source_->setText(L::in(this).invoiceSourceLabel() + code(*invoice_.sourceSaleOrderName));

    productsTitle_->setText(L::in(this).menuProducts());
    count_->setText(InvoiceLook::itemsText(this, invoice_.lines.size()));
    clearRows(lines_);
    for (const auto& l : invoice_.lines) {
        auto* card = detailsCard(lines_->parentWidget());
        card->setObjectName(QStringLiteral("invoiceLineCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 8, 14, 8);
        auto* texts = new QVBoxLayout;
        auto* name = text(card, l.productName);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(name);
        texts->addWidget(
            text(card, code(plainNumber(l.quantity) + QStringLiteral(" x ") + plainNumber(l.priceUnit)), "secondary"));
        row->addLayout(texts, 1);
        auto* amount = text(card, money(l.priceTotal));
        amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(amount);
        lines_->addWidget(card);
    }

    totalCaption_->setText(L::in(this).total());
    paidCaption_->setText(L::in(this).orderDetailsPaidLabel());
    remainingCaption_->setText(L::in(this).remaining());
    total_->setText(money(invoice_.amountTotal));
    paid_->setText(money(invoice_.amountPaid));
    remaining_->setText(money(invoice_.residual()));

    clearRows(settlements_);
    unreconcile_.clear();
    if (!details_.reconciliations.empty())
        settlements_->addWidget(heading(settlementsHost_, L::in(this).reconciledPayments()));
    for (std::size_t i = 0; i < details_.reconciliations.size(); ++i) {
        const PaymentReconciliation& r = details_.reconciliations[i];
        const auto [name, method] = settledBy(r, details_.payments);
        const bool reconciled = r.state == QLatin1String(PaymentReconciliation::kReconciled);
        auto* card = detailsCard(settlementsHost_);
        card->setObjectName(QStringLiteral("settlementCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(MaterialIcons::label(card, QStringLiteral("check_circle"), 20, reconciled ? kGreen : kGrey));
        auto* texts = new QVBoxLayout;
        auto* title = text(card, code(name));
        title->setObjectName(QStringLiteral("settlementName"));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        texts->addWidget(text(card, code(stamp(r.reconciliationDate)) + QStringLiteral(" • ") + method, "secondary"));
        row->addLayout(texts, 1);
        auto* sums = new QVBoxLayout;
        auto* amount = text(card, money(r.allocatedAmount));
        amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
        amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(amount);
        auto* state = text(card, reconciled ? L::in(this).posted() : r.state, "secondary");
        state->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(state);
        row->addLayout(sums);
        if (reconciled) {
            auto* undo = new QPushButton(card);
            undo->setObjectName(QStringLiteral("unreconcile"));
            undo->setFlat(true);
            undo->setToolTip(L::in(this).unreconcile());
            undo->setIcon(MaterialIcons::icon(QStringLiteral("link_off"), 18, kRed));
            connect(undo, &QPushButton::clicked, this, [this, i] { askUnreconcile(i); });
            row->addWidget(undo);
            unreconcile_.push_back(undo);
        }
        settlements_->addWidget(card);
    }

    clearRows(history_);
    if (!details_.payments.empty()) history_->addWidget(heading(historyHost_, L::in(this).paymentHistory()));
    for (const Payment& p : details_.payments) {
        auto* card = detailsCard(historyHost_);
        card->setObjectName(QStringLiteral("paymentCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        auto* title = text(card, code(p.name));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        texts->addWidget(
            text(card, code(stamp(p.paymentDate)) + QStringLiteral(" • ") + p.paymentMethodName, "secondary"));
        row->addLayout(texts, 1);
        auto* sums = new QVBoxLayout;
        auto* amount = text(card, money(p.amount));
        amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
        amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(amount);
        sums->addWidget(badge(card, paymentRecordStateText(this, p.state),
                              p.state == QLatin1String(Payment::kPosted) ? kGreen : kOrange),
                        0, Qt::AlignTrailing);
        row->addLayout(sums);
        history_->addWidget(card);
    }
    LeadingAlignment::apply(this);
    setBusy(busy_);
}

void CustomerInvoiceDetailsScreen::setBusy(bool busy)
{
    busy_ = busy;
    for (QWidget* w : {static_cast<QWidget*>(confirm_), static_cast<QWidget*>(pay_), static_cast<QWidget*>(cancel_),
                       static_cast<QWidget*>(edit_), static_cast<QWidget*>(print_)})
        w->setEnabled(!busy);
    for (QPushButton* b : unreconcile_) b->setEnabled(!busy);
}

void CustomerInvoiceDetailsScreen::loadPaymentData()
{
    loading_ = true;
    CustomerInvoiceActions* actions = &services_.actions;
    const CustomerInvoice shown = invoice_;
    work_.push_back(AsyncRun::run(
        this, [actions, shown] { return actions->details(shown); },
        [this](CustomerInvoiceActions::Details details) {
            loading_ = false;
            details_ = std::move(details);
            invoice_ = details_.invoice;
            showInvoice();
            Q_EMIT paymentDataLoaded();
        },
        [this](const QString& message) {
            loading_ = false;
            Log::warn(QStringLiteral("Error overall loading payment data: ") + message);
            Q_EMIT paymentDataLoaded();
        }));
}

void CustomerInvoiceDetailsScreen::finishAction(bool ok, const QString& message, const QColor& color)
{
    if (!message.isEmpty()) SnackBar::showColored(this, message, color);
    Q_EMIT actionFinished(ok, message);
}

void CustomerInvoiceDetailsScreen::runAction(std::function<CustomerInvoice()> work, const QString& success,
                                             const QString& failurePrefix)
{
    if (busy_) return;
    setBusy(true);
    work_.push_back(AsyncRun::run(
        this, std::move(work),
        [this, success](CustomerInvoice changed) {
            invoice_ = std::move(changed);
            setBusy(false);
            showInvoice();
            finishAction(true, success, kGreen);
            loadPaymentData();
        },
        [this, failurePrefix](const QString& message) {
            setBusy(false);
            finishAction(false, failurePrefix + message, kRed);
        }));
}

void CustomerInvoiceDetailsScreen::confirmInvoice()
{
    if (!invoice_.id) return;
    CustomerInvoiceActions* actions = &services_.actions;
    const long long id = *invoice_.id;
    runAction([actions, id] { return actions->confirm(id); }, L::in(this).invoiceConfirmedInventoryUpdated(),
              L::in(this).errorUpdatingStatusPrefix());
}

void CustomerInvoiceDetailsScreen::cancelInvoice()
{
    if (!invoice_.id) return;
    CustomerInvoiceActions* actions = &services_.actions;
    const long long id = *invoice_.id;
    // The refusals of the cancel rule are plain messages.
    runAction([actions, id] { return actions->cancel(id); }, L::in(this).statusUpdatedSuccessfullyPlain(), QString());
}

void CustomerInvoiceDetailsScreen::showPaymentDialog()
{
    if (busy_ || !invoice_.id) return;
    if (details_.methods.empty()) {
        PaymentMethodsHint::offer(this, services_.frame, [this] { loadPaymentData(); });
        return;
    }
    const long long id = *invoice_.id;
    // Read here, on the UI thread, where the cashier signs in and out.
    const std::optional<QString> cashier =
        services_.cashier.email && !services_.cashier.email->isEmpty() ? services_.cashier.email : std::nullopt;
    auto* dialog = new RegisterPaymentDialog(
        invoice_, details_.methods, services_.currency,
        [this, id, cashier](const PaymentMethod& method, double amount, RegisterPaymentDialog::Done done) {
            setBusy(true);
            CustomerInvoiceActions* actions = &services_.actions;
            QPointer<RegisterPaymentDialog> asked = paymentDialog_;
            work_.push_back(AsyncRun::run(
                this,
                [actions, id, method, amount, cashier] {
                    return actions->registerPayment(id, method, amount, cashier);
                },
                [this, asked, done](long long) {
                    setBusy(false);
                    if (asked) done(std::nullopt);
                    finishAction(true, L::in(this).paymentRegisteredSuccessfully(), kGreen);
                    loadPaymentData();
                },
                [this, asked, done](const QString& message) {
                    setBusy(false);
                    if (asked) done(message);
                    Q_EMIT actionFinished(false, message);
                }));
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    paymentDialog_ = dialog;
    dialog->open();
}

void CustomerInvoiceDetailsScreen::askUnreconcile(std::size_t index)
{
    if (busy_ || index >= details_.reconciliations.size()) return;
    const PaymentReconciliation r = details_.reconciliations[index];
    auto* ask =
        new ConfirmationDialog(this, L::in(this).confirm(),
                               unreconcileQuestion(this, services_.currency.format(r.allocatedAmount), r.invoiceName),
                               L::in(this).cancel(), L::in(this).unreconcile(), true);
    ask->setObjectName(QStringLiteral("unreconcileQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, [this, id = r.id.value_or(0)] { unreconcile(id); });
    ask->open();
}

void CustomerInvoiceDetailsScreen::unreconcile(long long reconciliationId)
{
    if (busy_) return;
    setBusy(true);
    CustomerInvoiceActions* actions = &services_.actions;
    work_.push_back(AsyncRun::run(
        this, [actions, reconciliationId] { return actions->unreconcile(reconciliationId); },
        [this](bool ok) {
            setBusy(false);
            if (!ok) {
                finishAction(false, L::in(this).failedToCancelReconciliation(), kRed);
                return;
            }
            finishAction(true, L::in(this).reconciliationCancelledSuccessfully(), kGreen);
            loadPaymentData();
        },
        [this](const QString& message) {
            setBusy(false);
            finishAction(false, L::in(this).errorPrefix() + message, kRed);
        }));
}

void CustomerInvoiceDetailsScreen::printInvoice()
{
    if (busy_ || !services_.makePdf) return;
    SnackBar::showMessage(this, L::in(this).generatingPdf());
    setBusy(true);
    InvoiceScreenServices::MakePdf make = services_.makePdf;
    PartnerStore* partners = &services_.partners;
    CustomerInvoiceActions* actions = &services_.actions;
    const CustomerInvoice invoice = invoice_;
    const auto reconciliations = details_.reconciliations;
    work_.push_back(AsyncRun::run(
        this,
        [make, partners, actions, invoice, reconciliations] {
            std::optional<Partner> customer;
            try {
                customer = partners->find(invoice.partnerId);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("The invoice's customer could not be read: ") + PosError::messageOf(e));
            }
            return make(InvoicePdfInput::of(invoice, customer, reconciliations,
                                            [actions](long long id) { return actions->paymentMethodName(id); }));
        },
        [this](const QString& file) {
            setBusy(false);
            if (services_.share) services_.share(this, file, L::in(this).invoice() + QLatin1Char(' ') + invoice_.name);
            Q_EMIT actionFinished(true, file);
        },
        [this](const QString& message) {
            setBusy(false);
            finishAction(false, L::in(this).errorGeneratingPdf() + QStringLiteral(": ") + message, kRed);
        }));
}

void CustomerInvoiceDetailsScreen::editInvoice()
{
    if (busy_ || !invoice_.isDraft()) return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* form = new CustomerInvoiceFormScreen(invoice_, services_);
    connect(form, &CustomerInvoiceFormScreen::closed, this, [this](bool saved) {
        if (!saved || !invoice_.id) return;
        CustomerInvoiceService* invoices = &services_.invoices;
        const long long id = *invoice_.id;
        work_.push_back(AsyncRun::run(
            this, [invoices, id] { return invoices->getInvoiceById(id); },
            [this](std::optional<CustomerInvoice> stored) {
                if (!stored) return;
                invoice_ = std::move(*stored);
                showInvoice();
                loadPaymentData();
            }));
    });
    navigator->push(new OdooScaffold(L::in(this).editInvoice(),
                                     OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")), form,
                                     services_.frame));
}
