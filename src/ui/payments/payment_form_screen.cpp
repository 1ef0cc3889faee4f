#include "ui/payments/payment_form_screen.h"

#include "core/cloud/cashier_session.h"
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
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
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
};

// The result of a save's work.
struct CollectionSaved {
    long long id = 0;
    QString name;
    std::optional<QString> shift;  // "session-" and the open shift's id
};

QString collectionText(bool arabic, const char* english, const char* arabicText)
{
    return arabic ? QString::fromUtf8(arabicText) : QString::fromUtf8(english);
}

QString twoDecimals(double amount) { return QString::number(amount, 'f', 2); }

}  // namespace

PaymentFormScreen::PaymentFormScreen(Services services, QWidget* parent) : QWidget(parent), services_(services)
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
    barLayout->addStretch(1);
    outer->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(10);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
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
    dateLine_ = PlainLabel::make(QString(), body);
    left->addWidget(dateLine_);
    columns->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    memoCaption_ = PlainLabel::make(QString(), body);
    right->addWidget(memoCaption_);
    memo_ = new QPlainTextEdit(body);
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

    invoicesHeading_->hide();
    invoicesRing_->hide();
    noInvoices_->hide();
    confirm_->setEnabled(false);
    retranslate();
    load();
}

PaymentFormScreen::~PaymentFormScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

bool PaymentFormScreen::arabic() const { return BidiText::rightToLeft(this); }

void PaymentFormScreen::load()
{
    SimpleDatabaseService* store = &services_.store;
    PartnerStore* partners = &services_.partners;
    work_.push_back(AsyncRun::run(
        this,
        [store, partners] {
            CollectionFormData data;
            for (const Json& row : store->readTable("payment_methods")) {
                PaymentMethod m = PaymentMethod::fromMap(row);
                if (m.isActive && m.type != QLatin1String("customer_account")) data.methods.push_back(std::move(m));
            }
            data.customers = std::make_shared<CustomerSearch>(CustomerSearch::pickerList(partners->customers()));
            return data;
        },
        [this](CollectionFormData data) {
            methods_ = std::move(data.methods);
            customerSearch_ = std::move(data.customers);
            method_->clear();
            for (const PaymentMethod& m : methods_) method_->addItem(m.name);
            loading_ = false;
            confirm_->setEnabled(!saving_);
            filterCustomers();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loading_ = false;
            confirm_->setEnabled(!saving_);
            SnackBar::showColored(this, QStringLiteral("Error loading data: ") + message, kCollectionRed);
            Q_EMIT loaded();
        }));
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
    if (!partnerId_) return;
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
    const bool shown = partnerId_.has_value();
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
        names->addWidget(PlainLabel::make(
            paragraph + BidiText::leftToRightIn(this, a.invoiceDate.toString(QStringLiteral("dd/MM/yyyy"))), row,
            QStringLiteral("color: palette(placeholder-text);")));
        h->addLayout(names, 1);
        auto* sums = new QVBoxLayout;
        auto* residual = PlainLabel::make(BidiText::leftToRightIn(this, services_.currency.format(a.amountResidual)),
                                          row, QStringLiteral("font-weight: 700;"));
        residual->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(residual);
        auto* total = PlainLabel::make(L::textOr(this, &L::dueOf, QStringLiteral("due of")) + QLatin1Char(' ') +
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

void PaymentFormScreen::refuse(const QString& message, const QColor& colour)
{
    SnackBar::showColored(this, message, colour);
    Q_EMIT saveFailed();
}

void PaymentFormScreen::save()
{
    if (saving_ || loading_) return;
    error_->hide();
    const bool ar = arabic();
    // The right again as it runs: the form may have stood open a while.
    if (!services_.signedIn.hasAccess(QStringLiteral("pos.financial.debts")) &&
        !services_.signedIn.hasAccess(QStringLiteral("pos.financial.all"))) {
        refuse(QStringLiteral("You do not have permission to collect customer payments"), kCollectionRed);
        return;
    }
    const QString amountText = amount_->text().trimmed();
    bool numeric = false;
    const double amount = amountText.toDouble(&numeric);
    if (amountText.isEmpty() || !numeric || !(amount > 0) || !std::isfinite(amount)) {
        error_->setText(amountText.isEmpty() ? QStringLiteral("Required") : QStringLiteral("Invalid amount"));
        error_->show();
        Q_EMIT saveFailed();
        return;
    }
    if (!partnerId_) {
        refuse(QStringLiteral("Please select a partner"), kCollectionRed);
        return;
    }
    const int methodIndex = method_->currentIndex();
    if (methodIndex < 0 || methodIndex >= static_cast<int>(methods_.size())) {
        refuse(QStringLiteral("Please select a payment method"), kCollectionRed);
        return;
    }
    const PaymentMethod method = methods_[static_cast<std::size_t>(methodIndex)];
    std::vector<InvoiceAllocation> ticked;
    double tickedSum = 0;
    for (const auto& a : invoices_) {
        if (a.selected && a.amountToAllocate > 0) {
            ticked.push_back(a);
            tickedSum += a.amountToAllocate;
        }
    }
    if (ticked.empty()) {
        refuse(collectionText(ar, "Tick the invoice(s) this payment settles.",
                              "اختر الفاتورة (الفواتير) التي يسددها العميل."),
               kCollectionOrange);
        return;
    }
    if (std::fabs(tickedSum - amount) > ReconciliationService::kAmountTolerance) {
        error_->setText(QStringLiteral("Error saving payment: Ticked invoices total ") + twoDecimals(tickedSum) +
                        QStringLiteral(" but the payment is ") + twoDecimals(amount) +
                        QStringLiteral(" — adjust one of them"));
        error_->show();
        Q_EMIT saveFailed();
        return;
    }

    Payment payment;
    payment.name = QString();  // numbered inside the unit that stores it
    payment.paymentType = QString::fromLatin1(Payment::kInbound);
    payment.partnerType = QStringLiteral("customer");
    payment.partnerId = *partnerId_;
    payment.partnerName = partnerName_;
    payment.amount = amount;
    payment.paymentMethodId = method.id.value_or(1);
    payment.paymentMethodName = method.name;
    payment.paymentDate = Clock::now();
    payment.state = QString::fromLatin1(Payment::kPosted);
    payment.postedDate = Clock::now();
    const QString memo = memo_->toPlainText().trimmed();
    if (!memo.isEmpty()) payment.memo = memo;
    const bool cashLike = PaymentMethod::isCashLike(method.name);
    // Read here, on the UI thread, where the cashier signs in and out.
    const std::optional<QString> cashier =
        services_.cashier.email && !services_.cashier.email->isEmpty() ? services_.cashier.email : std::nullopt;

    saving_ = true;
    confirm_->setEnabled(false);
    // The receipt names the cloud cashier, else the signed-in user.
    std::optional<QString> receiptCashier = cashier;
    if (!receiptCashier) {
        if (const auto user = services_.signedIn.get(); user && !user->name.isEmpty()) receiptCashier = user->name;
    }
    ReconciliationService* settlements = &services_.settlements;
    PaymentService* payments = &services_.payments;
    CashMovementService* movements = &services_.movements;
    PosSessionService* sessions = &services_.sessions;
    work_.push_back(AsyncRun::run(
        this,
        [settlements, payments, movements, sessions, payment, ticked, cashLike, cashier] {
            if (cashLike) movements->requireOpenSession();
            CollectionSaved saved;
            saved.id = settlements->createSettledPayment(payment, ticked, cashier);
            if (const auto stored = payments->getPaymentById(saved.id)) saved.name = stored->name;
            if (const auto session = sessions->getCurrentSession(); session && session->id)
                saved.shift = QStringLiteral("session-") + QString::number(*session->id);
            return saved;
        },
        [this, ar, payment, ticked, method, receiptCashier](CollectionSaved saved) {
            saving_ = false;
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
            SnackBar::showColored(window(), QStringLiteral("✓ Payment created successfully"), kCollectionGreen);
            finish(true);
        },
        [this, ar](const QString& message) {
            saving_ = false;
            confirm_->setEnabled(true);
            if (message == QLatin1String(NoOpenShiftException::kMessage)) {
                refuse(collectionText(ar, "No open shift. Open a session before collecting cash.",
                                      "لا توجد وردية مفتوحة. افتح وردية أولاً لاستلام نقدية من العميل."),
                       kCollectionOrange);
                return;
            }
            error_->setText(QStringLiteral("Error saving payment: ") + message);
            error_->show();
            Q_EMIT saveFailed();
        }));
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
    confirm_->setText(L::textOr(this, &L::confirm, QStringLiteral("Confirm")).toUpper());
    discard_->setText(L::textOr(this, &L::discard, QStringLiteral("DISCARD")));
    partnerHeading_->setText(L::textOr(this, &L::customer, QStringLiteral("Customer")));
    search_->setPlaceholderText(
        collectionText(arabic(), "Search by name, e-mail or phone", "ابحث بالاسم أو البريد أو الهاتف"));
    amountCaption_->setText(
        L::textOr(this, &L::amount, QStringLiteral("Amount")) + QStringLiteral(" (") +
        (services_.currency.symbol().isEmpty() ? QStringLiteral("EGP") : services_.currency.symbol()) +
        QLatin1Char(')'));
    methodCaption_->setText(L::textOr(this, &L::paymentMethod, QStringLiteral("Payment Method")));
    dateLine_->setText(L::textOr(this, &L::paymentDate, QStringLiteral("Payment Date")) + QStringLiteral(": ") +
                       BidiText::leftToRightIn(this, Clock::now().toString(QStringLiteral("dd/MM/yyyy"))));
    memoCaption_->setText(L::textOr(this, &L::memoNotes, QStringLiteral("Memo / Notes")));
    memo_->setPlaceholderText(QStringLiteral("Add payment description..."));
    invoicesHeading_->setText(
        L::textOr(this, &L::openInvoicesToSettle, QStringLiteral("Open invoices — tick to settle")));
    noInvoices_->setText(L::textOr(this, &L::noOpenInvoices, QStringLiteral("No open invoices found")));
}

void PaymentFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        showInvoices();
    }
    QWidget::changeEvent(event);
}
