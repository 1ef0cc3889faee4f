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

struct Loaded {
    std::vector<PaymentMethod> methods;
    std::optional<QString> error;
};

struct PrinterInfo {
    bool enabled = false;
    bool network = false;
    bool hasPrinters = false;
    std::optional<NetworkPrinter> printer;
    std::optional<QString> error;
};

// The page shown while the methods load: a ring in the middle.
QWidget* loadingPage(QWidget* parent)
{
    using namespace LayoutBuilder;
    auto* page = new QWidget(parent);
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

PaymentDialog::PaymentDialog(CheckoutSale sale, Services services, QWidget* parent)
    : QDialog(parent),
      sale_(std::move(sale)),
      services_(std::move(services)),
      payment_(sale_.total, sale_.customer.has_value(), services_.currency.scale()),
      pages_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("paymentDialog"));
    setModal(true);
    setWindowTitle(L::in(this).paymentDialogTitle());
    QSize area(1280, 720);
    if (parent && parent->window()) {
        area = parent->window()->size();
    } else if (const QScreen* screen = this->screen()) {
        area = screen->availableSize();
    }
    resize(std::min(800, static_cast<int>(area.width() * 0.9)), std::min(700, static_cast<int>(area.height() * 0.85)));

    pages_->addWidget(buildPaymentView());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);

    loadPaymentMethods();
    loadPrinterInfo();
    amount_->setFocus();
}

PaymentDialog::~PaymentDialog()
{
    // The loads read through the services the dialog was given; they are
    // short, and none outlives the dialog.
    for (auto& load : loads_) load.waitForFinished();
}

QWidget* PaymentDialog::buildPaymentView()
{
    using namespace LayoutBuilder;
    auto* view = new QWidget(this);
    auto* close = new QPushButton(view);
    auto* header = CheckoutLook::header(view, QStringLiteral("payment"),
                                        CheckoutLook::text(view, L::in(this).paymentDialogTitle()), nullptr, close);
    connect(close, &QPushButton::clicked, this, &PaymentDialog::reject);

    body_ = new QStackedWidget(view);
    body_->addWidget(loadingPage(body_));
    body_->addWidget(CheckoutLook::scrolling(body_, buildPaymentContent(body_)));

    // The summary stands under the scrolling body: the amount due, the tendered amount and the
    // change are in sight whatever the window's height, before Enter completes the sale.
    auto* summary = CheckoutLook::card(view, QStringLiteral("paymentSummary"));
    summaryPaid_ = CheckoutLook::text(summary, {}, 14);
    summaryPaid_->setObjectName(QStringLiteral("amountPaidValue"));
    summaryChange_ = CheckoutLook::text(summary, {}, 18, true);
    summaryChange_->setObjectName(QStringLiteral("changeValue"));
    Column{
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).paymentAmountDue(), 14),
                          CheckoutLook::text(summary, services_.currency.format(sale_.total), 14)),
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).paymentAmountPaid(), 14), summaryPaid_),
        CheckoutLook::divider(summary),
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).orderDetailsChangeLabel(), 18, true), summaryChange_),
    }
        .spacing(4)
        .margins(16, 8, 16, 8)
        .attachTo(summary);

    // The printer and the footer.
    printerRow_ = new QWidget(view);
    printerBar_ = CheckoutLook::text(printerRow_, {}, 13);
    printerBar_->setObjectName(QStringLiteral("printerBar"));
    Row{
        CheckoutLook::icon(printerRow_, QStringLiteral("print"), 18, CheckoutLook::kGrey),
        Stretched{printerBar_, 1},
        CheckoutLook::icon(printerRow_, QStringLiteral("check_circle"), 18, CheckoutLook::kGreen),
    }
        .margins(20, 4, 20, 4)
        .attachTo(printerRow_);
    printerRow_->hide();

    cancel_ = new QPushButton(L::in(this).cancel(), view);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    CheckoutLook::secondary(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &PaymentDialog::reject);
    complete_ = new QPushButton(L::in(this).paymentComplete(), view);
    complete_->setObjectName(QStringLiteral("completeButton"));
    CheckoutLook::primary(complete_);
    connect(complete_, &QPushButton::clicked, this, &PaymentDialog::completePayment);

    Column{
        header,
        Stretched{body_, 1},
        Row{summary}.margins(20, 8, 20, 4),
        printerRow_,
        Row{Stretched{cancel_, 1}, Stretched{complete_, 2}}.spacing(12).margins(20, 8, 20, 16),
    }
        .spacing(0)
        .noMargins()
        .attachTo(view);

    refreshAmounts();
    refreshSplit();
    LeadingAlignment::apply(view);
    return view;
}

QWidget* PaymentDialog::buildPaymentContent(QWidget* parent)
{
    using namespace LayoutBuilder;
    auto* content = new QWidget(parent);
    QFrame* order = orderCard(content, sale_, services_.currency.format(sale_.total));

    // The methods.
    tileGrid_ = new QGridLayout;
    tileGrid_->setSpacing(12);
    noMethods_ = CheckoutLook::text(content, L::in(this).noActivePaymentMethods(), 14);
    noMethods_->setObjectName(QStringLiteral("noPaymentMethods"));
    noMethods_->setAlignment(Qt::AlignCenter);
    noMethods_->setWordWrap(true);
    noMethods_->setMinimumHeight(60);
    noMethods_->setStyleSheet(QStringLiteral("border: 1px dashed #B0BEC5; border-radius: 8px; color: #757575;"));
    noMethods_->hide();
    openMethods_ = new QPushButton(L::in(this).openPaymentMethods(), content);
    openMethods_->setObjectName(QStringLiteral("openPaymentMethodsButton"));
    openMethods_->setAutoDefault(false);
    openMethods_->hide();
    connect(openMethods_, &QPushButton::clicked, this, [this] {
        const std::function<void()> open = noMethodsHelp_.open;
        reject();
        if (open) open();
    });

    // The amount, and beside it the split: both in sight without scrolling
    // at the till's smallest window.
    const QString symbol = services_.currency.symbol();
    amountPrefix_ = CheckoutLook::text(content, symbol.isEmpty() ? QString() : symbol + QLatin1Char(' '), 16, true);
    amountPrefix_->setVisible(!symbol.isEmpty());
    amount_ = new QLineEdit(content);
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setMinimumHeight(44);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont big = amount_->font();
    big.setPixelSize(18);
    amount_->setFont(big);
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        payment_.setAmountText(text);
        refreshAmounts();
    });
    calculator_ = new QPushButton(content);
    calculator_->setObjectName(QStringLiteral("calculatorButton"));
    calculator_->setAutoDefault(false);
    calculator_->setFlat(true);
    calculator_->setIcon(MaterialIcons::icon(QStringLiteral("calculate"), 22, CheckoutLook::kBlue));
    connect(calculator_, &QPushButton::clicked, this, &PaymentDialog::calculateChange);

    Column{
        order,
        CheckoutLook::text(content, L::in(this).paymentSelectMethod(), 16, true),
        tileGrid_,
        noMethods_,
        Aligned{openMethods_, Qt::AlignHCenter},
        Row{
            Stretched{Column{
                          CheckoutLook::text(content, L::in(this).paymentEnterAmount(), 16, true),
                          CheckoutLook::text(content, L::in(this).paymentAmountPaid(), 13),
                          Row{amountPrefix_, Stretched{amount_, 1}, calculator_},
                          Stretch{},
                      }
                          .spacing(4),
                      1},
            Stretched{buildSplitCard(content), 1, Qt::AlignTop},
        }
            .spacing(16),
        Stretch{},
    }
        .spacing(10)
        .margins(20, 16, 20, 16)
        .attachTo(content);
    return content;
}

QFrame* PaymentDialog::buildSplitCard(QWidget* parent)
{
    using namespace LayoutBuilder;
    auto* card = CheckoutLook::card(parent, QStringLiteral("splitCard"));
    auto* icon = CheckoutLook::icon(card, QStringLiteral("call_split"), 22, CheckoutLook::kBlue);
    auto* title = CheckoutLook::text(card, L::in(this).paymentSplit(), 15, true);
    split_ = new QPushButton(card);
    split_->setObjectName(QStringLiteral("splitButton"));
    CheckoutLook::secondary(split_);
    connect(split_, &QPushButton::clicked, this, &PaymentDialog::openSplitPaymentDialog);
    splitHint_ = CheckoutLook::text(card, L::in(this).paymentSplitHint(), 13);
    splitHint_->setObjectName(QStringLiteral("splitHint"));
    CheckoutLook::setColor(splitHint_, CheckoutLook::kGrey);
    splitHint_->setWordWrap(true);
    splitLines_ = new QVBoxLayout;
    Column{Row{icon, Stretched{title, 1}, split_}, splitHint_, splitLines_}.margins(16, 12, 16, 12).attachTo(card);
    return card;
}

void PaymentDialog::loadPaymentMethods()
{
    isLoading_ = true;
    body_->setCurrentIndex(0);
    loads_.push_back(AsyncRun::run(
        this,
        [store = &services_.store, settings = &services_.settings]() -> Loaded {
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
            isLoading_ = false;
            body_->setCurrentIndex(1);
            if (loaded.error) {
                Log::fail(QStringLiteral("Error loading payment methods: ") + *loaded.error);
                SnackBar::showMessage(this, L::in(this).paymentErrorLoadingMethods(*loaded.error));
            } else {
                payment_.setMethods(loaded.methods);
            }
            rebuildTiles();
            refreshAmounts();
            // The amount field was hidden behind the loading page when the dialog opened, so the
            // focus went elsewhere: the tendered amount takes it now, for the keys that follow.
            if (amount_->isEnabled()) amount_->setFocus();
            Q_EMIT methodsLoaded();
        }));
}

void PaymentDialog::loadPrinterInfo()
{
    loads_.push_back(AsyncRun::run(
        this,
        [printer = &services_.printer, network = &services_.networkPrinters]() -> PrinterInfo {
            PrinterInfo info;
            try {
                const Json settings = printer->getLocalPrinterSettings();
                const auto on = [&settings](const char* key) {
                    const auto it = settings.find(key);
                    return it != settings.end() && it->is_boolean() && it->get<bool>();
                };
                info.enabled = on("enabled");
                info.network = on("use_network_printer");
                info.hasPrinters = !network->getAllPrinters().empty();
                const auto id = settings.find("network_printer_id");
                if (info.network && id != settings.end() && id->is_number_integer()) {
                    info.printer = network->getPrinterById(id->get<int>());
                }
            } catch (const std::exception& e) {
                info.error = PosError::messageOf(e);
            }
            return info;
        },
        [this](const PrinterInfo& info) {
            printerEnabled_ = info.enabled;
            useNetworkPrinter_ = info.network;
            hasNetworkPrinters_ = info.hasPrinters;
            selectedNetworkPrinter_ = info.printer;
            if (info.error) Log::fail(QStringLiteral("Error loading printer info: ") + *info.error);
            printerInfoLoaded_ = true;
            refreshPrinterBar();
            Q_EMIT printerInfoLoaded();
        }));
}

void PaymentDialog::refreshPrinterBar()
{
    printerRow_->setVisible(printerEnabled_);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    if (useNetworkPrinter_ && selectedNetworkPrinter_) {
        const QString& name = selectedNetworkPrinter_->name;
        const QString& address = selectedNetworkPrinter_->ipAddress;
        printerBar_->setText(texts->paymentReceiptPrinterNetwork(name, address));
    } else {
        printerBar_->setText(L::in(this).paymentReceiptPrinterSystem());
    }
}

void PaymentDialog::setNoMethodsHelp(NoMethodsHelp help)
{
    noMethodsHelp_ = std::move(help);
    if (!noMethodsHelp_.text.isEmpty()) noMethods_->setText(noMethodsHelp_.text);
    openMethods_->setVisible(payment_.methods().empty() && !isLoading_ && noMethodsHelp_.open);
}

void PaymentDialog::rebuildTiles()
{
    for (QPushButton* tile : tiles_) tile->deleteLater();
    tiles_.clear();
    const auto& methods = payment_.methods();
    noMethods_->setVisible(methods.empty());
    openMethods_->setVisible(methods.empty() && noMethodsHelp_.open);
    constexpr int kColumns = 3;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const PaymentMethod& method = methods[i];
        const bool selected = payment_.selectedMethod() && payment_.selectedMethod()->id == method.id;
        auto* tile = new QPushButton(tileGrid_->parentWidget());
        tile->setObjectName(QStringLiteral("methodTile"));
        tile->setAutoDefault(false);
        tile->setCheckable(true);
        tile->setChecked(selected);
        tile->setMinimumSize(150, method.requiresCustomer ? 96 : 80);
        // A tint of the accent over the card, so that the name reads in either theme.
        tile->setStyleSheet(
            QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 8px; background: %3; }")
                .arg(selected ? 3 : 1)
                .arg(selected ? CheckoutLook::kBlue.name() : QStringLiteral("#B0BEC5"),
                     selected ? QStringLiteral("rgba(25, 118, 210, 0.18)") : QStringLiteral("palette(base)")));
        auto* inside = new QVBoxLayout(tile);
        inside->setContentsMargins(10, 8, 10, 8);
        inside->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->addStretch(1);
        top->addWidget(CheckoutLook::icon(tile, paymentIconName(method.type), 28,
                                          selected ? CheckoutLook::kBlue : CheckoutLook::kGrey));
        top->addStretch(1);
        if (selected) top->addWidget(CheckoutLook::icon(tile, QStringLiteral("check_circle"), 18, CheckoutLook::kBlue));
        inside->addLayout(top);
        auto* name = CheckoutLook::text(tile, method.name, 14, selected);
        name->setObjectName(QStringLiteral("methodName"));
        name->setAlignment(Qt::AlignCenter);
        inside->addWidget(name);
        if (method.requiresCustomer) {
            const bool has = sale_.customer.has_value();
            auto* status = new QHBoxLayout;
            status->addStretch(1);
            const QColor color = has ? CheckoutLook::kGreen : CheckoutLook::kOrange;
            status->addWidget(
                CheckoutLook::icon(tile, has ? QStringLiteral("check_circle") : QStringLiteral("warning"), 14, color));
            auto* note =
                CheckoutLook::text(tile, has ? L::in(this).customerRequired() : L::in(this).customerNotSelected(), 11);
            note->setObjectName(QStringLiteral("customerNote"));
            CheckoutLook::setColor(note, color);
            status->addWidget(note);
            status->addStretch(1);
            inside->addLayout(status);
        }
        for (QLabel* label : tile->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(tile, &QPushButton::clicked, this, [this, i] { selectMethod(static_cast<int>(i)); });
        tileGrid_->addWidget(tile, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
        tile->show();
        tiles_.push_back(tile);
    }
    LeadingAlignment::apply(tileGrid_->parentWidget());
}

void PaymentDialog::selectMethod(int index)
{
    if (index < 0) return;
    payment_.selectMethod(static_cast<std::size_t>(index));
    rebuildTiles();
    refreshAmounts();
}

void PaymentDialog::calculateChange()
{
    payment_.setAmountText(amount_->text());
    refreshAmounts();
}

void PaymentDialog::refreshAmounts()
{
    amount_->setEnabled(payment_.amountFieldEnabled());
    summaryPaid_->setText(services_.currency.format(payment_.amountPaid()));
    summaryChange_->setText(services_.currency.format(payment_.change()));
    CheckoutLook::setColor(summaryChange_, payment_.change() < 0 ? CheckoutLook::kRed : CheckoutLook::kGreen);
}

void PaymentDialog::refreshSplit()
{
    const auto& lines = payment_.split();
    if (lines.empty()) {
        split_->setText(L::in(this).paymentSplit());
        split_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, CheckoutLook::kBlue));
    } else {
        const AppLocalizations* texts = &AppLocalizations::in(this);
        const auto count = static_cast<qint64>(lines.size());
        split_->setText(texts->paymentEditSplit(count));
        split_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 18, CheckoutLook::kBlue));
    }
    splitHint_->setVisible(lines.empty());
    while (QLayoutItem* item = splitLines_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (lines.empty()) return;
    QWidget* card = split_->parentWidget();
    auto* divider = CheckoutLook::divider(card);
    splitLines_->addWidget(divider);
    divider->show();
    for (const auto& line : lines) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("splitLine"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        rowLayout->addWidget(CheckoutLook::icon(row, QStringLiteral("check_circle"), 18, CheckoutLook::kGreen));
        rowLayout->addWidget(CheckoutLook::text(row, line.paymentMethodName, 14), 1);
        rowLayout->addWidget(CheckoutLook::text(row, services_.currency.format(line.amount), 14, true));
        splitLines_->addWidget(row);
        row->show();
    }
    LeadingAlignment::apply(card);
}

void PaymentDialog::openSplitPaymentDialog()
{
    if (splitDialog_ || showReceipt_) return;
    splitDialog_ = new SplitPaymentDialog(sale_.total, payment_.methods(), sale_.orderName, sale_.customer.has_value(),
                                          services_.currency, this);
    splitDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(splitDialog_, &QDialog::finished, this, [this](int result) {
        SplitPaymentDialog* dialog = splitDialog_;
        splitDialog_ = nullptr;
        if (result != QDialog::Accepted || dialog->paymentLines().empty()) return;
        payment_.setSplit(dialog->paymentLines());
        refreshSplit();
        refreshAmounts();
    });
    splitDialog_->open();
}

QString PaymentDialog::languageCode() const
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool arabic = texts->locale().language() == QLocale::Arabic;
    return sale_.languageCode((arabic ? QStringLiteral("ar") : QStringLiteral("en")));
}

void PaymentDialog::refusal(const QString& message) { SnackBar::showColored(this, message, CheckoutLook::kRed); }

QString PaymentDialog::updateFailure(const QString& error) const
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    return texts->errorUpdatingOrderDetails(error);
}

void PaymentDialog::completePayment()
{
    if (isProcessing_ || showReceipt_) return;
    isProcessing_ = true;
    using R = CheckoutPayment::Refusal;
    const R refused = payment_.check(sale_.currentOrder.has_value());
    switch (refused) {
        case R::none:
            break;
        case R::methodRequired:
            refusal(L::in(this).paymentMethodRequired());
            break;
        case R::customerRequired:
            refusal(L::in(this).customerAccountRequiresCustomer());
            break;
        case R::insufficientAmount:
            refusal(L::in(this).paymentInsufficientAmount());
            break;
        case R::noOrder:
            refusal(updateFailure(CheckoutPayment::messageOf(refused)));
            break;
    }
    if (refused != R::none || !sale_.currentOrder) {
        isProcessing_ = false;
        Q_EMIT completionEnded(false);
        return;
    }
    if (!sale_.currentOrder->id) {
        refusal(updateFailure(QStringLiteral("The order has not been stored")));
        isProcessing_ = false;
        Q_EMIT completionEnded(false);
        return;
    }
    const long long id = *sale_.currentOrder->id;
    const PosOrder paid = payment_.paidOrder(*sale_.currentOrder, Clock::now());
    auto work = [orders = &services_.orders, id, paid] {
        if (!orders->updateOrder(id, paid)) throw PosError(QStringLiteral("Failed to update order in database"));
    };
    auto done = [dialog = QPointer<PaymentDialog>(this), paid](const std::optional<QString>& error) {
        if (!dialog) return;
        if (error) {
            Log::fail(QStringLiteral("Error updating order: ") + *error);
            dialog->refusal(dialog->updateFailure(*error));
            dialog->isProcessing_ = false;
            Q_EMIT dialog->completionEnded(false);
            return;
        }
        dialog->sale_.currentOrder = paid;
        dialog->saved();
    };
    if (services_.runSave) {
        services_.runSave(std::move(work), std::move(done));
        return;
    }
    AsyncRun::run(
        this, work, [done] { done(std::nullopt); }, [done](const QString& error) { done(error); });
}

void PaymentDialog::saved()
{
    Log::ok(QStringLiteral("Order ") + sale_.orderName + QStringLiteral(" paid"));
    // The printing runs on after the dialog has closed: it holds copies of
    // what it prints and the shared services only.
    const SaleReceipt receipt = AfterSalePrinting::receiptOf(sale_, payment_, languageCode(), Clock::now());
    const std::vector<Json> items = sale_.cartItems;
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [printer = &services_.printer, kitchen = &services_.kitchen, receipt, items] {
            AfterSalePrinting(*printer, *kitchen).print(receipt, items);
        },
        [this] { Q_EMIT afterSalePrintingFinished(); });

    bool showReceipt = false;
    try {
        showReceipt = services_.settings.getShowReceiptAfterPayment();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error reading show_receipt_after_payment: ") + PosError::messageOf(e));
    }
    isProcessing_ = false;
    Q_EMIT completionEnded(true);
    if (showReceipt) {
        showReceiptView();
    } else {
        done(QDialog::Accepted);
    }
}

void PaymentDialog::showReceiptView()
{
    showReceipt_ = true;
    receipt_ = new PaymentReceiptView(sale_, payment_, selectedNetworkPrinter_, hasNetworkPrinters_, services_.currency,
                                      pages_);
    connect(receipt_, &PaymentReceiptView::closeRequested, this, [this] { done(QDialog::Accepted); });
    connect(receipt_, &PaymentReceiptView::printReceiptRequested, this, &PaymentDialog::showPrintPreview);
    connect(receipt_, &PaymentReceiptView::printKitchenRequested, this, &PaymentDialog::printKitchenReceiptsManual);
    pages_->addWidget(receipt_);
    pages_->setCurrentWidget(receipt_);
    LeadingAlignment::apply(receipt_);
    resize(400, std::min(700, height()));
    setMaximumHeight(700);
    try {
        const auto settings = services_.settings.getAllSettings();
        receipt_->setBusiness(
            settings.businessName.isEmpty() ? L::in(this).receiptDefaultBusinessName() : settings.businessName,
            settings.companyLogo);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error loading settings: ") + PosError::messageOf(e));
    }
}

void PaymentDialog::printKitchenReceiptsManual()
{
    SnackBar::showColored(this, L::in(this).kitchenReceiptsPrinting(), QColor(0xFF323232), 2000);
    const std::vector<Json> items = sale_.cartItems;
    const QString reference = sale_.orderName;
    const QString language = languageCode();
    struct Counted {
        int printed = 0;
        int failed = 0;
        std::optional<QString> error;
    };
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
                return Counted{run.printed(), run.failed() + run.skippedLines, std::nullopt};
            } catch (const std::exception& e) {
                return Counted{0, 0, PosError::messageOf(e)};
            }
        },
        shown);
}

void PaymentDialog::showPrintPreview()
{
    SaleReceipt receipt = AfterSalePrinting::receiptOf(sale_, payment_, languageCode(), Clock::now());
    receipt.orderDate.reset();
    if (!receipt.paymentLabel) receipt.paymentLabel = QStringLiteral("Cash");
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

    struct Printed {
        bool direct = false;
        QByteArray pdf;
    };
    const QString jobName = QStringLiteral("Receipt-") + sale_.orderName;
    const bool enabled = printerEnabled_;
    const auto shown = [this, jobName](const Printed& printed) {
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

void PaymentDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (showReceipt_) {
        if (enter) {
            done(QDialog::Accepted);
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    }
    if (enter || key == Qt::Key_F2) {
        completePayment();
        return;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PaymentDialog::reject()
{
    // A sale being saved, or saved already, is never given up: the till
    // must learn that it was paid.
    if (isProcessing_) return;
    if (showReceipt_) {
        done(QDialog::Accepted);
        return;
    }
    QDialog::reject();
}
