#include "ui/purchasing/purchase_order_details_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchase_order_pdf_input.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/settings/currency_format.h"
#include "ui/purchasing/purchase_order_look.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/register_payment_dialog.h"
#include "ui/shell/menu_screens.h"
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

constexpr const char* kPurchasesApp = "purchases_app";

QFrame* billCard(QWidget* parent, const char* name = nullptr)
{
    auto* card = new QFrame(parent);
    card->setProperty("surface", QStringLiteral("card"));
    if (name) card->setObjectName(QString::fromLatin1(name));
    return card;
}

QPushButton* workflowButton(QWidget* parent, const char* name, const QColor& color)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                    " padding: 8px 14px; font-weight: 600; }"
                                    "QPushButton:disabled { background: #BDBDBD; color: #F5F5F5; }")
                         .arg(color.name()));
    return b;
}

QLabel* sectionHeading(QWidget* parent, const QString& title, int size)
{
    auto* label = text(parent, title);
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

QString day(const QDateTime& t) { return Time::localDay(t.date()); }

}  // namespace

PurchaseOrderDetailsScreen::PurchaseOrderDetailsScreen(PurchaseOrder bill, PurchasingScreenServices services,
                                                       QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      bill_(std::move(bill))
{
    setObjectName(QStringLiteral("purchaseOrderDetailsScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    details_.bill = bill_;
    build();
    showBill();
    loadPaymentData();
}

PurchaseOrderDetailsScreen::~PurchaseOrderDetailsScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void PurchaseOrderDetailsScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* barHost = new QFrame(this);
    barHost->setObjectName(QStringLiteral("billActionBar"));
    barHost->setProperty("surface", QStringLiteral("card"));
    auto* bar = new QHBoxLayout(barHost);
    bar->setContentsMargins(12, 6, 12, 6);
    back_ = new QToolButton(barHost);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    connect(back_, &QToolButton::clicked, this, [this] {
        Q_EMIT closed(true);
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    edit_ = workflowButton(barHost, "editBill", kBlue);
    edit_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 16, Qt::white));
    connect(edit_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::editBill);
    share_ = new QToolButton(barHost);
    share_->setObjectName(QStringLiteral("shareBill"));
    share_->setAutoRaise(true);
    share_->setIcon(MaterialIcons::icon(QStringLiteral("share"), 20, kGrey));
    share_->setVisible(static_cast<bool>(services_.makePdf));
    connect(share_, &QToolButton::clicked, this, &PurchaseOrderDetailsScreen::shareBill);
    refresh_ = new QToolButton(barHost);
    refresh_->setObjectName(QStringLiteral("refreshBill"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    connect(refresh_, &QToolButton::clicked, this, &PurchaseOrderDetailsScreen::loadPaymentData);
    bar->addWidget(back_);
    bar->addWidget(edit_);
    bar->addStretch(1);
    bar->addWidget(share_);
    bar->addWidget(refresh_);
    outer->addWidget(barHost);

    QVBoxLayout* layout = scrolledBody(this, outer, 10);
    QWidget* body = layout->parentWidget();

    chipsHost_ = new QWidget(body);
    auto* chipsRow = new QHBoxLayout(chipsHost_);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    chipsRow->setSpacing(8);
    layout->addWidget(chipsHost_);

    auto* workflow = billCard(body, "workflowCard");
    auto* workflowColumn = new QVBoxLayout(workflow);
    workflowColumn->setContentsMargins(16, 10, 16, 12);
    workflowTitle_ = text(workflow, {});
    workflowTitle_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    workflowColumn->addWidget(workflowTitle_);
    auto* workflowRow = new QHBoxLayout;
    receive_ = workflowButton(workflow, "markAsReceived", kBlue);
    pay_ = workflowButton(workflow, "payBill", kGreen);
    connect(receive_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::markAsReceived);
    connect(pay_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::showPaymentDialog);
    workflowRow->addWidget(receive_, 1);
    workflowRow->addWidget(pay_, 1);
    workflowColumn->addLayout(workflowRow);
    cancel_ = new QPushButton(workflow);
    cancel_->setObjectName(QStringLiteral("cancelBill"));
    cancel_->setIcon(MaterialIcons::icon(QStringLiteral("cancel"), 16, kRed));
    cancel_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 4px;"
                                          " padding: 7px 14px; background: transparent; font-weight: 600; }")
                               .arg(kRed.name()));
    connect(cancel_, &QPushButton::clicked, this, &PurchaseOrderDetailsScreen::cancelBill);
    workflowColumn->addWidget(cancel_);
    layout->addWidget(workflow);

    auto* info = billCard(body, "billInfoCard");
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(16, 12, 16, 12);
    auto* numberRow = new QHBoxLayout;
    number_ = text(info, {});
    number_->setObjectName(QStringLiteral("billNumber"));
    number_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    numberChipHost_ = new QWidget(info);
    auto* numberChip = new QHBoxLayout(numberChipHost_);
    numberChip->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(number_, 1);
    numberRow->addWidget(numberChipHost_);
    infoColumn->addLayout(numberRow);
    infoColumn->addWidget(divider(info));
    const auto infoRow = [&](QLabel*& caption, QLabel*& value, const char* name) {
        auto* row = new QHBoxLayout;
        caption = text(info, {});
        caption->setFixedWidth(120);
        caption->setStyleSheet(QStringLiteral("font-weight: 500;"));
        value = text(info, {});
        value->setObjectName(QString::fromLatin1(name));
        row->addWidget(caption);
        row->addWidget(value, 1);
        infoColumn->addLayout(row);
    };
    infoRow(supplierCaption_, supplier_, "billSupplier");
    infoRow(dateCaption_, date_, "billOrderDate");
    infoRow(expectedCaption_, expected_, "billExpectedDate");
    layout->addWidget(info);

    auto* productsRow = new QHBoxLayout;
    productsTitle_ = sectionHeading(body, {}, 15);
    count_ = text(body, {});
    count_->setObjectName(QStringLiteral("billLineCount"));
    count_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kRed.name()));
    productsRow->addWidget(productsTitle_);
    productsRow->addStretch(1);
    productsRow->addWidget(count_);
    layout->addLayout(productsRow);
    auto* linesHost = new QWidget(body);
    lines_ = new QVBoxLayout(linesHost);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(6);
    layout->addWidget(linesHost);

    auto* totals = new QFrame(body);
    totals->setObjectName(QStringLiteral("billTotalsCard"));
    totals->setStyleSheet(
        QStringLiteral("QFrame#billTotalsCard { background: rgba(25, 118, 210, 28);"
                       " border: 1px solid rgba(25, 118, 210, 70); border-radius: 8px; }"));
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(16, 10, 16, 10);
    const auto totalRow = [](QWidget* host, QVBoxLayout* column, QLabel*& caption, QLabel*& value, const char* name) {
        auto* row = new QHBoxLayout;
        caption = text(host, {});
        value = text(host, {});
        value->setObjectName(QString::fromLatin1(name));
        row->addWidget(caption);
        row->addStretch(1);
        row->addWidget(value);
        column->addLayout(row);
    };
    totalRow(totals, totalsColumn, totalCaption_, total_, "billTotal");
    paidRows_ = new QWidget(totals);
    auto* paidColumn = new QVBoxLayout(paidRows_);
    paidColumn->setContentsMargins(0, 0, 0, 0);
    paidColumn->addWidget(divider(paidRows_));
    totalRow(paidRows_, paidColumn, paidCaption_, paid_, "billPaid");
    totalRow(paidRows_, paidColumn, remainingCaption_, remaining_, "billRemaining");
    totalsColumn->addWidget(paidRows_);
    layout->addWidget(totals);

    auto* settlementsHost = new QWidget(body);
    settlements_ = new QVBoxLayout(settlementsHost);
    settlements_->setContentsMargins(0, 0, 0, 0);
    settlements_->setSpacing(6);
    layout->addWidget(settlementsHost);
    auto* historyHost = new QWidget(body);
    history_ = new QVBoxLayout(historyHost);
    history_->setContentsMargins(0, 0, 0, 0);
    history_->setSpacing(6);
    layout->addWidget(historyHost);
    layout->addStretch(1);
}

void PurchaseOrderDetailsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) showBill();
    QWidget::changeEvent(event);
}

QString PurchaseOrderDetailsScreen::stateChipText() const
{
    return PurchaseOrderLook::stateLook(this, bill_.state).text;
}

QString PurchaseOrderDetailsScreen::paymentChipText() const
{
    if (bill_.state != QLatin1String(PurchaseOrder::kReceived)) return {};
    return PurchaseOrderLook::paymentLook(this, bill_.paymentState).text;
}

void PurchaseOrderDetailsScreen::showBill()
{
    const bool rtl = BidiText::rightToLeft(this);
    back_->setIcon(
        MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 20, kGrey));
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.form.currency.format(v)); };
    const auto code = [this](const QString& t) { return BidiText::leftToRightIn(this, t); };
    const bool draft = bill_.state == QLatin1String(PurchaseOrder::kDraft);
    const bool received = bill_.state == QLatin1String(PurchaseOrder::kReceived);
    const bool paid = bill_.paymentState == QLatin1String(PurchaseOrder::kPaid);

    edit_->setText(L::in(this).paymentMethodsEdit());
    edit_->setVisible(draft);
    share_->setToolTip(L::in(this).shareDocument());
    refresh_->setToolTip(L::in(this).refresh());

    clearRows(chipsHost_->layout());
    auto* chipsRow = static_cast<QHBoxLayout*>(chipsHost_->layout());
    chipsRow->addStretch(1);
    chipsRow->addWidget(PurchaseOrderLook::chip(chipsHost_, PurchaseOrderLook::stateLook(this, bill_.state)));
    if (received) {
        chipsRow->addWidget(
            PurchaseOrderLook::chip(chipsHost_, PurchaseOrderLook::paymentLook(this, bill_.paymentState), true));
    }
    chipsRow->addStretch(1);

    workflowTitle_->setText(L::in(this).poWorkflow());
    receive_->setText(L::in(this).poMarkAsReceived());
    pay_->setText(paid ? L::in(this).posOrdersFilterPaid() : L::in(this).pay());
    pay_->setIcon(MaterialIcons::icon(QStringLiteral("payment"), 18, Qt::white));
    cancel_->setText(L::in(this).poCancelOrder());
    cancel_->setVisible(bill_.state != QLatin1String(PurchaseOrder::kCancel) && !paid);

    number_->setText(code(bill_.name));
    clearRows(numberChipHost_->layout());
    numberChipHost_->layout()->addWidget(
        PurchaseOrderLook::chip(numberChipHost_, PurchaseOrderLook::stateLook(this, bill_.state), true));
    supplierCaption_->setText(L::in(this).supplier());
    supplier_->setText(bill_.partnerName);
    dateCaption_->setText(L::in(this).orderDate());
    date_->setText(code(day(bill_.orderDate)));
    expectedCaption_->setText(L::in(this).expectedDate());
    expectedCaption_->setVisible(bill_.expectedDate.has_value());
    expected_->setVisible(bill_.expectedDate.has_value());
    if (bill_.expectedDate) expected_->setText(code(day(*bill_.expectedDate)));

    productsTitle_->setText(L::in(this).menuProducts());
    count_->setText(code(InvoiceLook::itemsText(this, bill_.lines.size())));
    showLines();

    totalCaption_->setText(L::in(this).total());
    total_->setText(money(bill_.amountTotal));
    total_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(kGreen.name()));
    paidRows_->setVisible(bill_.amountPaid > 0);
    paidCaption_->setText(L::in(this).posOrdersFilterPaid());
    paid_->setText(money(bill_.amountPaid));
    paid_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()));
    remainingCaption_->setText(L::in(this).remaining());
    remaining_->setText(money(bill_.amountTotal - bill_.amountPaid));
    remaining_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg((paid ? kGrey : kDarkOrange).name()));

    showPayments();
    LeadingAlignment::apply(this);
    setBusy(busy_);
}

void PurchaseOrderDetailsScreen::showLines()
{
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.form.currency.format(v)); };
    clearRows(lines_);
    const QString quantity = L::in(this).quantity();
    for (const auto& l : bill_.lines) {
        auto* card = billCard(lines_->parentWidget(), "billLineCard");
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 8, 14, 8);
        auto* texts = new QVBoxLayout;
        auto* name = text(card, l.productName);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(name);
        // 2.0 Dozen × 60.00; a line without a unit keeps both spaces. Each
        // piece is set apart in its own direction, so that a unit named in
        // either script keeps its place between the numbers.
        const QString amounts = BidiText::leftToRightIn(this, plainNumber(l.quantity)) + QLatin1Char(' ') +
                                BidiText::ownDirectionIn(this, l.uomName.value_or(QString())) + QStringLiteral(" × ") +
                                BidiText::leftToRightIn(this, CurrencyFormat::amountText(l.priceUnit));
        auto* subtitle = text(card, quantity + QStringLiteral(": ") + amounts, "secondary");
        subtitle->setObjectName(QStringLiteral("billLineAmounts"));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* amount = text(card, money(l.priceTotal));
        amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(amount);
        lines_->addWidget(card);
    }
}

void PurchaseOrderDetailsScreen::showPayments()
{
    const auto money = [this](double v) { return BidiText::leftToRightIn(this, services_.form.currency.format(v)); };
    const auto code = [this](const QString& t) { return BidiText::leftToRightIn(this, t); };
    clearRows(settlements_);
    unreconcile_.clear();
    QWidget* settlementsHost = settlements_->parentWidget();
    if (!details_.reconciliations.empty())
        settlements_->addWidget(sectionHeading(settlementsHost, L::in(this).reconciledPayments(), 15));
    for (std::size_t i = 0; i < details_.reconciliations.size(); ++i) {
        const PaymentReconciliation& r = details_.reconciliations[i];
        const auto [name, method] = settledBy(r, details_.payments);
        const bool reconciled = r.state == QLatin1String(PaymentReconciliation::kReconciled);
        auto* card = billCard(settlementsHost, "settlementCard");
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(MaterialIcons::label(card, QStringLiteral("check_circle"), 20, reconciled ? kGreen : kGrey));
        auto* texts = new QVBoxLayout;
        auto* title = text(card, code(name));
        title->setObjectName(QStringLiteral("settlementName"));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        texts->addWidget(text(card, code(day(r.reconciliationDate)) + QStringLiteral(" • ") + method, "secondary"));
        row->addLayout(texts, 1);
        auto* sums = new QVBoxLayout;
        auto* amount = text(card, money(r.allocatedAmount));
        amount->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()));
        amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(amount);
        sums->addWidget(badge(card, reconciled ? L::in(this).posted() : r.state, reconciled ? kGreen : kGrey), 0,
                        Qt::AlignTrailing);
        row->addLayout(sums);
        if (reconciled) {
            auto* undo = new QPushButton(card);
            undo->setObjectName(QStringLiteral("unreconcile"));
            undo->setFlat(true);
            undo->setToolTip(L::in(this).unreconcile());
            undo->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, kRed));
            connect(undo, &QPushButton::clicked, this, [this, i] { askUnreconcile(i); });
            row->addWidget(undo);
            unreconcile_.push_back(undo);
        }
        settlements_->addWidget(card);
    }

    clearRows(history_);
    QWidget* historyHost = history_->parentWidget();
    if (!details_.payments.empty()) history_->addWidget(sectionHeading(historyHost, L::in(this).paymentHistory(), 17));
    for (const Payment& p : details_.payments) {
        const bool posted = p.state == QLatin1String(Payment::kPosted);
        auto* card = billCard(historyHost, "paymentCard");
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(MaterialIcons::label(card, QStringLiteral("payments"), 20, posted ? kGreen : kOrange));
        auto* texts = new QVBoxLayout;
        auto* title = text(card, code(p.name));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        texts->addWidget(text(
            card, code(Time::localDayTime(p.paymentDate)) + QStringLiteral(" • ") + p.paymentMethodName, "secondary"));
        row->addLayout(texts, 1);
        auto* sums = new QVBoxLayout;
        auto* amount = text(card, money(p.amount));
        amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
        amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(amount);
        sums->addWidget(badge(card, paymentRecordStateText(this, p.state), posted ? kGreen : kDarkOrange), 0,
                        Qt::AlignTrailing);
        row->addLayout(sums);
        history_->addWidget(card);
    }
}

void PurchaseOrderDetailsScreen::setBusy(bool busy)
{
    busy_ = busy;
    const bool draft = bill_.state == QLatin1String(PurchaseOrder::kDraft);
    const bool received = bill_.state == QLatin1String(PurchaseOrder::kReceived);
    const bool paid = bill_.paymentState == QLatin1String(PurchaseOrder::kPaid);
    receive_->setEnabled(draft && !busy);
    receive_->setIcon(MaterialIcons::icon(
        busy && draft ? QStringLiteral("hourglass_top") : QStringLiteral("local_shipping"), 18, Qt::white));
    pay_->setEnabled(received && !busy && !paid);
    cancel_->setEnabled(!busy);
    edit_->setEnabled(!busy);
    for (QPushButton* b : unreconcile_) b->setEnabled(!busy);
}

void PurchaseOrderDetailsScreen::loadPaymentData()
{
    loading_ = true;
    PurchaseOrderActions* actions = &services_.actions;
    const PurchaseOrder shown = bill_;
    work_.push_back(AsyncRun::run(
        this, [actions, shown] { return actions->details(shown); },
        [this](PurchaseOrderActions::Details details) {
            loading_ = false;
            details_ = std::move(details);
            bill_ = details_.bill;
            showBill();
            Q_EMIT paymentDataLoaded();
        },
        [this](const QString& message) {
            loading_ = false;
            Log::warn(QStringLiteral("Error loading payment data: ") + message);
            Q_EMIT paymentDataLoaded();
        }));
}

void PurchaseOrderDetailsScreen::finishAction(bool ok, const QString& message, const QColor& color)
{
    if (!message.isEmpty()) SnackBar::showColored(this, message, color);
    Q_EMIT actionFinished(ok, message);
}

void PurchaseOrderDetailsScreen::markAsReceived()
{
    if (busy_ || !bill_.id || bill_.state != QLatin1String(PurchaseOrder::kDraft)) return;
    setBusy(true);
    PurchaseOrderActions* actions = &services_.actions;
    const long long id = *bill_.id;
    work_.push_back(AsyncRun::run(
        this, [actions, id] { return actions->receive(id); },
        [this](PurchaseOrder received) {
            bill_ = std::move(received);
            setBusy(false);
            showBill();
            finishAction(true, L::in(this).billReceivedAndInventoryUpdated(), kGreen);
            loadPaymentData();
        },
        [this](const QString& message) {
            setBusy(false);
            finishAction(false, L::in(this).errorUpdatingStatus(message), kRed);
        }));
}

void PurchaseOrderDetailsScreen::cancelBill()
{
    if (busy_ || !bill_.id) return;
    const auto refuse = [this](const QString& why) {
        auto* dialog = new ConfirmationDialog(this, L::in(this).cannotCancel(), why, {}, L::in(this).ok(), false);
        dialog->setObjectName(QStringLiteral("cannotCancelDialog"));
        dialog->cancelButton()->hide();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        Q_EMIT actionFinished(false, why);
    };
    // The payments of the last load decide at once; the store decides again as it cancels.
    const PurchaseOrderActions::CancelStop stop = PurchaseOrderActions::cancelStop(details_.payments);
    if (stop.posted > 0) {
        const QString sum = CurrencyFormat::amountText(stop.postedSum);
        const auto count = static_cast<qint64>(stop.posted);
        refuse(L::in(this).cannotCancelBillWithPostedPayments(count, sum));
        return;
    }
    if (stop.drafts > 0) {
        const auto count = static_cast<qint64>(stop.drafts);
        refuse(L::in(this).cannotCancelBillWithDraftPayments(count));
        return;
    }
    if (bill_.state != QLatin1String(PurchaseOrder::kDraft) && bill_.state != QLatin1String(PurchaseOrder::kCancel)) {
        refuse(QString::fromLatin1(PurchaseOrderActions::kReceivedNotCancelled));
        return;
    }
    PurchaseOrderActions* actions = &services_.actions;
    const long long id = *bill_.id;
    setBusy(true);
    work_.push_back(AsyncRun::run(
        this, [actions, id] { return actions->cancel(id); },
        [this](PurchaseOrder cancelled) {
            bill_ = std::move(cancelled);
            setBusy(false);
            showBill();
            finishAction(true, L::in(this).statusUpdatedSuccessfully(), kGreen);
            loadPaymentData();
        },
        [this](const QString& message) {
            setBusy(false);
            finishAction(false, message, kRed);
            loadPaymentData();
        }));
}

void PurchaseOrderDetailsScreen::showPaymentDialog()
{
    if (busy_ || !bill_.id) return;
    if (details_.methods.empty()) {
        PaymentMethodsHint::offer(this, services_.form.frame, [this] { loadPaymentData(); });
        return;
    }
    const long long id = *bill_.id;
    const QString confirm = L::in(this).confirmPayment();
    auto* dialog = new RegisterPaymentDialog(
        RegisterPaymentDialog::Due{bill_.amountTotal, bill_.amountPaid},
        RegisterPaymentDialog::Wording{confirm, confirm, L::in(this).invalidPaymentAmount(),
                                       L::in(this).paymentWillBeCreatedImmediately()},
        details_.methods, services_.form.currency,
        [this, id](const PaymentMethod& method, double amount, RegisterPaymentDialog::Done done) {
            setBusy(true);
            PurchaseOrderActions* actions = &services_.actions;
            QPointer<RegisterPaymentDialog> asked = paymentDialog_;
            work_.push_back(AsyncRun::run(
                this, [actions, id, method, amount] { return actions->pay(id, method, amount); },
                [this, asked, done](long long) {
                    setBusy(false);
                    if (asked) done(std::nullopt);
                    const QString message = L::in(this).paymentConfirmedSuccessfully();
                    if (MenuScreens::builderFor(QStringLiteral("PaymentsScreen"))) {
                        SnackBar::showColoredUntilDismissed(this, message, kGreen, L::in(this).viewPayments(),
                                                            [this] { viewPayments(); });
                    } else {
                        SnackBar::showColored(this, message, kGreen);
                    }
                    Q_EMIT actionFinished(true, message);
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

void PurchaseOrderDetailsScreen::viewPayments()
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QStringLiteral("PaymentsScreen"));
    Navigator* navigator = Navigator::of(this);
    if (!build || !navigator) return;
    navigator->push(new OdooScaffold(L::in(this).orderDetailsPaymentsTitle(),
                                     OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")), build(),
                                     services_.form.frame));
}

void PurchaseOrderDetailsScreen::askUnreconcile(std::size_t index)
{
    if (busy_ || index >= details_.reconciliations.size()) return;
    const PaymentReconciliation r = details_.reconciliations[index];
    const QString amount = BidiText::leftToRightIn(this, services_.form.currency.format(r.allocatedAmount));
    const QString name = BidiText::leftToRightIn(this, r.invoiceName);
    const QString question = InvoiceLook::unreconcileQuestion(this, amount, name);
    auto* ask = new ConfirmationDialog(this, L::in(this).confirm(), question, L::in(this).cancel(),
                                       L::in(this).unreconcile(), true);
    ask->setObjectName(QStringLiteral("unreconcileQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, [this, id = r.id.value_or(0)] { unreconcile(id); });
    ask->open();
}

void PurchaseOrderDetailsScreen::unreconcile(long long reconciliationId)
{
    if (busy_) return;
    setBusy(true);
    PurchaseOrderActions* actions = &services_.actions;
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
            finishAction(false, L::in(this).errorMessage(message), kRed);
        }));
}

void PurchaseOrderDetailsScreen::shareBill()
{
    if (!services_.makePdf) return;
    SnackBar::showColored(this, L::in(this).generatingPdf(), QColor(0xFF323232), 2000);
    PurchasingScreenServices::MakePdf make = services_.makePdf;
    PartnerStore* partners = &services_.form.partners;
    const PurchaseOrder bill = bill_;
    work_.push_back(AsyncRun::run(
        this,
        [make, partners, bill] {
            std::optional<Partner> supplier;
            try {
                supplier = partners->find(bill.partnerId);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("The bill's supplier could not be read: ") + PosError::messageOf(e));
            }
            const PurchaseOrderPdfInput in = PurchaseOrderPdfInput::of(bill, supplier);
            return make(in.lines, in.bill);
        },
        [this, name = bill_.name](const QString& file) {
            if (services_.share) services_.share(this, file, QStringLiteral("Purchase Order ") + name);
            Q_EMIT actionFinished(true, file);
        },
        [this](const QString& message) {
            finishAction(false, L::in(this).errorGeneratingPdf() + QStringLiteral(": ") + message, kRed);
        }));
}

void PurchaseOrderDetailsScreen::editBill()
{
    if (busy_ || bill_.state != QLatin1String(PurchaseOrder::kDraft)) return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* form = new PurchaseOrderFormScreen(bill_, {}, services_.form);
    connect(form, &PurchaseOrderFormScreen::closed, this, [this](bool saved) {
        if (!saved || !bill_.id) return;
        PurchaseOrderService* bills = &services_.form.bills;
        const long long id = *bill_.id;
        work_.push_back(AsyncRun::run(
            this, [bills, id] { return bills->getOrderById(id); },
            [this](std::optional<PurchaseOrder> stored) {
                if (stored) {
                    bill_ = std::move(*stored);
                    showBill();
                }
                loadPaymentData();
            }));
    });
    navigator->push(new OdooScaffold(L::in(this).paymentMethodsEdit() + QLatin1Char(' ') + bill_.name,
                                     OdooScaffold::applicationOf(this, QString::fromLatin1(kPurchasesApp)), form,
                                     services_.form.frame));
}
