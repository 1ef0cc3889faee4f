/*
 * Takes the payment for one sale: it loads the payment methods, lets the user choose one or split
 * the amount, stores the paid order and then starts the printing. The rules live in state_, which
 * holds the sale, the payment and the stage the dialog is in; the widgets send their input there
 * and are redrawn from it. Completing runs from completePayment through a background save to
 * saved, which either closes the dialog or swaps in the receipt page. Slow work goes to workers
 * that get copies and service pointers, and their results come back through callbacks that update
 * the widgets. Closing goes through reject, which asks state_ whether the dialog may go.
 */
#include "ui/checkout/payment_dialog.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/after_sale_printing.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/receipt_document.h"
#include "core/printing/receipt_page_format.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "ui/checkout/checkout_look.h"
#include "ui/checkout/payment_icons.h"
#include "ui/checkout/payment_receipt_view.h"
#include "ui/checkout/split_payment_dialog.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// What the loading worker hands back. When error is set, methods is empty, so one callback can
// handle both outcomes.
struct Loaded {
    std::vector<PaymentMethod> methods;
    std::optional<QString> error;
};

void refusal(QWidget* dialog, const QString& message) { SnackBar::showColored(dialog, message, CheckoutLook::kRed); }

// "Error updating order: " and the error, in the language of the texts.
QString updateFailure(const QWidget* dialog, const QString& error)
{
    return AppLocalizations::in(dialog).errorUpdatingOrderDetails(error);
}

// The page shown while the methods load: a ring in the middle.
QWidget* loadingPage(QWidget* parent)
{
    using namespace LayoutBuilder;
    auto* page = new QWidget(parent);
    // The stretches above and below keep the ring in the middle whatever the height of the page.
    Column{Stretch{}, Aligned{new BusyRing(CheckoutLook::kBlue, 40, page), Qt::AlignCenter}, Stretch{}}.attachTo(page);
    return page;
}

// The order: its number, its customer with the phone, and the amount due.
QFrame* orderCard(QWidget* parent, const CheckoutSale& sale, const QString& amountDue)
{
    using namespace LayoutBuilder;
    const AppLocalizations& texts = AppLocalizations::in(parent);
    auto* card = CheckoutLook::card(parent, QStringLiteral("orderCard"));
    const auto text = [card](const QString& shown, int size, bool bold = false) {
        return CheckoutLook::text(card, shown, size, bold);
    };
    // The customer rows depend on what the sale holds. Without a customer the phone is empty too,
    // so only the order number, one divider and the amount due remain; a customer without a phone
    // adds a divider and the name. The phone row has a blank label, so the number stands under the
    // name.
    const bool customer = sale.customer.has_value();
    const QString phone = customer ? sale.customer->phone.value_or(QString()) : QString();
    Column{
        CheckoutLook::row(text(texts.orderDetailsNumberLabel(), 14), text(sale.orderName, 14, true)),
        customer ? Item(CheckoutLook::divider(card)) : Item(nullptr),
        customer
            ? Item(CheckoutLook::row(text(texts.orderDetailsCustomerLabel(), 14), text(sale.customer->name, 14, true)))
            : Item(nullptr),
        phone.isEmpty() ? Item(nullptr) : Item(CheckoutLook::row(text({}, 14), text(phone, 14))),
        CheckoutLook::divider(card),
        CheckoutLook::row(text(texts.paymentAmountDue(), 16, true), text(amountDue, 20, true)),
    }
        .margins(16, 12, 16, 12)
        .attachTo(card);
    return card;
}

}  // namespace

// state_ takes its scale from the member services_, as the parameter has already been moved from;
// services_ must therefore be declared before state_ in the class.
PaymentDialog::PaymentDialog(CheckoutSale sale, Services services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      state_(std::move(sale), services_.currency.scale()),
      pages_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("paymentDialog"));
    setModal(true);
    setWindowTitle(L::in(this).paymentDialogTitle());
    // The fallback size counts only when there is neither a parent nor a screen.
    QSize area(1280, 720);
    if (parent && parent->window()) {
        area = parent->window()->size();
    } else if (const QScreen* screen = this->screen()) {
        area = screen->availableSize();
    }
    // At most 800 by 700, and smaller in a small window. A parent of 1024 by 768 allows 921 by
    // 652, so the dialog becomes 800 by 652.
    resize(std::min(800, static_cast<int>(area.width() * 0.9)), std::min(700, static_cast<int>(area.height() * 0.85)));

    pages_->addWidget(buildPaymentView());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);

    // Both loads need the widgets of buildPaymentView: this one switches body_ and redraws the
    // tiles, the next one is started on printer_.
    loadPaymentMethods();
    loads_.push_back(
        printer_->load(services_.printer, services_.networkPrinters, [this] { Q_EMIT printerInfoLoaded(); }));
    amount_->setFocus();
}

PaymentDialog::~PaymentDialog()
{
    // The loads read through the services the dialog was given; they are
    // short, and none outlives the dialog.
    for (auto& load : loads_) load.waitForFinished();
}

// Makes the fixed frame around the scrolling body: header, summary, printer row and footer. The
// content is built on the way, so amount_, tiles_ and split_ exist by the time the first refresh
// runs at the end.
QWidget* PaymentDialog::buildPaymentView()
{
    using namespace LayoutBuilder;
    auto* view = new QWidget(this);
    auto* close = new QPushButton(view);
    auto* header = CheckoutLook::header(view, QStringLiteral("payment"),
                                        CheckoutLook::text(view, L::in(this).paymentDialogTitle()), nullptr, close);
    connect(close, &QPushButton::clicked, this, &PaymentDialog::reject);

    body_ = new QStackedWidget(view);
    // The order of adding fixes the page numbers loadPaymentMethods uses: 0 is the ring, 1 the
    // payment content.
    body_->addWidget(loadingPage(body_));
    body_->addWidget(CheckoutLook::scrolling(body_, buildPaymentContent(body_)));

    // The summary stands under the scrolling body: the amount due, the tendered amount and the
    // change are in sight whatever the window's height, before Enter completes the sale.
    auto* summary = CheckoutLook::card(view, QStringLiteral("paymentSummary"));
    // Both values start blank; refreshAmounts fills them. The amount due beside them is formatted
    // once, as nothing here changes the total of the sale.
    summaryPaid_ = CheckoutLook::text(summary, {}, 14);
    summaryPaid_->setObjectName(QStringLiteral("amountPaidValue"));
    summaryChange_ = CheckoutLook::text(summary, {}, 18, true);
    summaryChange_->setObjectName(QStringLiteral("changeValue"));
    Column{
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).paymentAmountDue(), 14),
                          CheckoutLook::text(summary, services_.currency.format(sale().total), 14)),
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).paymentAmountPaid(), 14), summaryPaid_),
        CheckoutLook::divider(summary),
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).orderDetailsChangeLabel(), 18, true), summaryChange_),
    }
        .spacing(4)
        .margins(16, 8, 16, 8)
        .attachTo(summary);

    // The printer and the footer.
    printer_ = new PaymentPrinterRow(view);

    cancel_ = new QPushButton(L::in(this).cancel(), view);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    CheckoutLook::secondary(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &PaymentDialog::reject);
    complete_ = new QPushButton(L::in(this).paymentComplete(), view);
    complete_->setObjectName(QStringLiteral("completeButton"));
    CheckoutLook::primary(complete_);
    connect(complete_, &QPushButton::clicked, this, &PaymentDialog::completePayment);

    // The body takes the spare height, and in the footer the complete button gets twice the
    // stretch of the cancel button.
    Column{
        header,
        Stretched{body_, 1},
        Row{summary}.margins(20, 8, 20, 4),
        printer_,
        Row{Stretched{cancel_, 1}, Stretched{complete_, 2}}.spacing(12).margins(20, 8, 20, 16),
    }
        .spacing(0)
        .noMargins()
        .attachTo(view);

    // Must wait until the summary labels, the amount field and the split card all exist, since
    // these two calls write to them.
    refreshAmounts();
    split_->redraw(payment().split());
    LeadingAlignment::apply(view);
    return view;
}

QWidget* PaymentDialog::buildPaymentContent(QWidget* parent)
{
    using namespace LayoutBuilder;
    auto* content = new QWidget(parent);
    QFrame* order = orderCard(content, sale(), services_.currency.format(sale().total));
    // The tiles report a choice by its index in the list of methods. Their second callback leaves
    // the dialog by way of reject, so the checks made there hold for it as well.
    tiles_ = new PaymentMethodTiles([this](int index) { selectMethod(index); }, [this] { reject(); }, content);

    // The amount, and beside it the split: both in sight without scrolling
    // at the till's smallest window.
    const QString symbol = services_.currency.symbol();
    // A currency without a symbol gets an empty, hidden prefix, so no stray space stands before
    // the field.
    auto* prefix = CheckoutLook::text(content, symbol.isEmpty() ? QString() : symbol + QLatin1Char(' '), 16, true);
    prefix->setVisible(!symbol.isEmpty());
    amount_ = new QLineEdit(content);
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setMinimumHeight(44);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont big = amount_->font();
    big.setPixelSize(18);
    amount_->setFont(big);
    // textEdited fires for typing only, not for setText, so a text set by code would not reach the
    // payment this way.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.payment().setAmountText(text);
        refreshAmounts();
    });
    calculator_ = new QPushButton(content);
    calculator_->setObjectName(QStringLiteral("calculatorButton"));
    calculator_->setAutoDefault(false);
    calculator_->setFlat(true);
    calculator_->setIcon(MaterialIcons::icon(QStringLiteral("calculate"), 22, CheckoutLook::kBlue));
    connect(calculator_, &QPushButton::clicked, this, &PaymentDialog::calculateChange);

    // split_ is assigned inside this expression, while the layout is being put together; before
    // this statement it must not be used.
    Column{
        order,
        CheckoutLook::text(content, L::in(this).paymentSelectMethod(), 16, true),
        tiles_,
        Row{
            Stretched{Column{
                          CheckoutLook::text(content, L::in(this).paymentEnterAmount(), 16, true),
                          CheckoutLook::text(content, L::in(this).paymentAmountPaid(), 13),
                          Row{prefix, Stretched{amount_, 1}, calculator_},
                          Stretch{},
                      }
                          .spacing(4),
                      1},
            Stretched{split_ = new PaymentSplitCard(
                          services_.currency, [this] { openSplitPaymentDialog(); }, content),
                      1, Qt::AlignTop},
        }
            .spacing(16),
        Stretch{},
    }
        .spacing(10)
        .margins(20, 16, 20, 16)
        .attachTo(content);
    return content;
}

void PaymentDialog::loadPaymentMethods()
{
    body_->setCurrentIndex(0);
    // The worker is given the two services rather than the dialog. The returned handle is kept in
    // loads_ so that the destructor can wait for the reading to end.
    loads_.push_back(AsyncRun::run(
        this,
        [store = &services_.store, settings = &services_.settings]() -> Loaded {
            // An exception is turned into a value here, so a failed read reaches the same callback
            // as a good one.
            try {
                const auto rows = store->readTable("payment_methods");
                const auto config = settings->getBranchPosConfigId();
                return Loaded{
                    CheckoutPayment::offeredMethods(rows, config ? std::optional<long long>(*config) : std::nullopt),
                    std::nullopt};
            } catch (const std::exception& e) {
                return Loaded{{}, PosError::messageOf(e)};
            }
        },
        [this](const Loaded& loaded) {
            // The content page is shown after a failure too; the ring would otherwise turn for
            // ever and hide the rest of the dialog.
            body_->setCurrentIndex(1);
            if (loaded.error) {
                state_.methodsFailed();
                Log::fail(QStringLiteral("Error loading payment methods: ") + *loaded.error);
                SnackBar::showMessage(this, L::in(this).paymentErrorLoadingMethods(*loaded.error));
            } else {
                state_.methodsLoaded(loaded.methods);
            }
            // Runs after state_ has taken the outcome, because the tiles and the amounts are drawn
            // from the payment it holds.
            tiles_->redraw(payment(), sale().customer.has_value());
            refreshAmounts();
            // The amount field was hidden behind the loading page when the dialog opened, so the
            // focus went elsewhere: the tendered amount takes it now, for the keys that follow.
            if (amount_->isEnabled()) amount_->setFocus();
            Q_EMIT methodsLoaded();
        }));
}

void PaymentDialog::setNoMethodsHelp(NoMethodsHelp help)
{
    // Whether the help is offered is asked at the moment of this call, from the stage state_ is in
    // then.
    tiles_->setHelp(help.text, std::move(help.open), state_.offersMethodsHelp());
}

void PaymentDialog::selectMethod(int index)
{
    // A negative index has to stop here: cast to size_t, -1 would become the largest possible
    // index.
    if (index < 0) return;
    state_.payment().selectMethod(static_cast<std::size_t>(index));
    tiles_->redraw(payment(), sale().customer.has_value());
    refreshAmounts();
}

// Hands over the text as it stands in the field, so the change is worked out even if no edit
// signal came before.
void PaymentDialog::calculateChange()
{
    state_.payment().setAmountText(amount_->text());
    refreshAmounts();
}

// The one place that brings the field and the summary in line with the payment. Call it after
// every change to the method, the amount or the split.
void PaymentDialog::refreshAmounts()
{
    const CheckoutPayment& tender = payment();
    amount_->setEnabled(tender.amountFieldEnabled());
    summaryPaid_->setText(services_.currency.format(tender.amountPaid()));
    summaryChange_->setText(services_.currency.format(tender.change()));
    // The sign is taken from changeUnits, not from the formatted text. Zero counts as enough and
    // is green; only a value below zero is red.
    CheckoutLook::setColor(summaryChange_, tender.changeUnits() < 0 ? CheckoutLook::kRed : CheckoutLook::kGreen);
}

void PaymentDialog::openSplitPaymentDialog()
{
    // One split dialog at a time, and only while state_ allows a split.
    if (splitDialog_ || !state_.maySplit()) return;
    splitDialog_ = new SplitPaymentDialog(sale().total, payment().methods(), sale().orderName,
                                          sale().customer.has_value(), services_.currency, this);
    splitDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(splitDialog_, &QDialog::finished, this, [this](int result) {
        // The pointer is copied before the member is cleared, so the next split can open while
        // this one is still read. Deletion on close is deferred, which keeps the dialog alive
        // through this handler.
        SplitPaymentDialog* dialog = splitDialog_;
        splitDialog_ = nullptr;
        // Cancelling, or accepting without lines, leaves an earlier split untouched.
        if (result != QDialog::Accepted || dialog->paymentLines().empty()) return;
        state_.payment().setSplit(dialog->paymentLines());
        split_->redraw(payment().split());
        refreshAmounts();
    });
    splitDialog_->open();
}

QString PaymentDialog::languageCode() const
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // Two codes are passed on: ar for an Arabic interface and en for any other language. The
    // result is what the sale's own languageCode makes of that.
    const bool arabic = texts->locale().language() == QLocale::Arabic;
    return sale().languageCode((arabic ? QStringLiteral("ar") : QStringLiteral("en")));
}

// Checks the payment, then stores the paid order in the background. Each refusal shows its message
// and ends with completionEnded(false); a save reports its outcome through the local done handler,
// which calls saved on success.
void PaymentDialog::completePayment()
{
    // A second Enter or click is dropped silently when state_ does not allow completing; no signal
    // is sent then.
    if (!state_.mayComplete()) return;
    using R = CheckoutPayment::Refusal;
    const PaymentDialogState::Check check = state_.beginCompletion();
    switch (check.refusal) {
        case R::none:
            break;
        case R::methodRequired:
            refusal(this, L::in(this).paymentMethodRequired());
            break;
        case R::customerRequired:
            refusal(this, L::in(this).customerAccountRequiresCustomer());
            break;
        case R::insufficientAmount:
            refusal(this, L::in(this).paymentInsufficientAmount());
            break;
        case R::noOrder:
            refusal(this, updateFailure(this, CheckoutPayment::messageOf(check.refusal)));
            break;
    }
    // Kept apart from the refusals above, since a payment can be in order while the order itself
    // has not been stored.
    if (check.notStored) refusal(this, updateFailure(this, QStringLiteral("The order has not been stored")));
    if (!check.passes()) {
        Q_EMIT completionEnded(false);
        return;
    }
    const long long id = state_.orderId();
    // Built once, with one time stamp: the same copy is written to the database and later handed
    // to state_.
    const PosOrder paid = state_.paidOrder(Clock::now());
    // Holds the service pointer, the id and a copy of the order, and nothing of the dialog. A
    // false result becomes an exception, so both kinds of failure arrive as an error text.
    auto work = [orders = &services_.orders, id, paid] {
        if (!orders->updateOrder(id, paid)) throw PosError(QStringLiteral("Failed to update order in database"));
    };
    // An empty error means success. The QPointer turns null when the dialog is destroyed, and the
    // handler then does nothing.
    auto done = [dialog = QPointer<PaymentDialog>(this), paid](const std::optional<QString>& error) {
        if (!dialog) return;
        if (error) {
            Log::fail(QStringLiteral("Error updating order: ") + *error);
            refusal(dialog, updateFailure(dialog, *error));
            // Takes state_ out of the saving stage before the signal goes out, so listeners see
            // the dialog as it is after the failure.
            dialog->state_.completionFailed();
            Q_EMIT dialog->completionEnded(false);
            return;
        }
        // Comes before saved, which reads the sale and the payment back from state_.
        dialog->state_.completed(paid);
        dialog->saved();
    };
    // When the caller supplies its own way of saving, it gets both functions and runs them;
    // otherwise the save runs here as an ordinary background task.
    if (services_.runSave) {
        services_.runSave(std::move(work), std::move(done));
        return;
    }
    // AsyncRun reports success and failure through separate callbacks; both are folded into the
    // one handler. Here done is the local handler and not QDialog::done.
    AsyncRun::run(
        this, work, [done] { done(std::nullopt); }, [done](const QString& error) { done(error); });
}

// Everything that follows a stored payment: printing is queued first, then completionEnded(true)
// is sent, and last the dialog shows the receipt or closes. Nothing in here can undo the payment.
void PaymentDialog::saved()
{
    Log::ok(QStringLiteral("Order ") + sale().orderName + QStringLiteral(" paid"));
    // The printing runs on after the dialog has closed: it holds copies of
    // what it prints and the shared services only.
    const SaleReceipt receipt = AfterSalePrinting::receiptOf(sale(), payment(), languageCode(), Clock::now());
    const std::vector<Json> items = sale().cartItems;
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [printer = &services_.printer, kitchen = &services_.kitchen, receipt, items] {
            AfterSalePrinting(*printer, *kitchen).print(receipt, items);
        },
        [this] { Q_EMIT afterSalePrintingFinished(); });

    // Starts as false, so a setting that cannot be read only costs the receipt page; the dialog
    // closes as accepted.
    bool showReceipt = false;
    try {
        showReceipt = services_.settings.getShowReceiptAfterPayment();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error reading show_receipt_after_payment: ") + PosError::messageOf(e));
    }
    Q_EMIT completionEnded(true);
    if (showReceipt) {
        showReceiptView();
    } else {
        done(QDialog::Accepted);
    }
}

// Moves state_ to the receipt stage and puts the receipt page on top of the payment page. The
// printer details are those known at this moment; a later printer load does not change what was
// passed in.
void PaymentDialog::showReceiptView()
{
    state_.showReceipt();
    receipt_ = new PaymentReceiptView(sale(), payment(), printer_->info().printer, printer_->info().hasPrinters,
                                      services_.currency, pages_);
    // From here on closing means accepted, because the order has already been paid.
    connect(receipt_, &PaymentReceiptView::closeRequested, this, [this] { done(QDialog::Accepted); });
    connect(receipt_, &PaymentReceiptView::printReceiptRequested, this, &PaymentDialog::showPrintPreview);
    connect(receipt_, &PaymentReceiptView::printKitchenRequested, this, &PaymentDialog::printKitchenReceiptsManual);
    pages_->addWidget(receipt_);
    pages_->setCurrentWidget(receipt_);
    LeadingAlignment::apply(receipt_);
    // Narrows the dialog to receipt width and never makes it taller: a height of 652 stays 652.
    // The maximum then holds for resizing by the user as well.
    resize(400, std::min(700, height()));
    setMaximumHeight(700);
    // The page is already shown when the settings are read, so a failure is only logged and the
    // receipt stays without its business details.
    try {
        const auto settings = services_.settings.getAllSettings();
        receipt_->setBusiness(
            settings.businessName.isEmpty() ? L::in(this).receiptDefaultBusinessName() : settings.businessName,
            settings.companyLogo);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error loading settings: ") + PosError::messageOf(e));
    }
}

// Prints the kitchen tickets again at the user's request, on the print queue's pool. The texts and
// items are copied first, so the worker does not touch the dialog.
void PaymentDialog::printKitchenReceiptsManual()
{
    SnackBar::showColored(this, L::in(this).kitchenReceiptsPrinting(), QColor(0xFF323232), 2000);
    const std::vector<Json> items = sale().cartItems;
    const QString reference = sale().orderName;
    const QString language = languageCode();
    struct Counted {
        int printed = 0;
        int failed = 0;
        std::optional<QString> error;
    };
    // An error wins over the counts. With no ticket printed the message is the orange one even if
    // some failed; the failures are then found only in the signal.
    const auto shown = [this](const Counted& counted) {
        if (counted.error) {
            SnackBar::showColored(this, L::in(this).kitchenReceiptsPrintError(*counted.error), CheckoutLook::kRed);
        } else if (counted.printed == 0) {
            SnackBar::showColored(this, L::in(this).kitchenReceiptsNonePrinted(), CheckoutLook::kOrange);
        } else {
            SnackBar::showColored(this, L::in(this).kitchenReceiptsPrinted(counted.printed, counted.failed),
                                  CheckoutLook::kGreen);
        }
        Q_EMIT kitchenPrintFinished(counted.printed, counted.failed);
    };
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [kitchen = &services_.kitchen, items, reference, language]() -> Counted {
            try {
                const KitchenTicketRun run = kitchen->printItemTickets(items, reference, language);
                // Skipped lines count as failed: 3 printed, 1 failed and 2 skipped are reported as
                // 3 and 3.
                return Counted{run.printed(), run.failed() + run.skippedLines, std::nullopt};
            } catch (const std::exception& e) {
                return Counted{0, 0, PosError::messageOf(e)};
            }
        },
        shown);
}

// Makes a PDF of the receipt and tries the system printer first; the print dialog is the way out
// when direct printing is off, not suitable or failed. Despite the name, no window opens when the
// direct print succeeds.
void PaymentDialog::showPrintPreview()
{
    SaleReceipt receipt = AfterSalePrinting::receiptOf(sale(), payment(), languageCode(), Clock::now());
    receipt.orderDate.reset();
    if (!receipt.paymentLabel) receipt.paymentLabel = QStringLiteral("Cash");
    // Replaces the business details with the stored settings, with default texts for an empty name
    // or footer. If the read fails, the receipt keeps what receiptOf put in.
    try {
        const auto settings = services_.settings.getAllSettings();
        receipt.businessName = settings.businessName.isEmpty() ? QStringLiteral("Vaxel POS") : settings.businessName;
        receipt.businessAddress = settings.businessAddress;
        receipt.businessPhone = settings.businessPhone;
        receipt.receiptFooter =
            settings.receiptFooter.isEmpty() ? QStringLiteral("Thank you for your business!") : settings.receiptFooter;
        receipt.companyLogo = settings.companyLogo;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error loading settings: ") + PosError::messageOf(e));
    }
    const QString symbol = services_.currency.symbol();
    receipt.currencySymbol = symbol.isEmpty() ? L::in(this).currencyEGP() : symbol;

    // An empty pdf means the receipt could not be built; direct is true only after the system
    // printer took the job.
    struct Printed {
        bool direct = false;
        QByteArray pdf;
    };
    const QString jobName = QStringLiteral("Receipt-") + sale().orderName;
    // Read here and copied into the worker, so printer_, a widget, is not used off the interface
    // thread.
    const bool enabled = printer_->info().enabled;
    const auto shown = [this, jobName](const Printed& printed) {
        // The dialog needs a finished document and a caller that supplied printDialog. The signal
        // follows in any case, with false when nothing was printed directly.
        if (!printed.direct && !printed.pdf.isEmpty() && services_.printDialog) {
            services_.printDialog(this, printed.pdf, jobName);
        }
        Q_EMIT receiptPrintFinished(printed.direct);
    };
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [printer = &services_.printer, receipt, jobName, enabled]() -> Printed {
            Printed out;
            try {
                out.pdf = printer->generatePdfReceipt(receipt, ReceiptPageFormat::roll(80, 2)).toPdf(jobName);
            } catch (const std::exception& e) {
                Log::fail(QStringLiteral("Error building the receipt: ") + PosError::messageOf(e));
                return out;
            }
            // These two exits return the finished document with direct still false, which sends it
            // to the print dialog. A network printer is not served by the system printing below.
            if (!enabled) return out;
            if (LocalPrinterService::usesNetworkPrinter(printer->getLocalPrinterSettings())) return out;
            const PrintResult result = printer->printOnSystemPrinter(out.pdf, jobName);
            if (result) {
                out.direct = true;
            } else {
                Log::warn(QStringLiteral("Direct print failed, falling back to dialog: ") + result.error);
            }
            return out;
        },
        shown);
}

// state_ decides what a key means at the current stage. Handled keys return at once, since QDialog
// would otherwise act on Enter and Escape itself.
void PaymentDialog::keyPressEvent(QKeyEvent* event)
{
    using Step = PaymentDialogState::KeyStep;
    switch (state_.stepFor(event->key())) {
        case Step::complete:
            completePayment();
            return;
        case Step::accept:
            done(QDialog::Accepted);
            return;
        case Step::cancel:
            reject();
            return;
        case Step::pass:
            break;
    }
    QDialog::keyPressEvent(event);
}

// Cancel, the close button, the tiles and the cancel key all arrive here, and so does closing the
// window, which QDialog routes through reject.
void PaymentDialog::reject()
{
    // A sale being saved, or saved already, is never given up: the till
    // must learn that it was paid.
    switch (state_.leave()) {
        case PaymentDialogState::Leave::stay:
            return;
        case PaymentDialogState::Leave::accept:
            done(QDialog::Accepted);
            return;
        case PaymentDialogState::Leave::reject:
            // Calls the base class by name; a plain reject() would enter this override again
            // without end.
            QDialog::reject();
            return;
    }
}
