#include "ui/payments/payment_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/payments/payment.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/printing/cash_movement_voucher.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/no_open_shift_exception.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/signed_in_user.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/accounting/ledger_look.h"
#include "ui/payments/payment_match_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

using L = AppLocalizations;

const QColor kCollectionGreen(0x2E, 0x7D, 0x32);
const QColor kCollectionRed(0xC6, 0x28, 0x28);
const QColor kCollectionOrange(0xEF, 0x6C, 0x00);
const QColor kCollectionTeal(0x00, 0x89, 0x7B);
// The customers the search list shows at a time; typing narrows them.
constexpr std::size_t kShownCustomers = 50;

// What the form reads when it opens.
struct CollectionFormData {
    std::vector<PaymentMethod> methods;
    std::shared_ptr<CustomerSearch> customers;
    std::vector<Account> expenseAccounts;  // the back office's
};

// The partners a partner type picks from: suppliers, every partner for an
// expense's payee, else customers.
std::vector<Partner> formPartnersOf(PartnerStore& partners, const QString& partnerType)
{
    if (partnerType == QLatin1String("supplier")) return partners.suppliers();
    if (partnerType == QLatin1String(Payment::kExpense)) return partners.partners();
    return partners.customers();
}

// The label and colour of a payment's state on its status card.
struct FormStateBadge {
    QString label;
    QColor colour;
};
FormStateBadge formStateBadgeOf(const AppLocalizations& t, const QString& state)
{
    if (state == QLatin1String(Payment::kDraft)) return {t.posOrdersFilterDraft(), QColor(0xEF, 0x6C, 0x00)};
    if (state == QLatin1String(Payment::kPosted)) return {t.posted(), QColor(0x2E, 0x7D, 0x32)};
    if (state == QLatin1String(Payment::kReconciled)) return {t.reconciled(), QColor(0x15, 0x65, 0xC0)};
    if (state == QLatin1String(Payment::kCancel)) return {t.cancelled(), QColor(0xC6, 0x28, 0x28)};
    return {state.toUpper(), QColor(0x75, 0x75, 0x75)};
}

QPushButton* formSegment(QWidget* parent, const QString& objectName)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setCheckable(true);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid palette(mid); padding: 6px 14px; }"
                       "QPushButton:checked { background: #714B67; color: white; border-color: #714B67; }"));
    return b;
}

// The result of a save's work.
struct CollectionSaved {
    long long id = 0;
    QString name;
    std::optional<QString> shift;  // "session-" and the open shift's id
};

QString twoDecimals(double amount) { return CurrencyFormat::amountText(amount); }

}  // namespace

PaymentFormScreen::PaymentFormScreen(Services services, QWidget* parent) : QWidget(parent), services_(services)
{
    paymentDate_ = Clock::now();
    build();
    load();
}

PaymentFormScreen::PaymentFormScreen(Services services, LedgerScreenServices ledger, std::optional<Payment> payment,
                                     QWidget* parent)
    : QWidget(parent),
      services_(services),
      ledger_(ledger),
      given_(std::move(payment))
{
    paymentDate_ = Clock::now();
    if (given_) {
        paymentType_ = given_->paymentType;
        partnerType_ = given_->partnerType;
        if (given_->partnerId > 0) {
            partnerId_ = given_->partnerId;
            partnerName_ = given_->partnerName;
        }
        paymentDate_ = given_->paymentDate;
    }
    build();
    if (given_) {
        amount_->setText(twoDecimals(given_->amount));
        memo_->setPlainText(given_->memo.value_or(QString()));
        chosen_->setText(partnerName_);
    }
    load();
}

void PaymentFormScreen::build()
{
    setObjectName(QStringLiteral("paymentFormScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("paymentActionBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 8);
    confirm_ = new QPushButton(bar);
    confirm_->setObjectName(QStringLiteral("confirmPayment"));
    confirm_->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none;"
                       " border-radius: 4px; padding: 6px 16px; font-weight: 600; }"
                       "QPushButton:disabled { background: #B9A5B4; }"));
    discard_ = new QPushButton(bar);
    discard_->setObjectName(QStringLiteral("discardPayment"));
    barLayout->addWidget(confirm_);
    barLayout->addWidget(discard_);
    if (!collectionMode()) {
        cancelDraft_ = new QPushButton(L::in(this).paymentFormCancelDraft(), bar);
        cancelDraft_->setObjectName(QStringLiteral("cancelDraftPayment"));
        cancelDraft_->setStyleSheet(QStringLiteral("color: #C62828; font-weight: 600;"));
        resetCancelled_ = new QPushButton(L::in(this).paymentFormResetCancelled(), bar);
        resetCancelled_->setObjectName(QStringLiteral("resetCancelledPayment"));
        barLayout->addWidget(cancelDraft_);
        barLayout->addWidget(resetCancelled_);
    }
    barLayout->addStretch(1);
    if (!collectionMode()) {
        refresh_ = new QToolButton(bar);
        refresh_->setObjectName(QStringLiteral("refreshPaymentForm"));
        refresh_->setAutoRaise(true);
        refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, QColor(0x9E, 0x9E, 0x9E)));
        barLayout->addWidget(refresh_);
    }
    outer->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(10);

    if (!collectionMode()) {
        // The status card of a stored payment.
        statusCard_ = new QFrame(body);
        statusCard_->setObjectName(QStringLiteral("paymentStatusCard"));
        statusCard_->setStyleSheet(
            QStringLiteral("#paymentStatusCard { border: 1px solid palette(mid); border-radius: 8px; }"));
        auto* card = new QVBoxLayout(statusCard_);
        card->setContentsMargins(14, 10, 14, 10);
        auto* top = new QHBoxLayout;
        auto* states = new QVBoxLayout;
        statusCaption_ = PlainLabel::make(QString(), statusCard_, QStringLiteral("color: palette(placeholder-text);"));
        states->addWidget(statusCaption_);
        badge_ = PlainLabel::make(QString(), statusCard_);
        badge_->setObjectName(QStringLiteral("paymentStateBadge"));
        states->addWidget(badge_, 0, Qt::AlignLeading);
        top->addLayout(states);
        top->addStretch(1);
        statusName_ = PlainLabel::make(QString(), statusCard_, QStringLiteral("font-weight: 700;"));
        statusName_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        top->addWidget(statusName_);
        card->addLayout(top);
        notice_ = PlainLabel::make(QString(), statusCard_, QStringLiteral("color: #EF6C00;"), true);
        notice_->setObjectName(QStringLiteral("paymentNotice"));
        card->addWidget(notice_);
        auto* buttons = new QHBoxLayout;
        viewEntry_ = new QPushButton(statusCard_);
        viewEntry_->setObjectName(QStringLiteral("viewJournalEntry"));
        statusReset_ = new QPushButton(statusCard_);
        statusReset_->setObjectName(QStringLiteral("statusResetToDraft"));
        statusCancel_ = new QPushButton(statusCard_);
        statusCancel_->setObjectName(QStringLiteral("statusCancelPayment"));
        statusCancel_->setStyleSheet(QStringLiteral("color: #C62828; font-weight: 600;"));
        buttons->addWidget(viewEntry_);
        buttons->addWidget(statusReset_);
        buttons->addWidget(statusCancel_);
        buttons->addStretch(1);
        card->addLayout(buttons);
        layout->addWidget(statusCard_);

        match_ = new QPushButton(body);
        match_->setObjectName(QStringLiteral("matchInvoices"));
        match_->setMinimumHeight(36);
        layout->addWidget(match_);

        referenceCard_ = new QFrame(body);
        referenceCard_->setObjectName(QStringLiteral("paymentReferenceCard"));
        referenceCard_->setStyleSheet(
            QStringLiteral("#paymentReferenceCard { border: 1px solid palette(mid); border-radius: 8px; }"));
        auto* reference = new QVBoxLayout(referenceCard_);
        reference->setContentsMargins(14, 8, 14, 8);
        referenceHeading_ = PlainLabel::make(QString(), referenceCard_, QStringLiteral("font-weight: 600;"));
        referenceLine_ = PlainLabel::make(QString(), referenceCard_);
        referenceLine_->setObjectName(QStringLiteral("paymentReference"));
        reference->addWidget(referenceHeading_);
        reference->addWidget(referenceLine_);
        layout->addWidget(referenceCard_);

        // The payment type and partner type selectors.
        selectors_ = new QWidget(body);
        auto* sel = new QVBoxLayout(selectors_);
        sel->setContentsMargins(0, 0, 0, 0);
        typeHeading_ = PlainLabel::make(QString(), selectors_, QStringLiteral("font-weight: 600;"));
        sel->addWidget(typeHeading_);
        auto* types = new QHBoxLayout;
        types->setSpacing(0);
        send_ = formSegment(selectors_, QStringLiteral("sendMoney"));
        receive_ = formSegment(selectors_, QStringLiteral("receiveMoney"));
        types->addWidget(send_);
        types->addWidget(receive_);
        types->addStretch(1);
        sel->addLayout(types);
        partnerTypeHeading_ = PlainLabel::make(QString(), selectors_, QStringLiteral("font-weight: 600;"));
        sel->addWidget(partnerTypeHeading_);
        auto* kinds = new QHBoxLayout;
        kinds->setSpacing(0);
        supplier_ = formSegment(selectors_, QStringLiteral("supplierPartner"));
        customer_ = formSegment(selectors_, QStringLiteral("customerPartner"));
        expense_ = formSegment(selectors_, QStringLiteral("expensePartner"));
        kinds->addWidget(supplier_);
        kinds->addWidget(customer_);
        kinds->addWidget(expense_);
        kinds->addStretch(1);
        sel->addLayout(kinds);
        layout->addWidget(selectors_);
        expense_->setVisible(given_ && given_->partnerType == QLatin1String(Payment::kExpense));
    }

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    if (!collectionMode()) {
        expenseBlock_ = new QWidget(body);
        auto* e = new QVBoxLayout(expenseBlock_);
        e->setContentsMargins(0, 0, 0, 0);
        expenseHeading_ = PlainLabel::make(L::in(this).paymentFormExpenseAccount(), expenseBlock_,
                                           QStringLiteral("font-weight: 600;"));
        e->addWidget(expenseHeading_);
        accountCaption_ = PlainLabel::make(L::in(this).paymentFormAccount(), expenseBlock_);
        e->addWidget(accountCaption_);
        account_ = new QComboBox(expenseBlock_);
        account_->setObjectName(QStringLiteral("expenseAccount"));
        e->addWidget(account_);
        left->addWidget(expenseBlock_);
    }
    partnerHeading_ = PlainLabel::make(QString(), body, QStringLiteral("font-weight: 600;"));
    left->addWidget(partnerHeading_);
    search_ = new QLineEdit(body);
    search_->setObjectName(QStringLiteral("customerSearch"));
    search_->setClearButtonEnabled(true);
    left->addWidget(search_);
    customers_ = new QListWidget(body);
    customers_->setObjectName(QStringLiteral("customerList"));
    customers_->setMaximumHeight(150);
    left->addWidget(customers_);
    chosen_ = PlainLabel::make(QString(), body, QStringLiteral("font-weight: 600; color: #00897B;"));
    chosen_->setObjectName(QStringLiteral("chosenCustomer"));
    left->addWidget(chosen_);
    amountCaption_ = PlainLabel::make(QString(), body);
    left->addWidget(amountCaption_);
    amount_ = new QLineEdit(body);
    amount_->setObjectName(QStringLiteral("paymentAmount"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    left->addWidget(amount_);
    methodCaption_ = PlainLabel::make(QString(), body);
    left->addWidget(methodCaption_);
    method_ = new QComboBox(body);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    left->addWidget(method_);
    auto* dateRow = new QHBoxLayout;
    dateLine_ = PlainLabel::make(QString(), body);
    dateLine_->setObjectName(QStringLiteral("paymentDateLine"));
    dateRow->addWidget(dateLine_);
    if (!collectionMode()) {
        dateEdit_ = new QToolButton(body);
        dateEdit_->setObjectName(QStringLiteral("editPaymentDate"));
        dateEdit_->setAutoRaise(true);
        dateEdit_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 18, QColor(0x71, 0x4B, 0x67)));
        dateRow->addWidget(dateEdit_);
    }
    dateRow->addStretch(1);
    left->addLayout(dateRow);
    columns->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    memoCaption_ = PlainLabel::make(QString(), body);
    right->addWidget(memoCaption_);
    memo_ = new QPlainTextEdit(body);
    // Tab moves on to the next field, as everywhere else in the form.
    memo_->setTabChangesFocus(true);
    memo_->setObjectName(QStringLiteral("paymentMemo"));
    memo_->setMaximumHeight(160);
    right->addWidget(memo_);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    invoicesHeading_ = PlainLabel::make(QString(), body, QStringLiteral("font-size: 15px; font-weight: 600;"));
    layout->addWidget(invoicesHeading_);
    invoicesRing_ = new BusyRing(kCollectionTeal, 24, body);
    layout->addWidget(invoicesRing_, 0, Qt::AlignLeading);
    noInvoices_ = PlainLabel::make(QString(), body, QStringLiteral("color: #9E9E9E;"));
    noInvoices_->setObjectName(QStringLiteral("noOpenInvoices"));
    layout->addWidget(noInvoices_);
    invoiceRowsHost_ = new QWidget(body);
    invoiceRows_ = new QVBoxLayout(invoiceRowsHost_);
    invoiceRows_->setContentsMargins(0, 0, 0, 0);
    invoiceRows_->setSpacing(4);
    layout->addWidget(invoiceRowsHost_);
    error_ = PlainLabel::make(QString(), body, QStringLiteral("color: #E53935;"), true);
    error_->setObjectName(QStringLiteral("paymentError"));
    error_->hide();
    layout->addWidget(error_);
    layout->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    connect(search_, &QLineEdit::textChanged, this, &PaymentFormScreen::filterCustomers);
    connect(customers_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseCustomer(customers_->row(item)); });
    connect(confirm_, &QPushButton::clicked, this, &PaymentFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] { finish(false); });
    if (!collectionMode()) {
        connect(cancelDraft_, &QPushButton::clicked, this,
                [this] { askPaymentState(QString::fromLatin1(Payment::kCancel)); });
        connect(resetCancelled_, &QPushButton::clicked, this,
                [this] { askPaymentState(QString::fromLatin1(Payment::kDraft)); });
        connect(statusReset_, &QPushButton::clicked, this,
                [this] { askPaymentState(QString::fromLatin1(Payment::kDraft)); });
        connect(statusCancel_, &QPushButton::clicked, this,
                [this] { askPaymentState(QString::fromLatin1(Payment::kCancel)); });
        connect(refresh_, &QToolButton::clicked, this, &PaymentFormScreen::load);
        connect(viewEntry_, &QPushButton::clicked, this, &PaymentFormScreen::openJournalEntry);
        connect(match_, &QPushButton::clicked, this, &PaymentFormScreen::openMatch);
        connect(send_, &QPushButton::clicked, this,
                [this] { setPaymentType(QString::fromLatin1(Payment::kOutbound)); });
        connect(receive_, &QPushButton::clicked, this,
                [this] { setPaymentType(QString::fromLatin1(Payment::kInbound)); });
        connect(supplier_, &QPushButton::clicked, this, [this] { setPartnerType(QStringLiteral("supplier")); });
        connect(customer_, &QPushButton::clicked, this, [this] { setPartnerType(QStringLiteral("customer")); });
        connect(expense_, &QPushButton::clicked, this,
                [this] { setPartnerType(QString::fromLatin1(Payment::kExpense)); });
        connect(dateEdit_, &QToolButton::clicked, this, [this] {
            if (!canEdit()) return;
            if (datePicker_) return;
            datePicker_ = DatePickDialog::pick(this, QStringLiteral("paymentDatePicker"),
                                               {.selected = paymentDate_.date(),
                                                .first = QDate(2000, 1, 1),
                                                .last = QDate(2100, 1, 1),
                                                .cancelText = L::in(this).cancel(),
                                                .okText = L::in(this).ok()});
            connect(datePicker_, &DatePickDialog::picked, this, &PaymentFormScreen::setPaymentDay);
        });
    }

    invoicesHeading_->hide();
    invoicesRing_->hide();
    noInvoices_->hide();
    confirm_->setEnabled(false);
    retranslate();
    showMode();
}

bool PaymentFormScreen::canEdit() const { return !given_ || given_->state == QLatin1String(Payment::kDraft); }

QPushButton* PaymentFormScreen::typeButton(const QString& paymentType) const
{
    if (collectionMode()) return nullptr;
    return paymentType == QLatin1String(Payment::kOutbound) ? send_ : receive_;
}

QPushButton* PaymentFormScreen::partnerTypeButton(const QString& partnerType) const
{
    if (collectionMode()) return nullptr;
    if (partnerType == QLatin1String("supplier")) return supplier_;
    if (partnerType == QLatin1String(Payment::kExpense)) return expense_;
    return customer_;
}

ConfirmationDialog* PaymentFormScreen::question() const
{
    return question_ && question_->isVisible() ? question_.data() : nullptr;
}

PaymentFormScreen::~PaymentFormScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

bool PaymentFormScreen::arabic() const { return BidiText::rightToLeft(this); }

void PaymentFormScreen::load()
{
    loading_ = true;
    confirm_->setEnabled(false);
    SimpleDatabaseService* store = &services_.store;
    PartnerStore* partners = &services_.partners;
    AccountingService* accounting = ledger_ ? &ledger_->accounting : nullptr;
    const QString partnerType = partnerType_;
    const int run = ++partnersRun_;
    work_.push_back(AsyncRun::run(
        this,
        [store, partners, accounting, partnerType] {
            CollectionFormData data;
            for (const Json& row : store->readTable("payment_methods")) {
                PaymentMethod m = PaymentMethod::fromMap(row);
                if (m.isActive && m.type != QLatin1String("customer_account")) data.methods.push_back(std::move(m));
            }
            std::vector<Partner> offered;
            try {
                offered = formPartnersOf(*partners, partnerType);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("Error loading partners: ") + QString::fromUtf8(e.what()));
            }
            data.customers = std::make_shared<CustomerSearch>(CustomerSearch::pickerList(std::move(offered)));
            if (accounting) {
                for (Account& a : accounting->getAccounts()) {
                    if (a.type == QLatin1String("expense")) data.expenseAccounts.push_back(std::move(a));
                }
            }
            return data;
        },
        [this, run](CollectionFormData data) {
            methods_ = std::move(data.methods);
            if (run == partnersRun_) customerSearch_ = std::move(data.customers);
            method_->clear();
            for (const PaymentMethod& m : methods_) method_->addItem(m.name);
            // A stored payment shows its method while it is offered, else the first.
            if (given_) {
                for (std::size_t i = 0; i < methods_.size(); ++i) {
                    if (methods_[i].id == given_->paymentMethodId) method_->setCurrentIndex(static_cast<int>(i));
                }
            }
            expenseAccounts_ = std::move(data.expenseAccounts);
            if (account_) {
                account_->clear();
                int chosen = 0;
                for (std::size_t i = 0; i < expenseAccounts_.size(); ++i) {
                    const Account& a = expenseAccounts_[i];
                    account_->addItem(a.code + QStringLiteral(" - ") + a.name);
                    if (a.code == QLatin1String("6100")) chosen = static_cast<int>(i);
                }
                if (!expenseAccounts_.empty()) account_->setCurrentIndex(chosen);
            }
            loading_ = false;
            confirm_->setEnabled(!saving_);
            filterCustomers();
            showMode();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loading_ = false;
            confirm_->setEnabled(!saving_);
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + message, kCollectionRed);
            Q_EMIT loaded();
        }));
}

void PaymentFormScreen::loadPartners()
{
    customerSearch_.reset();
    filterCustomers();
    PartnerStore* partners = &services_.partners;
    const QString partnerType = partnerType_;
    const int run = ++partnersRun_;
    work_.push_back(AsyncRun::run(
        this,
        [partners, partnerType] {
            return std::make_shared<CustomerSearch>(CustomerSearch::pickerList(formPartnersOf(*partners, partnerType)));
        },
        [this, run](std::shared_ptr<CustomerSearch> search) {
            // Another partner type chosen since: its own list comes.
            if (run != partnersRun_) return;
            customerSearch_ = std::move(search);
            filterCustomers();
        },
        [this, run](const QString& message) {
            if (run != partnersRun_) return;
            Log::warn(QStringLiteral("Error loading partners: ") + message);
            customerSearch_ = std::make_shared<CustomerSearch>(std::vector<Partner>{});
            filterCustomers();
        }));
}

void PaymentFormScreen::setPaymentType(const QString& paymentType)
{
    if (collectionMode() || !canEdit()) {
        showMode();
        return;
    }
    paymentType_ = paymentType;
    showMode();
    showInvoices();
}

void PaymentFormScreen::setPartnerType(const QString& partnerType)
{
    if (collectionMode() || !canEdit()) {
        showMode();
        return;
    }
    partnerType_ = partnerType;
    paymentType_ = partnerType == QLatin1String("customer") ? QString::fromLatin1(Payment::kInbound)
                                                            : QString::fromLatin1(Payment::kOutbound);
    partnerId_.reset();
    partnerName_.clear();
    chosen_->clear();
    search_->clear();
    invoices_.clear();
    showInvoices();
    loadPartners();
    retranslate();
    showMode();
}

void PaymentFormScreen::setPaymentDay(const QDate& day)
{
    if (collectionMode() || !canEdit() || !day.isValid()) return;
    paymentDate_ = QDateTime(day, QTime(0, 0));
    retranslate();
}

void PaymentFormScreen::showMode()
{
    if (collectionMode()) return;
    const bool editable = canEdit();
    const bool expense = partnerType_ == QLatin1String(Payment::kExpense);
    confirm_->setVisible(editable);
    cancelDraft_->setVisible(given_ && editable);
    resetCancelled_->setVisible(given_ && given_->state == QLatin1String(Payment::kCancel));
    send_->setChecked(paymentType_ == QLatin1String(Payment::kOutbound));
    receive_->setChecked(paymentType_ == QLatin1String(Payment::kInbound));
    supplier_->setChecked(partnerType_ == QLatin1String("supplier"));
    customer_->setChecked(partnerType_ == QLatin1String("customer"));
    expense_->setChecked(expense);
    for (QWidget* w : std::initializer_list<QWidget*>{send_, receive_, supplier_, customer_, expense_, search_,
                                                      customers_, amount_, method_, memo_, account_})
        w->setEnabled(editable);
    expenseBlock_->setVisible(expense);
    dateEdit_->setVisible(editable);
    const bool matchable = given_ && given_->id && given_->partnerType != QLatin1String(Payment::kExpense) &&
                           given_->partnerId > 0 && given_->state == QLatin1String(Payment::kPosted) &&
                           given_->referenceType != QLatin1String(ReconciliationService::kPosOrder) &&
                           given_->referenceType != QLatin1String(ReconciliationService::kPurchaseOrder);
    match_->setVisible(matchable);
    referenceCard_->setVisible(given_ && given_->referenceType.has_value());
    if (given_ && given_->referenceType) {
        referenceLine_->setText(*given_->referenceType + QStringLiteral(": ") +
                                BidiText::ownDirectionIn(this, given_->referenceName.value_or(QString())));
    }
    showStatus();
}

void PaymentFormScreen::showStatus()
{
    statusCard_->setVisible(given_.has_value());
    if (!given_) return;
    const FormStateBadge state = formStateBadgeOf(L::in(this), given_->state);
    badge_->setText(state.label);
    badge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 3px 12px;"
                                         " font-weight: 700;")
                              .arg(state.colour.name()));
    QString name = BidiText::ownDirectionIn(this, given_->name);
    if (given_->postedDate.isValid())
        name += QStringLiteral("\n") + BidiText::leftToRightIn(this, Time::localDay(given_->postedDate.date()));
    statusName_->setText(name);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    notice_->setVisible(!canEdit());
    notice_->setText(texts->paymentCannotBeEdited(given_->state));
    viewEntry_->setVisible(given_->journalEntryId.has_value());
    statusReset_->setVisible(given_->state == QLatin1String(Payment::kPosted));
    statusCancel_->setVisible(given_->state == QLatin1String(Payment::kDraft) ||
                              given_->state == QLatin1String(Payment::kPosted));
}

void PaymentFormScreen::askPaymentState(const QString& state)
{
    if (collectionMode() || !given_ || !given_->id || question()) return;
    const bool cancelling = state == QLatin1String(Payment::kCancel);
    auto* dialog =
        cancelling
            ? new ConfirmationDialog(this, L::in(this).cancelPaymentConfirm(), L::in(this).cancelPaymentMessage(),
                                     L::in(this).no(), L::in(this).cancelPayment(), true)
            : new ConfirmationDialog(this, L::in(this).resetToDraftConfirm(), L::in(this).resetToDraftMessage(),
                                     L::in(this).cancel(), L::in(this).reset(), false);
    dialog->setObjectName(QStringLiteral("paymentStateQuestion"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    question_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, state] { changePaymentState(state); });
    dialog->open();
}

void PaymentFormScreen::changePaymentState(const QString& state)
{
    if (!given_ || !given_->id || saving_) return;
    // The right again as it runs: the form may have stood open a while.
    const bool allowed = std::any_of(entryRights_.begin(), entryRights_.end(),
                                     [this](const QString& right) { return services_.signedIn.hasAccess(right); });
    if (!allowed) {
        SnackBar::showColored(this, L::in(this).paymentFormNoPermissionToChange(), kCollectionRed);
        Q_EMIT actionFailed();
        return;
    }
    saving_ = true;
    confirm_->setEnabled(false);
    ReconciliationService* settlements = &services_.settlements;
    const long long id = *given_->id;
    const QDateTime posted = state == QLatin1String(Payment::kPosted) ? Clock::now() : QDateTime();
    work_.push_back(AsyncRun::run(
        this, [settlements, id, state, posted] { return settlements->changePaymentState(id, state, posted); },
        [this, state](bool changed) {
            saving_ = false;
            confirm_->setEnabled(true);
            if (!changed) {
                SnackBar::showColored(this, L::in(this).paymentFormPaymentNotFound(), kCollectionRed);
                Q_EMIT actionFailed();
                return;
            }
            SnackBar::showColored(window(),
                                  state == QLatin1String(Payment::kCancel) ? L::in(this).paymentCancelledSuccess()
                                                                           : L::in(this).paymentResetSuccess(),
                                  kCollectionGreen);
            finish(true);
        },
        [this](const QString& message) {
            saving_ = false;
            confirm_->setEnabled(true);
            SnackBar::showColored(this, L::in(this).errorPrefix() + message, kCollectionRed);
            Q_EMIT actionFailed();
        }));
}

void PaymentFormScreen::openJournalEntry()
{
    if (!ledger_ || !given_ || !given_->journalEntryId) return;
    JournalEntryService* entries = &ledger_->journalEntries;
    const long long id = *given_->journalEntryId;
    work_.push_back(AsyncRun::run(
        this, [entries, id] { return entries->getEntryById(id); },
        [this](std::optional<JournalEntry> entry) {
            if (!entry) {
                SnackBar::showColored(this, L::in(this).paymentFormJournalEntryNotFound(), kCollectionRed);
                Q_EMIT actionFailed();
                return;
            }
            const LedgerScreenServices ledger = *ledger_;
            const QString title = entry->name;
            OdooScaffold::open(
                this, [title](const QObject*) { return title; },
                OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")),
                [ledger, entry] { return new JournalEntryFormScreen(ledger, entry); }, ledger.frame);
        },
        [this](const QString& message) {
            SnackBar::showColored(this, L::in(this).errorPrefix() + message, kCollectionRed);
            Q_EMIT actionFailed();
        }));
}

void PaymentFormScreen::openMatch()
{
    if (!ledger_ || !given_ || !given_->id) return;
    QPointer<PaymentFormScreen> self(this);
    ReconciliationService* settlements = &services_.settlements;
    const CurrencyFormat* currency = &services_.currency;
    const Payment payment = *given_;
    OdooScaffold::open(
        this, [](const QObject* context) { return L::in(context).matchInvoices(); },
        OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")),
        [self, settlements, currency, payment]() -> QWidget* {
            auto* screen = new PaymentMatchScreen(*settlements, *currency, payment);
            QObject::connect(screen, &PaymentMatchScreen::closed, self, [self](bool settled) {
                if (settled && self)
                    SnackBar::showColored(self->window(), L::in(self).paymentFormMatchedToInvoices(), kCollectionGreen);
            });
            return screen;
        },
        ledger_->frame);
}

void PaymentFormScreen::filterCustomers()
{
    customers_->clear();
    if (!customerSearch_) return;
    const auto& matches = customerSearch_->filter(search_->text().trimmed());
    for (std::size_t i = 0; i < matches.size() && i < kShownCustomers; ++i) {
        const Partner& p = customerSearch_->partners()[matches[i]];
        auto* item = new QListWidgetItem(p.name, customers_);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(matches[i]));
    }
}

void PaymentFormScreen::chooseCustomer(int row)
{
    QListWidgetItem* item = customers_->item(row);
    if (!item || !customerSearch_) return;
    const Partner& p = customerSearch_->partners()[static_cast<std::size_t>(item->data(Qt::UserRole).toLongLong())];
    if (!p.id) return;
    partnerId_ = *p.id;
    partnerName_ = p.name;
    chosen_->setText(p.name);
    loadOpenInvoices();
}

void PaymentFormScreen::loadOpenInvoices()
{
    invoices_.clear();
    showInvoices();
    // Only a new inbound customer payment settles invoices here.
    if (!partnerId_ || given_ || partnerType_ != QLatin1String("customer") ||
        paymentType_ != QLatin1String(Payment::kInbound))
        return;
    const long long asked = *partnerId_;
    invoicesLoading_ = true;
    showInvoices();
    ReconciliationService* settlements = &services_.settlements;
    // The receivables pull runs first: it may take a while on an enrolled till.
    work_.push_back(AsyncRun::run(
        this,
        [settlements, asked] { return settlements->getOpenInvoicesForPartner(asked, QStringLiteral("customer")); },
        [this, asked](std::vector<InvoiceAllocation> open) {
            // Another customer chosen since: that answer is not this one's.
            if (partnerId_ != asked) return;
            invoicesLoading_ = false;
            invoices_ = std::move(open);
            showInvoices();
            Q_EMIT invoicesLoaded();
        },
        [this, asked](const QString& message) {
            if (partnerId_ != asked) return;
            Log::warn(QStringLiteral("Error loading open invoices: ") + message);
            invoicesLoading_ = false;
            invoices_.clear();
            showInvoices();
            Q_EMIT invoicesLoaded();
        }));
}

void PaymentFormScreen::showInvoices()
{
    for (QCheckBox* tick : ticks_) tick->parentWidget()->deleteLater();
    ticks_.clear();
    const bool shown = partnerId_.has_value() && !given_ && partnerType_ == QLatin1String("customer") &&
                       paymentType_ == QLatin1String(Payment::kInbound);
    invoicesHeading_->setVisible(shown);
    invoicesRing_->setVisible(shown && invoicesLoading_);
    noInvoices_->setVisible(shown && !invoicesLoading_ && invoices_.empty());
    if (!shown || invoicesLoading_) return;
    for (std::size_t i = 0; i < invoices_.size(); ++i) {
        const InvoiceAllocation& a = invoices_[i];
        auto* row = new QFrame(invoiceRowsHost_);
        row->setObjectName(QStringLiteral("openInvoiceRow"));
        row->setStyleSheet(QStringLiteral("#openInvoiceRow { border: 1px solid palette(mid); border-radius: 6px; }"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 6, 10, 6);
        auto* tick = new QCheckBox(row);
        tick->setChecked(a.selected);
        connect(tick, &QCheckBox::toggled, this, [this, i](bool on) { toggleInvoice(i, on); });
        ticks_.push_back(tick);
        h->addWidget(tick);
        // A right-to-left mark first in Arabic: a code alone still sits at the start of the row.
        const QString paragraph = arabic() ? QString(QChar(0x200F)) : QString();
        auto* names = new QVBoxLayout;
        names->addWidget(PlainLabel::make(paragraph + BidiText::leftToRightIn(this, a.invoiceName), row,
                                          QStringLiteral("font-weight: 600;")));
        names->addWidget(
            PlainLabel::make(paragraph + BidiText::leftToRightIn(this, Time::localDay(a.invoiceDate.date())), row,
                             QStringLiteral("color: palette(placeholder-text);")));
        h->addLayout(names, 1);
        auto* sums = new QVBoxLayout;
        auto* residual = PlainLabel::make(BidiText::leftToRightIn(this, services_.currency.format(a.amountResidual)),
                                          row, QStringLiteral("font-weight: 700;"));
        residual->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(residual);
        auto* total = PlainLabel::make(L::in(this).dueOf() + QLatin1Char(' ') +
                                           BidiText::leftToRightIn(this, services_.currency.format(a.amountTotal)),
                                       row, QStringLiteral("color: palette(placeholder-text);"));
        total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(total);
        h->addLayout(sums);
        invoiceRows_->addWidget(row);
    }
}

QCheckBox* PaymentFormScreen::invoiceTick(std::size_t index) const
{
    return index < ticks_.size() ? ticks_[index] : nullptr;
}

void PaymentFormScreen::toggleInvoice(std::size_t index, bool ticked)
{
    if (index >= invoices_.size()) return;
    InvoiceAllocation& a = invoices_[index];
    a.selected = ticked;
    // An invoice is settled in full here.
    a.amountToAllocate = ticked ? a.amountResidual : 0.0;
    if (index < ticks_.size() && ticks_[index]->isChecked() != ticked) ticks_[index]->setChecked(ticked);
    double sum = 0;
    for (const auto& i : invoices_) {
        if (i.selected) sum += i.amountToAllocate;
    }
    if (sum > 0) amount_->setText(twoDecimals(sum));
}

void PaymentFormScreen::showError(const QString& text)
{
    error_->setText(text);
    error_->show();
    // It stands under the invoices: in a short window the form scrolls to it.
    if (QLayout* layout = error_->parentWidget()->layout()) layout->activate();
    scroll_->ensureWidgetVisible(error_);
}

void PaymentFormScreen::refuse(const QString& message, const QColor& colour)
{
    SnackBar::showColored(this, message, colour);
    Q_EMIT saveFailed();
}

std::optional<double> PaymentFormScreen::readAmount()
{
    const QString amountText = amount_->text().trimmed();
    bool numeric = false;
    const double amount = amountText.toDouble(&numeric);
    if (amountText.isEmpty() || !numeric || !(amount > 0) || !std::isfinite(amount)) {
        showError(amountText.isEmpty() ? L::in(this).required() : L::in(this).invalidAmount());
        Q_EMIT saveFailed();
        return std::nullopt;
    }
    return amount;
}

std::optional<PaymentMethod> PaymentFormScreen::chosenMethod()
{
    const int methodIndex = method_->currentIndex();
    if (methods_.empty()) {
        // A fresh shop: nothing to choose from yet, so say where methods are made.
        PaymentMethodsHint::offer(this, [this] { load(); });
        Q_EMIT saveFailed();
        return std::nullopt;
    }
    if (methodIndex < 0 || methodIndex >= static_cast<int>(methods_.size())) {
        refuse(L::in(this).pleaseSelectPaymentMethod(), kCollectionRed);
        return std::nullopt;
    }
    return methods_[static_cast<std::size_t>(methodIndex)];
}

std::vector<InvoiceAllocation> PaymentFormScreen::tickedInvoices() const
{
    std::vector<InvoiceAllocation> ticked;
    for (const auto& a : invoices_) {
        if (a.selected && a.amountToAllocate > 0) ticked.push_back(a);
    }
    return ticked;
}

bool PaymentFormScreen::tickedMatch(const std::vector<InvoiceAllocation>& ticked, double amount)
{
    double sum = 0;
    for (const auto& a : ticked) sum += a.amountToAllocate;
    if (ticked.empty() || std::fabs(sum - amount) <= ReconciliationService::amountTolerance()) return true;
    showError(L::in(this).paymentFormTickedTotalDiffers(twoDecimals(sum), twoDecimals(amount)));
    Q_EMIT saveFailed();
    return false;
}

void PaymentFormScreen::storePayment(const Payment& payment, const std::vector<InvoiceAllocation>& ticked,
                                     const PaymentMethod& method, bool needsShift)
{
    const bool ar = arabic();
    // Read here, on the UI thread, where the cashier signs in and out.
    const std::optional<QString> cashier =
        services_.cashier.email && !services_.cashier.email->isEmpty() ? services_.cashier.email : std::nullopt;
    // The receipt names the cloud cashier, else the signed-in user.
    std::optional<QString> receiptCashier = cashier;
    if (!receiptCashier) {
        if (const auto user = services_.signedIn.get(); user && !user->name.isEmpty()) receiptCashier = user->name;
    }
    saving_ = true;
    confirm_->setEnabled(false);
    ReconciliationService* settlements = &services_.settlements;
    PaymentService* payments = &services_.payments;
    CashMovementService* movements = &services_.movements;
    PosSessionService* sessions = &services_.sessions;
    const std::optional<long long> editedId = given_ ? given_->id : std::nullopt;
    work_.push_back(AsyncRun::run(
        this,
        [settlements, payments, movements, sessions, payment, ticked, needsShift, cashier, editedId] {
            CollectionSaved saved;
            if (editedId) {
                if (!payments->updatePayment(*editedId, payment)) throw PosError(QStringLiteral("Payment not found"));
                saved.id = *editedId;
                saved.name = payment.name;
                return saved;
            }
            if (needsShift) movements->requireOpenSession();
            saved.id = settlements->createSettledPayment(payment, ticked, cashier);
            if (const auto stored = payments->getPaymentById(saved.id)) saved.name = stored->name;
            if (const auto session = sessions->getCurrentSession(); session && session->id)
                saved.shift = QStringLiteral("session-") + QString::number(*session->id);
            return saved;
        },
        [this, ar, payment, ticked, method, receiptCashier, editedId](CollectionSaved saved) {
            saving_ = false;
            if (!ticked.empty()) {
                CashMovementVoucher::Collection receipt;
                receipt.number = saved.name;
                receipt.customer = payment.partnerName;
                receipt.method = method.name;
                receipt.cashier = receiptCashier;
                receipt.shift = saved.shift;
                receipt.totalReceived = payment.amount;
                for (const auto& a : ticked)
                    receipt.allocations.push_back(
                        {a.invoiceName, a.amountToAllocate, a.amountResidual - a.amountToAllocate});
                printReceipt(receipt, ar);
            }
            SnackBar::showColored(window(),
                                  editedId ? L::in(this).paymentFormUpdated() : L::in(this).paymentFormCreated(),
                                  kCollectionGreen);
            finish(true);
        },
        [this, ar](const QString& message) {
            saving_ = false;
            confirm_->setEnabled(true);
            if (message == QLatin1String(NoOpenShiftException::kMessage)) {
                refuse(L::inArabic(ar).collectionNoOpenShiftOpenASession(), kCollectionOrange);
                return;
            }
            showError(L::in(this).paymentFormErrorSaving(message));
            Q_EMIT saveFailed();
        }));
}

void PaymentFormScreen::save()
{
    if (saving_ || loading_) return;
    error_->hide();
    if (!collectionMode()) {
        saveBackOffice();
        return;
    }
    // The right again as it runs: the form may have stood open a while.
    if (!services_.signedIn.hasAccess(QStringLiteral("pos.financial.debts")) &&
        !services_.signedIn.hasAccess(QStringLiteral("pos.financial.all"))) {
        refuse(L::in(this).paymentFormNoPermissionToCollect(), kCollectionRed);
        return;
    }
    const std::optional<double> amount = readAmount();
    if (!amount) return;
    if (!partnerId_) {
        refuse(L::in(this).paymentFormSelectPartner(), kCollectionRed);
        return;
    }
    const std::optional<PaymentMethod> method = chosenMethod();
    if (!method) return;
    const std::vector<InvoiceAllocation> ticked = tickedInvoices();
    if (ticked.empty()) {
        refuse(L::inArabic(arabic()).collectionTickTheInvoiceSThisPayment(), kCollectionOrange);
        return;
    }
    if (!tickedMatch(ticked, *amount)) return;

    Payment payment;
    payment.name = QString();  // numbered inside the unit that stores it
    payment.paymentType = QString::fromLatin1(Payment::kInbound);
    payment.partnerType = QStringLiteral("customer");
    payment.partnerId = *partnerId_;
    payment.partnerName = partnerName_;
    payment.amount = *amount;
    payment.paymentMethodId = method->id.value_or(1);
    payment.paymentMethodName = method->name;
    payment.paymentDate = Clock::now();
    payment.state = QString::fromLatin1(Payment::kPosted);
    payment.postedDate = Clock::now();
    const QString memo = memo_->toPlainText().trimmed();
    if (!memo.isEmpty()) payment.memo = memo;
    storePayment(payment, ticked, *method, PaymentMethod::isCashLike(method->name));
}

void PaymentFormScreen::saveBackOffice()
{
    if (!canEdit()) return;
    const std::optional<double> amount = readAmount();
    if (!amount) return;
    const bool expense = partnerType_ == QLatin1String(Payment::kExpense);
    if (!expense && !partnerId_) {
        refuse(L::in(this).paymentFormSelectPartner(), kCollectionRed);
        return;
    }
    const int accountIndex = account_->currentIndex();
    if (expense && (accountIndex < 0 || accountIndex >= static_cast<int>(expenseAccounts_.size()))) {
        refuse(L::in(this).paymentFormSelectExpenseAccount(), kCollectionRed);
        return;
    }
    const std::optional<PaymentMethod> method = chosenMethod();
    if (!method) return;
    // Ticked invoices count only where the form offers them.
    const bool settles =
        !given_ && partnerType_ == QLatin1String("customer") && paymentType_ == QLatin1String(Payment::kInbound);
    const std::vector<InvoiceAllocation> ticked = settles ? tickedInvoices() : std::vector<InvoiceAllocation>{};
    if (!tickedMatch(ticked, *amount)) return;

    // An edit keeps what the form does not show: name, state, reference,
    // entry link, posted date, branch, terminal, creation time and lines.
    Payment payment = given_ ? *given_ : Payment{};
    if (!given_) {
        payment.name = QString();  // numbered inside the unit that stores it
        payment.state = QString::fromLatin1(Payment::kDraft);
        payment.postedDate = QDateTime();
        if (expense) {
            const Account& account = expenseAccounts_[static_cast<std::size_t>(accountIndex)];
            payment.referenceType = QString::fromLatin1(Payment::kAccountReference);
            payment.referenceId = account.id;
            payment.referenceName = account.name;
        }
    }
    payment.paymentType = paymentType_;
    payment.partnerType = partnerType_;
    payment.partnerId = partnerId_.value_or(0);
    payment.partnerName = partnerId_ ? partnerName_ : QStringLiteral("Expense");
    payment.amount = *amount;
    payment.paymentMethodId = method->id.value_or(1);
    payment.paymentMethodName = method->name;
    payment.paymentDate = paymentDate_;
    const QString memo = memo_->toPlainText().trimmed();
    payment.memo = memo.isEmpty() ? std::nullopt : std::optional<QString>(memo);
    storePayment(payment, ticked, *method, false);
}

void PaymentFormScreen::printReceipt(const CashMovementVoucher::Collection& receipt, bool arabic)
{
    // Everything it needs is taken now: the form is gone when it prints.
    LocalPrinterService* printer = &services_.printer;
    const QString language = arabic ? QStringLiteral("ar") : QStringLiteral("en");
    try {
        const CashMovementVoucher::Business business = printer->voucherBusiness();
        services_.printQueue.run([printer, receipt, business, language] {
            try {
                printer->printCollectionReceipt(receipt, business, language);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("Collection receipt print failed: ") + QString::fromUtf8(e.what()));
            }
        });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Collection receipt print failed: ") + QString::fromUtf8(e.what()));
    }
}

void PaymentFormScreen::finish(bool saved)
{
    if (finished_) return;
    finished_ = true;
    QPointer<PaymentFormScreen> self(this);
    if (Navigator* navigator = Navigator::of(this)) {
        QWidget* page = this;
        while (page->parentWidget() && page->parentWidget() != navigator) page = page->parentWidget();
        if (navigator->pages().contains(page) && navigator->top() == page) navigator->pop();
    }
    if (self) Q_EMIT closed(saved);
}

void PaymentFormScreen::retranslate()
{
    if (!collectionMode()) {
        if (given_)
            confirm_->setText(L::in(this).paymentMethodFormSave());
        else
            confirm_->setText(L::in(this).confirm().toUpper());
        refresh_->setToolTip(L::in(this).refresh());
        statusCaption_->setText(L::in(this).paymentStatus());
        viewEntry_->setText(L::in(this).viewJournalEntry());
        statusReset_->setText(L::in(this).resetToDraft());
        statusCancel_->setText(L::in(this).cancelPayment());
        match_->setText(L::in(this).matchInvoices());
        referenceHeading_->setText(L::in(this).reconciledDocument());
        typeHeading_->setText(L::in(this).paymentType());
        send_->setText(L::in(this).sendMoneyType());
        receive_->setText(L::in(this).receiveMoneyType());
        partnerTypeHeading_->setText(L::in(this).partnerType());
        supplier_->setText(L::in(this).supplier());
        customer_->setText(L::in(this).customer());
        expense_->setText(L::in(this).expense());
    } else {
        confirm_->setText(L::in(this).confirm().toUpper());
    }
    discard_->setText(L::in(this).discard());
    if (collectionMode()) {
        partnerHeading_->setText(L::in(this).customer());
    } else if (partnerType_ == QLatin1String(Payment::kExpense)) {
        partnerHeading_->setText(L::in(this).paymentFormPayeeOptional());
    } else {
        partnerHeading_->setText(
            L::in(this).selectPartner() + QStringLiteral(" — ") +
            (partnerType_ == QLatin1String("supplier") ? L::in(this).supplier() : L::in(this).customer()));
    }
    search_->setPlaceholderText(L::inArabic(arabic()).collectionSearchByNameEMailOr());
    amountCaption_->setText(
        L::in(this).amount() + QStringLiteral(" (") +
        (services_.currency.symbol().isEmpty() ? QStringLiteral("EGP") : services_.currency.symbol()) +
        QLatin1Char(')'));
    methodCaption_->setText(L::in(this).paymentMethod());
    dateLine_->setText(L::in(this).paymentDate() + QStringLiteral(": ") +
                       BidiText::leftToRightIn(this, Time::localDay(paymentDate_.date())));
    memoCaption_->setText(L::in(this).memoNotes());
    memo_->setPlaceholderText(L::in(this).paymentFormMemoHint());
    invoicesHeading_->setText(L::in(this).openInvoicesToSettle());
    noInvoices_->setText(L::in(this).noOpenInvoices());
}

void PaymentFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        showMode();
        showInvoices();
    }
    QWidget::changeEvent(event);
}

QCalendarWidget* PaymentFormScreen::calendar() const { return datePicker_ ? datePicker_->calendar() : nullptr; }
