/*
 * Shows a completed sale as an on-screen receipt. The constructor reads the sale and the payment
 * and builds everything at once: a header, a scrolling body, a printer line when there is a
 * printer, and the buttons. The body is one column, filled from top to bottom by helpers that
 * append to it, so the order of the calls is the order on the receipt. Afterwards setBusiness can
 * replace the default business name. The buttons only emit signals; printing and closing are left
 * to the receiver.
 */
#include "ui/checkout/payment_receipt_view.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/receipt_numbers.h"
#include "core/settings/currency_format.h"
#include "ui/checkout/checkout_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Falls back when the key is missing or its value is not a JSON number; a quantity stored as the
// text "3" is not parsed and gives the fallback.
double numberOr(const Json& item, const char* key, double fallback)
{
    const auto it = item.find(key);
    return it != item.end() && it->is_number() ? it->get<double>() : fallback;
}

// The same rule for text: a number or null under the key gives the fallback. The bytes are read as
// UTF-8.
QString textOf(const Json& item, const char* key, const QString& fallback)
{
    const auto it = item.find(key);
    return it != item.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

}  // namespace

// A percentage is rounded to whole numbers, so 12.6 reads "13% OFF". Any type other than exactly
// "percent" is taken as an amount of money and shown with a minus and the currency text.
QString PaymentReceiptView::discountNote(double discount, const QString& type, const QString& currencyText)
{
    if (type == QLatin1String("percent")) return QString::number(discount, 'f', 0) + QStringLiteral("% OFF");
    return QStringLiteral("-") + currencyText + QLatin1Char(' ') + CurrencyFormat::amountText(discount);
}

PaymentReceiptView::PaymentReceiptView(const CheckoutSale& sale, const CheckoutPayment& payment,
                                       const std::optional<NetworkPrinter>& printer, bool hasNetworkPrinters,
                                       const CurrencyFormat& currency, QWidget* parent)
    : QWidget(parent),
      currency_(currency),
      business_(CheckoutLook::text(this, L::in(this).receiptDefaultBusinessName(), 22, true)),
      printReceipt_(new QPushButton(L::in(this).paymentPrintReceipt(), this)),
      printKitchen_(new QPushButton(L::in(this).paymentPrintKitchen(), this)),
      newOrder_(new QPushButton(L::in(this).paymentNewOrder(), this)),
      close_(new QPushButton(this))
{
    using namespace LayoutBuilder;
    setObjectName(QStringLiteral("paymentReceiptView"));
    auto* header = CheckoutLook::header(this, QStringLiteral("receipt_long"),
                                        CheckoutLook::text(this, L::in(this).receiptTitle()), nullptr, close_);
    connect(close_, &QPushButton::clicked, this, &PaymentReceiptView::closeRequested);
    // Called from the body of the constructor because it uses business_ and currency_, which the
    // initialisers above have set by now.
    auto* scroll = CheckoutLook::scrolling(this, buildBody(sale, payment));

    // Stays null without a printer; the layout below reads it only under the same condition.
    QLabel* printerName = nullptr;
    if (printer) {
        printerName = CheckoutLook::text(this, L::in(this).receiptPrinterLine(printer->name, printer->ipAddress), 13);
        printerName->setObjectName(QStringLiteral("receiptPrinterBar"));
    }
    printReceipt_->setObjectName(QStringLiteral("printReceiptButton"));
    printKitchen_->setObjectName(QStringLiteral("printKitchenButton"));
    newOrder_->setObjectName(QStringLiteral("newOrderButton"));
    printReceipt_->setIcon(MaterialIcons::icon(QStringLiteral("print"), 18, CheckoutLook::kBlue));
    printKitchen_->setIcon(MaterialIcons::icon(QStringLiteral("restaurant"), 18, CheckoutLook::kBlue));
    CheckoutLook::secondary(printReceipt_);
    CheckoutLook::secondary(printKitchen_);
    CheckoutLook::primary(newOrder_);
    // Depends on whether network printers exist, not on the receipt printer: a till that prints
    // receipts on the system's printer can still offer kitchen tickets.
    printKitchen_->setVisible(hasNetworkPrinters);
    connect(printReceipt_, &QPushButton::clicked, this, &PaymentReceiptView::printReceiptRequested);
    connect(printKitchen_, &QPushButton::clicked, this, &PaymentReceiptView::printKitchenRequested);
    // Emits the same signal as the header's close button, so the receiver cannot tell the two
    // apart.
    connect(newOrder_, &QPushButton::clicked, this, &PaymentReceiptView::closeRequested);

    // Both arms of the conditional are wrapped in Item because they need one common type. Only the
    // chosen arm is evaluated, so printerName is not used while it is null.
    Column{
        header,
        Stretched{scroll, 1},
        printer ? Item(Row{CheckoutLook::icon(this, QStringLiteral("print"), 18, CheckoutLook::kGrey),
                           Stretched{printerName, 1}}
                           .margins(20, 6, 20, 6))
                : Item(nullptr),
        Column{Row{Stretched{printReceipt_, 1}, Stretched{printKitchen_, 1}}.spacing(12), newOrder_}.margins(20, 8, 20,
                                                                                                             16),
    }
        .spacing(0)
        .noMargins()
        .attachTo(this);
}

QWidget* PaymentReceiptView::buildBody(const CheckoutSale& sale, const CheckoutPayment& payment)
{
    auto* body = new QWidget(this);
    // The column is created with body as its parent, which the helpers rely on: they get the
    // parent for their labels from column->parentWidget().
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    const AppLocalizations& texts = L::in(this);

    business_->setObjectName(QStringLiteral("businessBlock"));
    business_->setAlignment(Qt::AlignCenter);
    // business_ was created under the view; adding it to this layout makes it a child of body, so
    // it scrolls with the receipt.
    column->addWidget(business_);
    auto* thanks = CheckoutLook::text(body, texts.receiptThankYou(), 15);
    thanks->setAlignment(Qt::AlignCenter);
    column->addWidget(thanks);
    column->addWidget(CheckoutLook::divider(body));

    // One reading serves both rows, so date and time cannot fall on different sides of midnight.
    // It is the moment the view is built, not a time taken from the sale.
    const QDateTime now = Clock::now();
    addReceiptRow(column, texts.orderDetailsNumberLabel(), sale.orderName);
    addReceiptRow(column, texts.date(), now.toString(QStringLiteral("dd/MM/yyyy")));
    addReceiptRow(column, texts.receiptTime(), now.toString(QStringLiteral("HH:mm:ss")));
    if (sale.userName) addReceiptRow(column, texts.receiptCashier(), *sale.userName);
    // addCustomer dereferences sale.customer without a check of its own, so this test must stay.
    if (sale.customer) addCustomer(column, sale);

    column->addWidget(CheckoutLook::divider(body));
    column->addWidget(CheckoutLook::text(body, texts.receiptItems(), 15, true));
    for (const Json& item : sale.cartItems) column->addWidget(itemRow(item, body));

    // The sale's total already includes the delivery fee, so the subtotal is derived by taking it
    // off. Subtracting as Money at the currency's scale avoids the tiny remainders of doubles:
    // with two decimals, 120.30 less 20.10 gives 100.20. Without a fee the subtotal equals the
    // total, and both rows still appear.
    column->addWidget(CheckoutLook::divider(body));
    const Money subtotal =
        Money::fromReal(sale.total, currency_.scale()) - Money::fromReal(sale.deliveryFee, currency_.scale());
    addReceiptRow(column, texts.subtotal(), currency_.format(subtotal.toReal()));
    if (sale.deliveryFee > 0) {
        addReceiptRow(column, QStringLiteral("🚚 ") + texts.deliveryFee(), currency_.format(sale.deliveryFee));
    }
    addReceiptRow(column, texts.total(), currency_.format(sale.total), 18, true)
        ->setObjectName(QStringLiteral("receiptTotal"));
    addTender(column, payment);

    column->addWidget(CheckoutLook::divider(body));
    auto* visit = CheckoutLook::text(body, texts.receiptPleaseVisitAgain(), 14);
    QFont italic = visit->font();
    italic.setItalic(true);
    visit->setFont(italic);
    visit->setAlignment(Qt::AlignCenter);
    column->addWidget(visit);
    column->addStretch(1);
    return body;
}

// Appends a label and its value in the same size and weight, and returns the value's label so that
// the caller can give it an object name. The column must already belong to a widget.
QLabel* PaymentReceiptView::addReceiptRow(QVBoxLayout* column, const QString& label, const QString& value, int size,
                                          bool bold)
{
    QWidget* body = column->parentWidget();
    auto* valueLabel = CheckoutLook::text(body, value, size, bold);
    column->addLayout(CheckoutLook::row(CheckoutLook::text(body, label, size, bold), valueLabel));
    return valueLabel;
}

void PaymentReceiptView::addCustomer(QVBoxLayout* column, const CheckoutSale& sale)
{
    QWidget* body = column->parentWidget();
    const Partner& customer = *sale.customer;
    column->addSpacing(6);
    column->addWidget(CheckoutLook::text(body, L::in(this).orderDetailsCustomerLabel(), 14, true));
    column->addWidget(CheckoutLook::text(body, customer.name, 14));
    // value_or folds a missing phone into an empty one, so neither leaves a blank line.
    if (!customer.phone.value_or(QString()).isEmpty()) column->addWidget(CheckoutLook::text(body, *customer.phone, 14));
    // The customer's own address and city stand in only when the sale has no delivery address;
    // with one, the early return is skipped and just that address is shown, under its label.
    if (!sale.deliveryAddress) {
        for (const auto& line : {customer.address, customer.city}) {
            if (!line.value_or(QString()).isEmpty()) column->addWidget(CheckoutLook::text(body, *line, 14));
        }
        return;
    }
    column->addWidget(CheckoutLook::text(body, sale.deliveryAddress->label + QStringLiteral(":"), 14, true));
    auto* full = CheckoutLook::text(body, sale.deliveryAddress->fullAddress(), 14);
    full->setWordWrap(true);
    column->addWidget(full);
}

void PaymentReceiptView::addTender(QVBoxLayout* column, const CheckoutPayment& payment)
{
    QWidget* body = column->parentWidget();
    const QString methodLabel = L::in(this).paymentMethod();
    // A single payment takes one row, whose value is empty if no method is selected. A split lists
    // each line with its own amount instead. The amount paid follows in both cases.
    if (!payment.isSplit()) {
        addReceiptRow(column, methodLabel, payment.selectedMethod() ? payment.selectedMethod()->name : QString());
    } else {
        column->addWidget(CheckoutLook::text(body, methodLabel, 14));
        for (const auto& line : payment.split()) {
            column->addLayout(LayoutBuilder::Row{
                CheckoutLook::icon(body, QStringLiteral("check_circle"), 16, CheckoutLook::kGreen),
                LayoutBuilder::Stretched{CheckoutLook::text(body, line.paymentMethodName, 14), 1},
                CheckoutLook::text(body, currency_.format(line.amount), 14),
            }
                                  .margins(16, 0, 0, 0)
                                  .make());
        }
    }
    addReceiptRow(column, L::in(this).paymentAmountPaid(), currency_.format(payment.amountPaid()));
    // With no change due the row is left out altogether, so the receiptChange label does not exist
    // then.
    if (payment.changeUnits() > 0) {
        addReceiptRow(column, L::in(this).orderDetailsChangeLabel(), currency_.format(payment.change()))
            ->setObjectName(QStringLiteral("receiptChange"));
    }
}

void PaymentReceiptView::setBusiness(const QString& name, const std::optional<QString>& logoPath)
{
    // The logo takes the place of the name, not a spot beside it. A missing path, a path that is
    // not a file and an image that cannot be read all end in the name instead.
    if (logoPath && !logoPath->isEmpty() && QFileInfo(*logoPath).isFile()) {
        const QPixmap logo(*logoPath);
        if (!logo.isNull()) {
            // Scaling to a height keeps the proportions: a logo of 400 by 200 becomes 160 by 80,
            // and a smaller one is enlarged.
            business_->setPixmap(logo.scaledToHeight(80, Qt::SmoothTransformation));
            return;
        }
    }
    business_->setText(name);
}

// Draws the stored figures and calculates none: an item without a subtotal shows zero, even if it
// has a price and a quantity. A missing quantity counts as 1 and a missing discount type as
// percent. For a quantity of 2 at 50 with a discount of 10 percent and a stored subtotal of 90,
// the row shows the note "10% OFF", the 50 struck through and 90 in bold.
QWidget* PaymentReceiptView::itemRow(const Json& item, QWidget* parent)
{
    const QString name = textOf(item, "name", QString());
    const double quantity = numberOr(item, "quantity", 1);
    const double price = numberOr(item, "price", 0);
    const double discount = numberOr(item, "discount", 0);
    const double subtotal = numberOr(item, "subtotal", 0);
    const QString type = textOf(item, "discount_type", QStringLiteral("percent"));

    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("receiptItem"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(CheckoutLook::text(row, name, 14));
    if (discount > 0) {
        auto* note = CheckoutLook::text(row, discountNote(discount, type, L::in(this).currencyEGP()), 11);
        note->setObjectName(QStringLiteral("discountNote"));
        CheckoutLook::setColor(note, CheckoutLook::kOrange);
        names->addWidget(note);
    }
    line->addLayout(names, 1);
    auto* qty = CheckoutLook::text(row, ReceiptNumbers::quantity(quantity) + QStringLiteral("x"), 14);
    qty->setObjectName(QStringLiteral("itemQuantity"));
    qty->setAlignment(Qt::AlignCenter);
    // Every item row has a layout of its own, so the minimum widths here and on the total help the
    // columns line up from row to row.
    qty->setMinimumWidth(48);
    line->addWidget(qty);
    auto* unit = CheckoutLook::text(row, currency_.format(price), 14);
    unit->setObjectName(QStringLiteral("itemPrice"));
    // Trailing alignment follows the layout direction, so the figures move to the left edge in a
    // right-to-left language.
    unit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The unit price is the one before the discount, so it is struck through and greyed; the total
    // at the end of the row stays plain.
    if (discount > 0) {
        QFont struck = unit->font();
        struck.setStrikeOut(true);
        unit->setFont(struck);
        CheckoutLook::setColor(unit, CheckoutLook::kGrey);
    }
    line->addWidget(unit);
    auto* total = CheckoutLook::text(row, currency_.format(subtotal), 14, true);
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    total->setMinimumWidth(80);
    line->addWidget(total);
    return row;
}
