/*
 * Previews the receipt of a delivery assignment and prints it on request. The constructor makes
 * the fixed widgets, rebuild() fills in their texts and a new body, and startReads() then fetches
 * the currency symbol and the customer's details, each of which rebuilds the preview on arrival.
 * printReceipt() sends the work to the print queue's pool and comes back either finished or with a
 * PDF for the print dialog; its outcomes meet in endPrint(). A flag shared with the queued work
 * tells it when the dialog is gone.
 */
#include "ui/delivery/delivery_receipt_dialog.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/print_dialogs.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QColor kReceiptGreen(0x2E, 0x7D, 0x32);
const QColor kReceiptRed(0xC6, 0x28, 0x28);
const QString kHeading = QStringLiteral("font-weight: bold; font-size: 15px;");

QString greyStyle() { return QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::kGrey)); }

QFrame* receiptDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("surface", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// Bold wins over the given weight, so a row can be made bold as a whole although its label and
// value differ otherwise. For example bold at size 18 without a color gives "font-size: 18px;
// font-weight: bold;".
QString receiptStyle(bool bold, int fontSize, const std::optional<QColor>& color, const char* weight)
{
    QString style = QStringLiteral("font-size: %1px; font-weight: %2;").arg(fontSize).arg(bold ? "bold" : weight);
    if (color) style += QStringLiteral(" color: %1;").arg(UsersLook::css(UsersLook::tone(*color)));
    return style;
}

// One line: the label at its start, the value at its end.
QHBoxLayout* receiptRow(QWidget* parent, const QString& label, const QString& value, bool bold = false,
                        int fontSize = 14, std::optional<QColor> color = std::nullopt)
{
    auto* row = new QHBoxLayout;
    // The stretch gives the label all the spare width, which pushes the value to the far end. The
    // label must stay the first item and the value the second: buildBody() finds the total's value
    // by that position.
    row->addWidget(PlainLabel::make(label, parent, receiptStyle(bold, fontSize, color, "normal")), 1);
    QLabel* shown = PlainLabel::make(value, parent, receiptStyle(bold, fontSize, color, "600"));
    // Trailing rather than right, so the value also sits at the line's end in a right-to-left
    // layout.
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(shown);
    return row;
}

// An icon before a line of text.
QHBoxLayout* iconLine(QWidget* parent, const QString& icon, const QString& text, const QString& objectName)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(MaterialIcons::label(parent, icon, 16, UsersLook::kGrey), 0, Qt::AlignTop);
    QLabel* shown = PlainLabel::make(text, parent, QString(), true);
    shown->setObjectName(objectName);
    row->addWidget(shown, 1);
    return row;
}

}  // namespace

QString DeliveryReceiptDialog::moneyText(const QString& symbol, double amount)
{
    return symbol + QLatin1Char(' ') + CurrencyFormat::amountText(amount);
}

// A "percent" discount shows decimals only when it has some: 10 gives "10% OFF" and 12.5 gives
// "12.50% OFF". Every other type is taken as an amount of money and shown with a minus before the
// symbol.
QString DeliveryReceiptDialog::discountBadge(const QString& symbol, double discount, const QString& discountType)
{
    if (discountType == QLatin1String("percent")) {
        const bool whole = discount == static_cast<double>(static_cast<long long>(discount));
        return QString::number(discount, 'f', whole ? 0 : 2) + QStringLiteral("% OFF");
    }
    return QStringLiteral("-") + moneyText(symbol, discount);
}

DeliveryReceiptDialog::DeliveryReceiptDialog(DeliveryReceipts::Assignment assignment, Services services,
                                             QWidget* parent)
    : QDialog(parent),
      assignment_(std::move(assignment)),
      services_(services),
      icon_(new QLabel(this)),
      title_(PlainLabel::make(QString(), this)),
      orderName_(PlainLabel::make(QString(), this)),
      closeIcon_(new QToolButton(this)),
      scroll_(new QScrollArea(this)),
      print_(new QPushButton(this)),
      close_(new QPushButton(this))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryReceiptDialog"), 400);
    setMaximumWidth(400);
    setMaximumHeight(700);
    resize(400, 700);

    QFrame* header = buildHeader();
    scroll_->setObjectName(QStringLiteral("receiptBody"));
    // The body follows the width of the view, and as there is no horizontal scroll bar, content
    // wider than that would be cut off.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The footer band: print, then close.
    print_->setObjectName(QStringLiteral("printButton"));
    UsersLook::fill(print_, UsersLook::Tone::blue);
    print_->setMinimumHeight(38);
    close_->setObjectName(QStringLiteral("closeButton"));
    UsersLook::outline(close_);
    close_->setMinimumHeight(38);
    connect(print_, &QPushButton::clicked, this, &DeliveryReceiptDialog::printReceipt);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    // Only the scrolled body takes the spare height, so the header and the buttons stay in view
    // however many items the order has.
    Column{header, Stretched{scroll_, 1}, Row{Stretched{print_, 1}, Stretched{close_, 1}}}.attachTo(this);
    // The first rebuild shows what the assignment already holds, without waiting. The reads start
    // after it because their results call rebuild() on these same widgets.
    rebuild();
    startReads();
}

QFrame* DeliveryReceiptDialog::buildHeader()
{
    // Sets up only names, styles and the close button; the texts and icons come from rebuild(),
    // which has to renew them on a language change anyway.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("receiptHeader"));
    header->setProperty("box", true);
    title_->setObjectName(QStringLiteral("receiptTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    orderName_->setObjectName(QStringLiteral("receiptOrderName"));
    closeIcon_->setObjectName(QStringLiteral("closeIcon"));
    closeIcon_->setProperty("plain", true);
    connect(closeIcon_, &QToolButton::clicked, this, &QDialog::reject);
    Row{
        Aligned{icon_, Qt::AlignVCenter},
        Stretched{Column{title_, orderName_}.spacing(0), 1},
        Aligned{closeIcon_, Qt::AlignTop},
    }
        .attachTo(header);
    return header;
}

void DeliveryReceiptDialog::startReads()
{
    // The two reads of the preview, each shown when it ends.
    DeliveryReceipts* receipts = &services_.receipts;
    // The work captures the service pointer and not the dialog, so it touches no member of a
    // dialog that may be closed meanwhile. Only the two callbacks use this.
    loads_.push_back(AsyncRun::run(
        this, [receipts] { return receipts->currencySymbol(); },
        [this](QString symbol) {
            symbol_ = std::move(symbol);
            rebuild();
            // loaded() goes out only when no read is pending. The same test stands in all four
            // callbacks, so a failed read cannot keep the signal back.
            if (!isLoading()) Q_EMIT loaded();
        },
        [this](const QString& message) {
            // A failure is only logged: the preview stays usable with the symbol it has.
            Log::fail(QStringLiteral("Error loading currency symbol: ") + message);
            if (!isLoading()) Q_EMIT loaded();
        }));
    // An order without a partner has nothing to look up, so the symbol's read alone decides when
    // loading ends.
    if (!assignment_.order.partnerId) return;
    // The order is copied into the work for the same reason: assignment_ goes away with the
    // dialog.
    loads_.push_back(AsyncRun::run(
        this, [receipts, order = assignment_.order] { return receipts->customerOf(order); },
        [this](DeliveryReceipts::Customer customer) {
            customer_ = std::move(customer);
            rebuild();
            if (!isLoading()) Q_EMIT loaded();
        },
        [this](const QString& message) {
            Log::fail(QStringLiteral("Error loading customer info: ") + message);
            if (!isLoading()) Q_EMIT loaded();
        }));
}

DeliveryReceiptDialog::~DeliveryReceiptDialog()
{
    // A print still queued stays unsent; the reads reach only the services.
    gone_->store(true);
}

bool DeliveryReceiptDialog::isLoading() const
{
    // One pending read is enough. Before startReads() the list is empty, which counts as not
    // loading.
    for (const AsyncTask& load : loads_) {
        if (load.isPending()) return true;
    }
    return false;
}

// Renews everything that depends on the language, the layout direction or the data read, so it may
// run any number of times. It must not start reads or connect the buttons again; those belong to
// the steps that run once.
void DeliveryReceiptDialog::rebuild()
{
    const QString title = L::in(this).deliveryReceipt();
    setWindowTitle(title);
    title_->setText(title);
    orderName_->setText(BidiText::leftToRightIn(this, assignment_.order.name));
    icon_->setPixmap(MaterialIcons::pixmap(QStringLiteral("delivery_dining"), 32, UsersLook::tone(UsersLook::kBlue),
                                           devicePixelRatioF()));
    closeIcon_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 22, palette().color(QPalette::WindowText)));
    print_->setText(L::in(this).paymentPrintReceipt());
    close_->setText(L::in(this).buttonClose());
    // QScrollArea takes ownership of the new body and deletes the former one. Pointers to labels
    // inside the body therefore must not be kept across a rebuild.
    scroll_->setWidget(buildBody());
    LeadingAlignment::apply(this);
}

QString DeliveryReceiptDialog::ltr(const QString& text) const { return BidiText::leftToRightIn(this, text); }

QString DeliveryReceiptDialog::money(double amount) const { return ltr(moneyText(symbol_, amount)); }

QWidget* DeliveryReceiptDialog::buildBody()
{
    // Has no parent here; the scroll area adopts it in rebuild().
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("receiptPreview"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    const PosOrder& order = assignment_.order;

    // When it is shown, not when the order was made.
    const QDateTime now = Clock::now();
    // Both rows use the one moment read above, so date and time cannot disagree around midnight.
    // Each rebuild reads the clock again, so the time shown moves on when a read ends or the
    // language changes.
    column->addLayout(receiptRow(body, L::in(this).date(), ltr(now.toString(QStringLiteral("dd/MM/yyyy")))));
    column->addLayout(receiptRow(body, L::in(this).receiptTime(), ltr(now.toString(QStringLiteral("HH:mm:ss")))));
    addCustomer(column, body);

    // The delivery man, on a tinted box.
    column->addWidget(receiptDivider(body));
    column->addWidget(deliveryManBox(body));

    // The items.
    column->addWidget(receiptDivider(body));
    column->addWidget(PlainLabel::make(L::in(this).receiptItems(), body, kHeading));
    for (const PosOrderLine& line : order.lines) column->addWidget(receiptItem(line, body));

    // The totals.
    column->addWidget(receiptDivider(body));
    // Subtotal and fee are brought to the same scale before they are added, so the sum is made on
    // Money values and not on raw doubles.
    const MoneyScale scale = MoneyScale::branch();
    const Money subtotal = order.subtotalAt(scale);
    column->addLayout(receiptRow(body, L::in(this).subtotal(), money(subtotal.toReal())));
    // Without a fee the row is left out; the total below needs no such case, since adding zero
    // changes nothing.
    if (assignment_.deliveryFee > 0) {
        column->addLayout(receiptRow(body, QStringLiteral("🚚 ") + L::in(this).deliveryFee(),
                                     money(assignment_.deliveryFee), false, 14, DeliveryLook::kOrange));
    }
    // The total is the subtotal of the lines plus the fee: 40 and 5 give 45. The order's own
    // amountTotal is not used here.
    const Money total = subtotal + Money::fromReal(assignment_.deliveryFee, scale);
    QHBoxLayout* totalRow = receiptRow(body, L::in(this).total(), money(total.toReal()), true, 18);
    // Item 1 of the row is the value label, as receiptRow() adds it second.
    if (auto* value = qobject_cast<QLabel*>(totalRow->itemAt(1)->widget()))
        value->setObjectName(QStringLiteral("totalValue"));
    column->addLayout(totalRow);
    QLabel* thanks = PlainLabel::make(L::in(this).receiptPleaseVisitAgain(), body,
                                      greyStyle() + QStringLiteral(" font-style: italic;"));
    thanks->setAlignment(Qt::AlignCenter);
    column->addSpacing(6);
    column->addWidget(thanks);
    // Takes up the height left over, so that a short receipt stays at the top instead of spreading
    // its rows.
    column->addStretch(1);
    return body;
}

// The name comes from the order and is there from the first rebuild; phone and address come from
// customer_, which the second read fills, so those lines can appear a moment later.
void DeliveryReceiptDialog::addCustomer(QVBoxLayout* column, QWidget* body) const
{
    const PosOrder& order = assignment_.order;
    column->addWidget(receiptDivider(body));
    column->addWidget(PlainLabel::make(L::in(this).orderDetailsCustomerLabel(), body, kHeading));
    // A missing and an empty partner name both become the walk-in customer's text.
    const QString customer =
        order.partnerName && !order.partnerName->isEmpty() ? *order.partnerName : L::in(this).walkInCustomer();
    QLabel* customerName = PlainLabel::make(customer, body, QString(), true);
    customerName->setObjectName(QStringLiteral("customerName"));
    column->addWidget(customerName);
    // Text made only of spaces counts as missing, here and for the address. The trimming serves
    // the test alone; the text is shown as it was stored.
    if (customer_.phone && !customer_.phone->trimmed().isEmpty())
        column->addLayout(
            iconLine(body, QStringLiteral("phone"), ltr(*customer_.phone), QStringLiteral("customerPhone")));
    if (customer_.address && !customer_.address->trimmed().isEmpty())
        column->addLayout(
            iconLine(body, QStringLiteral("location_on"), *customer_.address, QStringLiteral("customerAddress")));
}

QFrame* DeliveryReceiptDialog::deliveryManBox(QWidget* body) const
{
    auto* man = new QFrame(body);
    man->setObjectName(QStringLiteral("deliveryManBox"));
    // The selector names this one frame, so the background and the rounded corners do not pass on
    // to the labels inside it.
    man->setStyleSheet(QStringLiteral("QFrame#deliveryManBox { background: %1; border-radius: 8px; }")
                           .arg(UsersLook::css(UsersLook::tone(DeliveryLook::kOrange), 0.12)));
    auto* manColumn = new QVBoxLayout(man);
    auto* manHeading = new QHBoxLayout;
    manHeading->addWidget(
        MaterialIcons::label(man, QStringLiteral("delivery_dining"), 20, UsersLook::tone(DeliveryLook::kOrange)));
    manHeading->addWidget(PlainLabel::make(L::in(this).deliveryMan(), man, kHeading), 1);
    manColumn->addLayout(manHeading);
    QLabel* manName = PlainLabel::make(assignment_.deliveryManName, man, QStringLiteral("font-weight: 600;"), true);
    manName->setObjectName(QStringLiteral("deliveryManName"));
    manColumn->addWidget(manName);
    if (assignment_.deliveryManPhone)
        manColumn->addLayout(iconLine(man, QStringLiteral("phone"), ltr(*assignment_.deliveryManPhone),
                                      QStringLiteral("deliveryManPhone")));
    QLabel* motorcycle = PlainLabel::make(QStringLiteral("🏍️ ") + ltr(assignment_.motorcycleNumber), man);
    motorcycle->setObjectName(QStringLiteral("motorcycleLine"));
    manColumn->addWidget(motorcycle);
    return man;
}

QWidget* DeliveryReceiptDialog::receiptItem(const PosOrderLine& line, QWidget* body) const
{
    auto* item = new QWidget(body);
    item->setObjectName(QStringLiteral("receiptItem"));
    QLabel* name = PlainLabel::make(line.productName, item, QStringLiteral("font-weight: 600;"), true);
    // The line's total is taken from the order line and not worked out again from quantity, price
    // and discount.
    QLabel* total = PlainLabel::make(money(line.priceSubtotalIncl), item, QStringLiteral("font-weight: 600;"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // Quantity, sign and price are wrapped as one left-to-right text, so a right-to-left layout
    // cannot swap the quantity and the price.
    QLabel* quantity = PlainLabel::make(
        ltr(DeliveryOrderRules::quantityText(line.qty) + QStringLiteral(" x ") + moneyText(symbol_, line.priceUnit)),
        item, greyStyle());
    quantity->setObjectName(QStringLiteral("itemQuantity"));
    // Stays null for a line without a discount, and the row below is handed that null as it is.
    QLabel* badge = nullptr;
    if (line.discount > 0) {
        badge =
            UsersLook::chip(ltr(discountBadge(symbol_, line.discount, line.discountType)), UsersLook::Tone::red, item);
        badge->setObjectName(QStringLiteral("discountBadge"));
    }
    Column{Row{Stretched{name, 1}, total}, Row{quantity, badge, Stretch{1}}}
        .spacing(1)
        .margins(0, 2, 0, 2)
        .attachTo(item);
    return item;
}

// Runs in up to three steps: the pool work, then for a receipt that was not printed directly the
// print dialog, then endPrint(). Each ending has to call endPrint() exactly once, or printing_
// stops matching the prints under way.
void DeliveryReceiptDialog::printReceipt()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // The receipt is printed in one of two languages: Arabic for an Arabic locale, English for
    // every other.
    const QString language =
        texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    // A count and not a flag, because the button is not disabled here: two quick clicks make it 2,
    // and the first print to end leaves 1.
    ++printing_;
    // The work keeps its own copy of this pointer, since it may ask after the dialog, and gone_
    // with it, no longer exists.
    const auto gone = gone_;
    // The work gets copies of the assignment and the symbol as they were at the click, so later
    // changes to the dialog do not reach it. Its last argument answers whether the dialog is still
    // there; the destructor turns that answer to false.
    AsyncRun::onPool(
        services_.printQueue.pool(), this,
        [receipts = &services_.receipts, assignment = assignment_, language, symbol = symbol_, gone] {
            return receipts->print(assignment, language, symbol, [gone] { return !gone->load(); });
        },
        [this](DeliveryReceipts::Printed printed) {
            // A direct print is already finished, so no dialog is opened; otherwise printed.pdf
            // goes to the print dialog.
            if (printed.direct) {
                endPrint(QString::fromLatin1(kSentToPrinter), false);
                return;
            }
            services_.printDialogs.print(
                this, {printed.pdf, DeliveryReceipts::jobNameOf(assignment_.order), DeliveryReceipts::pageFormat()},
                [this](const PrintDialogs::Result& result) {
                    switch (result.outcome) {
                        case PrintDialogs::Outcome::Printed:
                            endPrint(QString::fromLatin1(kSentToPrinter), false);
                            break;
                        // Cancelling is no failure: the empty message shows no snack bar, but the
                        // count still goes down and the signal still goes out.
                        case PrintDialogs::Outcome::Cancelled:
                            endPrint(QString(), false);
                            break;
                        case PrintDialogs::Outcome::Failed:
                            Log::fail(QStringLiteral("Error printing: ") + result.error);
                            endPrint(L::in(this).deliveryReceiptErrorPrinting(result.error), true);
                            break;
                    }
                });
        },
        [this](const QString& message) {
            Log::fail(QStringLiteral("Error printing: ") + message);
            endPrint(L::in(this).deliveryReceiptErrorPrinting(message), true);
        });
}

void DeliveryReceiptDialog::endPrint(const QString& message, bool failed)
{
    // Lowered before the signal, so a listener of printFinished() already sees the new count.
    --printing_;
    if (!message.isEmpty()) SnackBar::showColored(this, message, failed ? kReceiptRed : kReceiptGreen, 4000);
    Q_EMIT printFinished();
}

void DeliveryReceiptDialog::changeEvent(QEvent* event)
{
    // The base class handles the event first; the rebuild then renews the texts, the icons and the
    // alignment for the new language or direction. The symbol and the customer are kept, so
    // nothing is read again.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) rebuild();
}
