/*
 * Runs a payment form from its first read to its close, while a derived mode supplies the state,
 * the extra parts and the check that a save passes. Opening builds the widgets, writes their texts
 * and starts a background read of methods, partners and accounts. Choosing a partner may start a
 * second read, of open invoices, whose ticks feed the amount. Confirming turns the typed fields
 * into a save that is refused with a message or stored in the background, then printed and closed.
 * Background work touches only captured values and services; its answers come back to handlers
 * that update the state and widgets, dropping those that a newer choice has overtaken.
 */
#include "ui/payments/payment_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/common/async_run.h"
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
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/no_open_shift_exception.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/signed_in_user.h"
#include "ui/payments/payment_form_parts.h"
#include "ui/shell/navigator.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using Refusal = PaymentFormState::Refusal;
using namespace LayoutBuilder;

// Green reports a stored payment and red a refusal or failed read; orange is for the two stops
// that ask for another step first, ticking an invoice or opening a shift.
const QColor kCollectionGreen(0x2E, 0x7D, 0x32);
const QColor kCollectionRed(0xC6, 0x28, 0x28);
const QColor kCollectionOrange(0xEF, 0x6C, 0x00);
// The customers the search list shows at a time; typing narrows them.
constexpr std::size_t kShownCustomers = 50;

// What the form reads when it opens.
struct PaymentFormData {
    std::vector<PaymentMethod> methods;
    // Filled by load even when the partners could not be read, then with an empty list. On the
    // screen a null pointer means that the list is still being read.
    std::shared_ptr<CustomerSearch> customers;
    std::vector<Account> accounts;  // the back office's
};

// The partners a partner type picks from: suppliers, every partner for an
// expense's payee, else customers.
std::vector<Partner> formPartnersOf(PartnerStore& partners, const QString& partnerType)
{
    if (partnerType == QLatin1String("supplier")) return partners.suppliers();
    if (partnerType == QLatin1String(Payment::kExpense)) return partners.partners();
    return partners.customers();
}

// The result of a save's work.
struct PaymentSaved {
    long long id = 0;
    // For a new payment this is read back after storing and stays empty if the payment is not
    // found; an edit keeps the name it had.
    QString name;
    // Left empty for an edit, and for a new payment when no session is open.
    std::optional<QString> shift;  // "session-" and the open shift's id
};

QString formTwoDecimals(double amount) { return CurrencyFormat::amountText(amount); }

// The receipt of what a save settled.
CashMovementVoucher::Collection formReceiptOf(const PaymentFormState::Save& save, const PaymentSaved& saved,
                                              const std::optional<QString>& cashier)
{
    CashMovementVoucher::Collection receipt;
    receipt.number = saved.name;
    receipt.customer = save.payment.partnerName;
    receipt.method = save.method.name;
    receipt.cashier = cashier;
    receipt.shift = saved.shift;
    receipt.totalReceived = save.payment.amount;
    // The third value is what the invoice still owes after this payment: with 300 residual and 120
    // allocated, the receipt shows 120 paid and 180 left.
    for (const auto& a : save.ticked)
        receipt.allocations.push_back({a.invoiceName, a.amountToAllocate, a.amountResidual - a.amountToAllocate});
    return receipt;
}

}  // namespace

// Builds nothing yet: state() and addParts() are pure virtual here and cannot be reached until the
// derived constructor runs, which is why open() is a separate step.
PaymentFormScreen::PaymentFormScreen(Services services, AccountingService* accounting, QWidget* parent)
    : QWidget(parent),
      services_(services),
      accounting_(accounting)
{}

// The background lambdas hold raw pointers to the services, so this blocks until the kept work has
// ended. The derived part is already destroyed at this point, so state() must not be called from
// here.
PaymentFormScreen::~PaymentFormScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

// To be called once by the mode, when its own state is ready, since each step here reaches its
// virtual methods. The order matters: retranslate() and showMode() write to widgets that build()
// creates, and load() comes last because its handlers fill those same widgets.
void PaymentFormScreen::open()
{
    build();
    retranslate();
    showMode();
    // The chosen partner's name (Latin in an Arabic form, say) starts where the captions start.
    LeadingAlignment::apply(this);
    load();
}

void PaymentFormScreen::build()
{
    setObjectName(QStringLiteral("paymentFormScreen"));
    QWidget* bar = buildBar();
    // Made after the bar: Tab moves from the bar's buttons into the form.
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The body is created as a child of scroll_, so the scroll area has to exist before
    // buildBody() runs.
    scroll_->setWidget(buildBody());
    Column{bar, Stretched{scroll_, 1}}.spacing(0).noMargins().attachTo(this);

    connect(fields_.search, &QLineEdit::textChanged, this, &PaymentFormScreen::filterCustomers);
    // The click is turned into a row number so that it takes the same path as the public
    // chooseCustomer().
    connect(fields_.customers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseCustomer(fields_.customers->row(item)); });
    connect(confirm_, &QPushButton::clicked, this, &PaymentFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] { finish(false); });
    connect(invoices_, &OpenInvoiceRows::toggled, this, &PaymentFormScreen::toggleInvoice);
    // Stays disabled until load() has ended and the state allows confirming.
    confirm_->setEnabled(false);
}

// Hands the mode an empty layout to fill and returns it for the caller to nest. The layout is not
// installed on a widget yet while addParts() runs, so its parentWidget() is null there. An unused
// place simply stays empty and, with its margins at zero, adds no border of its own.
QBoxLayout* PaymentFormScreen::place(Place place, QBoxLayout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    addParts(place, layout);
    return layout;
}

QWidget* PaymentFormScreen::buildBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("paymentActionBar"));
    confirm_ = new QPushButton(bar);
    confirm_->setObjectName(QStringLiteral("confirmPayment"));
    confirm_->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none;"
                       " border-radius: 4px; padding: 6px 16px; font-weight: 600; }"
                       "QPushButton:disabled { background: #B9A5B4; }"));
    discard_ = new QPushButton(bar);
    discard_->setObjectName(QStringLiteral("discardPayment"));
    // These two calls come after the two buttons are made, so the mode's bar widgets follow them
    // in the Tab order.
    QBoxLayout* extras = place(Place::bar, new QHBoxLayout);
    QBoxLayout* end = place(Place::barEnd, new QHBoxLayout);
    Row{confirm_, discard_, extras, Stretch{}, end}.margins(16, 8, 16, 8).attachTo(bar);
    return bar;
}

// Widgets are created in the order Tab should visit them, which is also why the place() calls
// stand between them: moving one changes the Tab order even if the Column below stays the same.
// The labels are made without text, which retranslate() supplies.
QWidget* PaymentFormScreen::buildBody()
{
    auto* body = new QWidget(scroll_);
    QBoxLayout* top = place(Place::top, new QVBoxLayout);
    top->setSpacing(10);
    QBoxLayout* above = place(Place::fields, new QVBoxLayout);
    Fields& f = fields_;
    f.partnerHeading = PlainLabel::make(QString(), body, QStringLiteral("font-weight: 600;"));
    f.search = new QLineEdit(body);
    f.search->setObjectName(QStringLiteral("customerSearch"));
    f.search->setClearButtonEnabled(true);
    f.customers = new QListWidget(body);
    f.customers->setObjectName(QStringLiteral("customerList"));
    f.customers->setMaximumHeight(150);
    f.chosen = PlainLabel::make(QString(), body, QStringLiteral("font-weight: 600; color: #00897B;"));
    f.chosen->setObjectName(QStringLiteral("chosenCustomer"));
    f.amountCaption = PlainLabel::make(QString(), body);
    f.amount = new QLineEdit(body);
    f.amount->setObjectName(QStringLiteral("paymentAmount"));
    f.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f.methodCaption = PlainLabel::make(QString(), body);
    f.method = new QComboBox(body);
    f.method->setObjectName(QStringLiteral("paymentMethod"));
    f.dateLine = PlainLabel::make(QString(), body);
    f.dateLine->setObjectName(QStringLiteral("paymentDateLine"));
    // Asked for after the day's label and before the memo, so the mode's date parts come between
    // the method and the memo in the Tab order.
    QBoxLayout* dateRow = place(Place::dateRow, new QHBoxLayout);
    f.memoCaption = PlainLabel::make(QString(), body);
    f.memo = new QPlainTextEdit(body);
    // Tab moves on to the next field, as everywhere else in the form.
    f.memo->setTabChangesFocus(true);
    f.memo->setObjectName(QStringLiteral("paymentMemo"));
    f.memo->setMaximumHeight(160);
    invoices_ = new OpenInvoiceRows(services_.currency, body);
    error_ = PlainLabel::make(QString(), body, QStringLiteral("color: #E53935;"), true);
    error_->setObjectName(QStringLiteral("paymentError"));
    error_->hide();
    Column{
        top,
        Row{
            Stretched{Column{above, f.partnerHeading, f.search, f.customers, f.chosen, f.amountCaption, f.amount,
                             f.methodCaption, f.method, Row{f.dateLine, dateRow, Stretch{}}}
                          .spacing(8),
                      1},
            Stretched{Column{f.memoCaption, f.memo, Stretch{}}, 1},
        }
            .spacing(24),
        invoices_,
        error_,
        Stretch{},
    }
        .spacing(10)
        .margins(24, 16, 24, 24)
        .attachTo(body);
    return body;
}

// Reads on a worker and fills the form in the first handler. It can run again while the form is
// open, for instance from the hint shown when there are no methods; the method box is then
// refilled and its selection set anew from the state.
void PaymentFormScreen::load()
{
    state().setLoading(true);
    confirm_->setEnabled(false);
    SimpleDatabaseService* store = &services_.store;
    PartnerStore* partners = &services_.partners;
    AccountingService* accounting = accounting_;
    // Copied now because the state belongs to the UI thread and the partner type may change while
    // the worker reads.
    const QString partnerType = state().partnerType();
    // Numbers this read of the partners; loadPartners() draws from the same counter, so only the
    // newest read of either kind may replace the list.
    const int run = ++partnersRun_;
    keep(AsyncRun::run(
        this,
        [store, partners, accounting, partnerType] {
            PaymentFormData data;
            std::vector<PaymentMethod> stored;
            for (const Json& row : store->readTable("payment_methods")) stored.push_back(PaymentMethod::fromMap(row));
            data.methods = PaymentFormState::offeredMethods(std::move(stored));
            std::vector<Partner> offered;
            // A partner failure is caught here so that the form still gets its methods and
            // accounts, with an empty partner list. A failure in the other reads goes to the error
            // handler below and drops the whole result.
            try {
                offered = formPartnersOf(*partners, partnerType);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("Error loading partners: ") + QString::fromUtf8(e.what()));
            }
            data.customers = std::make_shared<CustomerSearch>(CustomerSearch::pickerList(std::move(offered)));
            if (accounting) data.accounts = accounting->getAccounts();
            return data;
        },
        [this, run](PaymentFormData data) {
            state().setMethods(std::move(data.methods));
            // The methods do not depend on the partner type and are taken regardless, but the
            // partners may be out of date. If this was run 1 and a type change started run 2, the
            // methods are kept and the list of run 2 stands.
            if (run == partnersRun_) customerSearch_ = std::move(data.customers);
            // The box must list the methods in the state's order, because typed() hands over the
            // box's index as the choice of method.
            fields_.method->clear();
            for (const PaymentMethod& m : state().methods()) fields_.method->addItem(m.name);
            if (state().shownMethod() >= 0) fields_.method->setCurrentIndex(state().shownMethod());
            showAccounts(std::move(data.accounts));
            state().setLoading(false);
            confirm_->setEnabled(state().canConfirm());
            filterCustomers();
            showMode();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            state().setLoading(false);
            confirm_->setEnabled(state().canConfirm());
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + message, kCollectionRed);
            // Sent after a failure as well, so loaded() means that the read has ended, not that it
            // succeeded.
            Q_EMIT loaded();
        }));
}

// Clears the old list at once, so that a partner of the former type cannot be picked from it while
// the new one is read. The search text is kept and applied to the new list when it arrives.
void PaymentFormScreen::loadPartners()
{
    customerSearch_.reset();
    filterCustomers();
    PartnerStore* partners = &services_.partners;
    const QString partnerType = state().partnerType();
    const int run = ++partnersRun_;
    keep(AsyncRun::run(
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
            // An empty search replaces the null pointer, marking the read as ended with nothing to
            // offer.
            customerSearch_ = std::make_shared<CustomerSearch>(std::vector<Partner>{});
            filterCustomers();
        }));
}

// Rebuilds the visible rows from the search text, and leaves them empty while no list has been
// read.
void PaymentFormScreen::filterCustomers()
{
    fields_.customers->clear();
    if (!customerSearch_) return;
    const auto& matches = customerSearch_->filter(fields_.search->text().trimmed());
    for (std::size_t i = 0; i < matches.size() && i < kShownCustomers; ++i) {
        const Partner& p = customerSearch_->partners()[matches[i]];
        auto* item = new QListWidgetItem(p.name, fields_.customers);
        // A row's number is not the partner's index once the list is narrowed, so the index
        // travels with the item. If partners 3, 7 and 60 match, they stand in rows 0, 1 and 2, and
        // a click on row 1 finds 7 here.
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(matches[i]));
    }
}

// A row outside the list gives no item and is ignored, as is a partner without an id, which the
// state could not refer to.
void PaymentFormScreen::chooseCustomer(int row)
{
    QListWidgetItem* item = fields_.customers->item(row);
    if (!item || !customerSearch_) return;
    // The stored index is valid only for the list that filled the rows, so whoever replaces
    // customerSearch_ must call filterCustomers() in the same step.
    const Partner& p = customerSearch_->partners()[static_cast<std::size_t>(item->data(Qt::UserRole).toLongLong())];
    if (!p.id) return;
    state().choosePartner(*p.id, p.name);
    fields_.chosen->setText(p.name);
    loadOpenInvoices();
}

void PaymentFormScreen::loadOpenInvoices()
{
    // Drawn before the early return, so that the rows follow the new partner even when no invoices
    // are to be read.
    showInvoices();
    // Only a new inbound customer payment settles invoices here.
    if (!state().wantsInvoices()) return;
    // The id is dereferenced without a test: a partner must have been chosen, as chooseCustomer()
    // does just before. It also marks the answer, so that one for customer 12 arriving after 15
    // was chosen is turned away by setOpenInvoices().
    const long long asked = *state().partnerId();
    state().startInvoices();
    // Drawn a second time because startInvoices() has changed the state to reading.
    showInvoices();
    ReconciliationService* settlements = &services_.settlements;
    // The receivables pull runs first: it may take a while on an enrolled till.
    keep(AsyncRun::run(
        this,
        [settlements, asked] { return settlements->getOpenInvoicesForPartner(asked, QStringLiteral("customer")); },
        [this, asked](std::vector<InvoiceAllocation> open) {
            // Another customer chosen since: that answer is not this one's.
            if (!state().setOpenInvoices(asked, std::move(open))) return;
            showInvoices();
            Q_EMIT invoicesLoaded();
        },
        [this, asked](const QString& message) {
            // A failed read is stored as an empty list, which ends the loading state; the reason
            // goes only to the log.
            if (!state().setOpenInvoices(asked, {})) return;
            Log::warn(QStringLiteral("Error loading open invoices: ") + message);
            showInvoices();
            Q_EMIT invoicesLoaded();
        }));
}

void PaymentFormScreen::showInvoices() { invoices_->draw(state()); }

QCheckBox* PaymentFormScreen::invoiceTick(std::size_t index) const { return invoices_->tick(index); }

// Passes a tick to the state, which returns the new sum, then mirrors it in the box. setTicked()
// emits no signal, so this does not call itself again.
void PaymentFormScreen::toggleInvoice(std::size_t index, bool ticked)
{
    if (index >= state().openInvoices().size()) return;
    const double sum = state().toggleInvoice(index, ticked);
    invoices_->setTicked(index, ticked);
    // The sum replaces whatever was typed as the amount. When the last tick is removed the sum is
    // 0 and the field keeps its text, so an amount is not wiped.
    if (sum > 0) fields_.amount->setText(formTwoDecimals(sum));
}

PaymentFormState::Typed PaymentFormScreen::typed() const
{
    // The method's index is -1 when the box is empty, so a check has to accept a negative index.
    return {fields_.amount->text(), fields_.method->currentIndex(), -1, fields_.memo->toPlainText()};
}

// Takes the old error away before checking, so that a message from an earlier try does not stand
// beside a new outcome. The mode's check() decides everything about the input; this only routes
// its result.
void PaymentFormScreen::save()
{
    if (!state().canConfirm()) return;
    error_->hide();
    const PaymentFormState::Save save = check();
    if (save.ok())
        storePayment(save);
    else
        refuse(save);
}

// Problems with the amount are shown in the form's error line, the others in a snack bar or the
// methods hint. The cases that break go on to emit saveFailed().
void PaymentFormScreen::refuse(const PaymentFormState::Save& save)
{
    const AppLocalizations& t = L::in(this);
    switch (save.refusal) {
        // These two end silently, without saveFailed(), so a listener waiting for that signal gets
        // none.
        case Refusal::none:
        case Refusal::readOnly:
            return;
        case Refusal::noRight:
            SnackBar::showColored(this, t.paymentFormNoPermissionToCollect(), kCollectionRed);
            break;
        case Refusal::amountRequired:
            showError(t.required());
            break;
        case Refusal::invalidAmount:
            showError(t.invalidAmount());
            break;
        case Refusal::partnerRequired:
            SnackBar::showColored(this, t.paymentFormSelectPartner(), kCollectionRed);
            break;
        case Refusal::expenseAccountRequired:
            SnackBar::showColored(this, t.paymentFormSelectExpenseAccount(), kCollectionRed);
            break;
        case Refusal::noMethods:
            // A fresh shop: nothing to choose from yet, so say where methods are made.
            PaymentMethodsHint::offer(this, [this] { load(); });
            break;
        case Refusal::methodRequired:
            SnackBar::showColored(this, t.pleaseSelectPaymentMethod(), kCollectionRed);
            break;
        case Refusal::invoicesRequired:
            SnackBar::showColored(this, L::inArabic(BidiText::rightToLeft(this)).collectionTickTheInvoiceSThisPayment(),
                                  kCollectionOrange);
            break;
        case Refusal::tickedTotalDiffers:
            // Both totals go into the message, the ticked one first and the typed amount second,
            // so that the user can see which to change.
            showError(t.paymentFormTickedTotalDiffers(formTwoDecimals(save.tickedTotal),
                                                      formTwoDecimals(save.payment.amount)));
            break;
    }
    Q_EMIT saveFailed();
}

void PaymentFormScreen::showError(const QString& text)
{
    error_->setText(text);
    error_->show();
    // It stands under the invoices: in a short window the form scrolls to it.
    if (QLayout* layout = error_->parentWidget()->layout()) layout->activate();
    // Scrolling goes by the label's geometry, which is out of date right after it is shown;
    // activating the layout first gives it its place.
    scroll_->ensureWidgetVisible(error_);
}

// Splits the save in three: what depends on the UI is gathered first, the worker stores using
// copies, and the handlers print and close or show the failure. While it runs the button is
// disabled, so a second click cannot store the payment twice.
void PaymentFormScreen::storePayment(const PaymentFormState::Save& save)
{
    // The direction is taken at the click, so the receipt's language is that of the form when the
    // payment was confirmed.
    const bool ar = BidiText::rightToLeft(this);
    // Read here, on the UI thread, where the cashier signs in and out.
    const std::optional<QString> cashier =
        services_.cashier.email && !services_.cashier.email->isEmpty() ? services_.cashier.email : std::nullopt;
    // The receipt names the cloud cashier, else the signed-in user.
    std::optional<QString> receiptCashier = cashier;
    // This fallback is for the printed name only; createSettledPayment() still gets the cloud
    // cashier or nothing.
    if (!receiptCashier) {
        if (const auto user = services_.signedIn.get(); user && !user->name.isEmpty()) receiptCashier = user->name;
    }
    state().setSaving(true);
    confirm_->setEnabled(false);
    ReconciliationService* settlements = &services_.settlements;
    PaymentService* payments = &services_.payments;
    CashMovementService* movements = &services_.movements;
    PosSessionService* sessions = &services_.sessions;
    // Holds an id only when the form was given a stored payment, and so decides between updating
    // and creating, and later between the two success messages.
    const std::optional<long long> editedId = state().given() ? state().given()->id : std::nullopt;
    keep(AsyncRun::run(
        this,
        [settlements, payments, movements, sessions, save, cashier, editedId] {
            PaymentSaved saved;
            // An edit returns from this branch: it asks for no open shift, settles no invoices and
            // sets no shift on the result.
            if (editedId) {
                if (!payments->updatePayment(*editedId, save.payment))
                    throw PosError(QStringLiteral("Payment not found"));
                saved.id = *editedId;
                saved.name = save.payment.name;
                return saved;
            }
            // Has to come before the payment is created: it throws when no shift is open, and
            // nothing has been stored by then.
            if (save.needsShift) movements->requireOpenSession();
            saved.id = settlements->createSettledPayment(save.payment, save.ticked, cashier);
            if (const auto stored = payments->getPaymentById(saved.id)) saved.name = stored->name;
            if (const auto session = sessions->getCurrentSession(); session && session->id)
                saved.shift = QStringLiteral("session-") + QString::number(*session->id);
            return saved;
        },
        [this, ar, save, receiptCashier, editedId](PaymentSaved saved) {
            state().setSaving(false);
            // Only a save with ticked invoices prints, and it must do so before finish(), which
            // may destroy this form.
            if (!save.ticked.empty()) printReceipt(formReceiptOf(save, saved, receiptCashier), ar);
            // Shown on the window rather than on this form, which is about to leave the screen.
            SnackBar::showColored(window(),
                                  editedId ? L::in(this).paymentFormUpdated() : L::in(this).paymentFormCreated(),
                                  kCollectionGreen);
            finish(true);
        },
        [this, ar](const QString& message) {
            state().setSaving(false);
            // The fields keep what was typed, so the user can correct the cause and confirm again.
            confirm_->setEnabled(true);
            // Only the message text reaches this handler, not the exception's type, so a missing
            // shift is recognised by comparing it with the exception's own constant.
            if (message == QLatin1String(NoOpenShiftException::kMessage)) {
                SnackBar::showColored(this, L::inArabic(ar).collectionNoOpenShiftOpenASession(), kCollectionOrange);
                Q_EMIT saveFailed();
                return;
            }
            showError(L::in(this).paymentFormErrorSaving(message));
            Q_EMIT saveFailed();
        }));
}

// The payment is already stored when this runs, so a printing problem is logged and does not reach
// the caller as an exception. The outer try covers reading the business details and queuing; the
// inner one is needed because the job runs later, outside it.
void PaymentFormScreen::printReceipt(const CashMovementVoucher::Collection& receipt, bool arabic)
{
    // Everything it needs is taken now: the form is gone when it prints.
    LocalPrinterService* printer = &services_.printer;
    const QString language = arabic ? QStringLiteral("ar") : QStringLiteral("en");
    try {
        const CashMovementVoucher::Business business = printer->voucherBusiness();
        // Captures copies and the printer service, not this form, which may be gone before the job
        // starts.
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

// Closes the page at most once, so a discard during a save and the later success handler do not
// both pop a page and emit closed().
void PaymentFormScreen::finish(bool saved)
{
    if (finished_) return;
    finished_ = true;
    // pop() may delete this form; the guarded pointer turns null then and the signal is skipped
    // instead of being sent from a destroyed object.
    QPointer<PaymentFormScreen> self(this);
    if (Navigator* navigator = Navigator::of(this)) {
        // The navigator knows its pages, not the widgets inside them, so this climbs to the
        // ancestor that is its direct child. It is popped only when it is the top page, since
        // pop() would otherwise take away another one.
        QWidget* page = this;
        while (page->parentWidget() && page->parentWidget() != navigator) page = page->parentWidget();
        if (navigator->pages().contains(page) && navigator->top() == page) navigator->pop();
    }
    if (self) Q_EMIT closed(saved);
}

// Sets each text from the current language and may be run repeatedly, but only after build(),
// since it writes to the widgets without testing them. What the user typed is left alone.
void PaymentFormScreen::retranslate()
{
    const AppLocalizations& t = L::in(this);
    confirm_->setText(t.confirm().toUpper());
    discard_->setText(t.discard());
    fields_.partnerHeading->setText(t.customer());
    fields_.search->setPlaceholderText(L::inArabic(BidiText::rightToLeft(this)).collectionSearchByNameEMailOr());
    // Without a currency symbol the caption falls back to EGP, in the form "Amount (EGP)".
    fields_.amountCaption->setText(
        t.amount() + QStringLiteral(" (") +
        (services_.currency.symbol().isEmpty() ? QStringLiteral("EGP") : services_.currency.symbol()) +
        QLatin1Char(')'));
    fields_.methodCaption->setText(t.paymentMethod());
    fields_.dateLine->setText(t.paymentDate() + QStringLiteral(": ") +
                              BidiText::leftToRightIn(this, Time::localDay(state().paymentDate().date())));
    fields_.memoCaption->setText(t.memoNotes());
    fields_.memo->setPlaceholderText(t.paymentFormMemoHint());
    invoices_->retranslate();
}

void PaymentFormScreen::changeEvent(QEvent* event)
{
    // A change of direction counts as well as one of language, because the search hint and the day
    // line are chosen by direction. The mode's parts and the invoice rows are redrawn too, as
    // their texts are made when they are drawn.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        showMode();
        showInvoices();
        LeadingAlignment::apply(this);
    }
    QWidget::changeEvent(event);
}
