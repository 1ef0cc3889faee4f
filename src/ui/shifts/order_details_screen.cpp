/*
 * Shows one order as a scrolling column of cards and sends its receipt to the print dialog. The
 * constructor makes the lasting frame once: top bar, scroll area and an empty column.
 * rebuildCards() then fills that column, and does so again from nothing when the language or the
 * layout direction changes, so the card builders read order_ and the current translations afresh
 * and no member points into a card. Printing takes copies of what it needs, builds the PDF through
 * AsyncRun, and returns to callbacks that act only while the screen is visible.
 */
#include "ui/shifts/order_details_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/barcode_block.h"
#include "core/printing/order_receipt_reprint.h"
#include "core/printing/receipt_numbers.h"
#include "core/settings/currency_format.h"
#include "ui/shifts/list_card.h"
#include "ui/shifts/order_state_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Gives the number without a currency, so the order lines append currencyText() themselves;
// payments and totals go through services_.currency.format() instead.
QString twoDecimals(double value) { return CurrencyFormat::amountText(value); }

}  // namespace

// The order is the screen's own and is not written again after this. Most of services_ is
// references, so the store, settings, sessions, printer and currency have to outlive the screen.
OrderDetailsScreen::OrderDetailsScreen(PosOrder order, OrderScreenServices services, QWidget* parent)
    : QWidget(parent),
      order_(std::move(order)),
      services_(std::move(services))
{
    UsersLook::followTheme(this, QStringLiteral("orderDetailsScreen"));
    build();
}

// Runs once, from the constructor. The title and the print button's tooltip stay empty here,
// because the closing rebuildCards() sets them; it uses title_, print_, content_ and cards_, so it
// has to come after all four are made.
void OrderDetailsScreen::build()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    auto* bar = new QHBoxLayout;
    back_ = UsersLook::backButton(this, iconColor);
    bar->addWidget(back_);
    title_ = new QLabel(this);
    title_->setProperty("role", QStringLiteral("heading"));
    bar->addWidget(title_, 1);
    print_ = UsersLook::iconButton(QStringLiteral("print"), 22, iconColor, QString(), this);
    print_->setObjectName(QStringLiteral("printButton"));
    connect(print_, &QToolButton::clicked, this, &OrderDetailsScreen::printOrder);
    bar->addWidget(print_);

    QScrollArea* scroll = ListPages::scrollArea(this);
    scroll->setProperty("plain", true);
    content_ = new QWidget(scroll);
    cards_ = new QVBoxLayout(content_);
    cards_->setContentsMargins(0, 0, 0, 16);
    cards_->setSpacing(12);
    scroll->setWidget(content_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->addLayout(bar);
    column->addWidget(scroll, 1);
    rebuildCards();
}

void OrderDetailsScreen::changeEvent(QEvent* event)
{
    // The direction counts as well as the language: the marks around a discount amount are chosen
    // from layoutDirection() when its label is made, so an old label would keep the wrong ones.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) rebuildCards();
    QWidget::changeEvent(event);
}

void OrderDetailsScreen::rebuildCards()
{
    title_->setText(L::in(this).orderDetailsTitle());
    print_->setToolTip(L::in(this).print());
    // takeAt() gives up the layout item but not its widget, so each is disposed of separately; the
    // stretch at the end has no widget, hence the check. deleteLater() leaves the old cards as
    // children of content_ until the event loop runs, so a search by object name in that interval
    // can still meet one of them.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    QList<QFrame*> cards{buildInfoCard(), buildOrderLinesCard()};
    // Without payments the column goes straight from the lines to the totals, rather than showing
    // a card with only a heading.
    if (!order_.payments.empty()) cards << buildPaymentsCard();
    cards << buildTotalsCard();
    for (QFrame* card : cards) {
        cards_->addWidget(card);
        // Cards made again on a shown screen are shown at once, not a turn of the event loop later.
        card->show();
    }
    // Takes up the spare height, so that a short order's cards stay at the top instead of being
    // spread out.
    cards_->addStretch(1);
    LeadingAlignment::apply(this);
}

// The translated EGP text stands in when no symbol is set. The order lines and the reprint both
// get their currency from here, so a change affects the screen and the receipt job together.
QString OrderDetailsScreen::currencyText() const
{
    const QString symbol = services_.currency.symbol();
    return symbol.isEmpty() ? L::in(this).currencyEGP() : symbol;
}

// The card's layout must remain a QVBoxLayout: the builders fetch it with card->layout() and
// static_cast it, which nothing checks at run time. The heading is already its first entry, so
// their rows land below it.
QFrame* OrderDetailsScreen::buildCard(const QString& title)
{
    auto* card = new QFrame(content_);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* heading = PlainLabel::make(title, card);
    heading->setProperty("role", QStringLiteral("title"));
    column->addWidget(heading);
    return card;
}

// The row is made without a parent and belongs to the caller until it is added to a card's layout,
// which reparents it. With isBold both texts are bold; otherwise only the value is raised, to
// semi-bold, so that it stands out from its label.
QWidget* OrderDetailsScreen::buildInfoRow(const QString& label, const QString& value, bool isBold)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* name = PlainLabel::make(label, row);
    auto* shown = PlainLabel::make(value, row);
    shown->setObjectName(QStringLiteral("infoValue"));
    QFont nameFont = name->font();
    nameFont.setBold(isBold);
    name->setFont(nameFont);
    QFont valueFont = shown->font();
    if (isBold) {
        valueFont.setBold(true);
    } else {
        valueFont.setWeight(QFont::DemiBold);
    }
    shown->setFont(valueFont);
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(shown);
    return row;
}

// A failure to encode or draw the code arrives as an exception and leaves as a null pixmap, which
// buildInfoCard() takes as the sign to show the digits alone.
QPixmap OrderDetailsScreen::barcodePicture(const QString& code, qreal ratio)
{
    constexpr double kBarsWidth = 240;
    constexpr double kBarsHeight = 56;
    constexpr double kQuietZone = 12;
    try {
        const BarcodeBlock symbol(code, BarcodeBlock::Symbology::Code128, kBarsWidth, kBarsHeight);
        // The quiet zone is 12 at each side but half that above and below: 240 + 24 = 264 wide and
        // 56 + 12 = 68 high, in logical units. At a ratio of 2 the pixmap holds 528 x 136 pixels.
        const QSizeF size(kBarsWidth + 2 * kQuietZone, kBarsHeight + 2 * kQuietZone / 2);
        QPixmap picture((size * ratio).toSize());
        // Set before the painter opens, so that painting is in logical units and the bars'
        // rectangle, starting at (12, 6), needs no scaling of its own.
        picture.setDevicePixelRatio(ratio);
        // White under the bars in either theme, with a quiet zone around them.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        symbol.paint(painter, QRectF(QPointF(kQuietZone, kQuietZone / 2), QSizeF(kBarsWidth, kBarsHeight)),
                     Qt::LeftToRight);
        return picture;
    } catch (const std::exception&) {
        return {};
    }
}

// The barcode, customer, delivery box and note appear only when the order has them; the number,
// date and state are shown for every order.
QFrame* OrderDetailsScreen::buildInfoCard()
{
    QFrame* card = buildCard(L::in(this).orderDetailsInfoTitle());
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addWidget(buildInfoRow(L::in(this).orderDetailsNumberLabel(), order_.name));
    if (order_.barcode) {
        auto* block = new QFrame(card);
        block->setObjectName(QStringLiteral("barcodeBlock"));
        block->setProperty("box", true);
        auto* inner = new QVBoxLayout(block);
        // The code as bars (a scanner reads them off the screen), its digits under them.
        auto* bars = new QLabel(block);
        bars->setObjectName(QStringLiteral("barcodeBars"));
        bars->setAlignment(Qt::AlignCenter);
        const QPixmap picture = barcodePicture(*order_.barcode, devicePixelRatioF());
        bars->setPixmap(picture);
        // With no picture the label is hidden, so it leaves no gap above the digits.
        bars->setVisible(!picture.isNull());
        inner->addWidget(bars);
        auto* code = PlainLabel::make(*order_.barcode, block);
        code->setObjectName(QStringLiteral("barcodeText"));
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        // The digits are a small caption under the bars, but must serve for reading and typing
        // when there are none: from a 10 point font they become 11 points and plain with bars, 16
        // points and bold without.
        mono.setPointSizeF(font().pointSizeF() * (picture.isNull() ? 1.6 : 1.1));
        mono.setBold(picture.isNull());
        mono.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        code->setFont(mono);
        code->setAlignment(Qt::AlignCenter);
        // Keeps the code reading left to right under its bars on a right-to-left screen too.
        code->setLayoutDirection(Qt::LeftToRight);
        inner->addWidget(code);
        auto* caption = PlainLabel::make(L::in(this).barcode(), block);
        caption->setProperty("role", QStringLiteral("secondary"));
        caption->setAlignment(Qt::AlignCenter);
        inner->addWidget(caption);
        column->addWidget(block);
    }
    column->addWidget(buildInfoRow(L::in(this).date(), ListCard::dateTime(order_.dateOrder)));
    column->addWidget(buildInfoRow(L::in(this).status(), OrderStateLook::label(this, order_.state)));
    if (order_.partnerName) {
        column->addWidget(buildInfoRow(L::in(this).orderDetailsCustomerLabel(), *order_.partnerName));
    }
    // The flag governs the whole box: an address or a delivery man stored on an order without it
    // is not shown.
    if (order_.forDelivery) {
        auto* box = new QFrame(card);
        box->setObjectName(QStringLiteral("deliveryBox"));
        const QColor orange = UsersLook::tone(QColor(0xf5, 0x7c, 0x00));
        // The #deliveryBox selector confines the border and background to this frame and depends
        // on the object name set above. Without a selector the rule would pass down to the labels
        // inside, each drawing a border of its own.
        box->setStyleSheet(QStringLiteral("#deliveryBox { border: 1px solid %1; border-radius: 8px; background: %2; }")
                               .arg(UsersLook::css(orange), UsersLook::css(orange, 0.12)));
        auto* inner = new QVBoxLayout(box);
        auto* head = new QHBoxLayout;
        auto* icon = new QLabel(box);
        icon->setPixmap(UsersLook::pixmap(QStringLiteral("local_shipping"), 20, orange, devicePixelRatioF()));
        head->addWidget(icon);
        auto* title = PlainLabel::make(L::in(this).deliveryOrderLabel(), box);
        title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(UsersLook::css(orange)));
        head->addWidget(title, 1);
        inner->addLayout(head);
        if (order_.deliveryAddress) {
            auto* address = PlainLabel::make(QStringLiteral("📍 ") + *order_.deliveryAddress, box);
            address->setObjectName(QStringLiteral("deliveryAddress"));
            address->setWordWrap(true);
            inner->addWidget(address);
        }
        if (order_.deliveryManName) {
            QLabel* chip =
                UsersLook::chip(L::in(this).deliveryManLabel() + QStringLiteral(": ") + *order_.deliveryManName,
                                UsersLook::Tone::green, box);
            // The name is stored data, and a QLabel left to detect the format could take markup in
            // it for rich text.
            chip->setTextFormat(Qt::PlainText);
            chip->setObjectName(QStringLiteral("deliveryManChip"));
            inner->addWidget(chip, 0, Qt::AlignLeading);
        }
        column->addWidget(box);
    }
    if (order_.note) {
        column->addWidget(buildInfoRow(L::in(this).orderDetailsNoteLabel(), *order_.note));
    }
    return card;
}

QFrame* OrderDetailsScreen::buildOrderLinesCard()
{
    QFrame* card = buildCard(L::in(this).orderDetailsItemsTitle());
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    for (const PosOrderLine& line : order_.lines) column->addWidget(buildOrderLineItem(line));
    return card;
}

// Builds one line: name, quantity with unit price and any discount stacked at the leading side,
// the line's total at the other. The item has no parent until buildOrderLinesCard() adds it to its
// card.
QWidget* OrderDetailsScreen::buildOrderLineItem(const PosOrderLine& line)
{
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("orderLine"));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = PlainLabel::make(line.productName, item);
    QFont semi = name->font();
    semi.setWeight(QFont::DemiBold);
    name->setFont(semi);
    texts->addWidget(name);
    // The quantity as the receipt writes it (0.25, 2.5).
    auto* price = PlainLabel::make(ReceiptNumbers::quantity(line.qty) + QStringLiteral(" x ") +
                                       twoDecimals(line.priceUnit) + QLatin1Char(' ') + currencyText(),
                                   item);
    price->setObjectName(QStringLiteral("lineQuantity"));
    price->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(price);
    // Zero means no discount and adds no row. The symbol is added only when the type is exactly
    // "percent"; for another type the bare amount is shown. U+2066 opens a left-to-right isolate
    // and U+2069 closes it, which keeps number and symbol together in that order.
    if (line.discount > 0) {
        QString amount = twoDecimals(line.discount);
        if (line.discountType == QLatin1String("percent")) amount += L::in(this).discountSymbol();
        // The amount keeps its own order inside an Arabic line.
        const QString text = L::in(this).discountLabel() + QStringLiteral(": ") +
                             (layoutDirection() == Qt::RightToLeft ? QChar(0x2066) + amount + QChar(0x2069) : amount);
        auto* discount = PlainLabel::make(text, item);
        discount->setObjectName(QStringLiteral("lineDiscount"));
        discount->setStyleSheet(QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::tone(UsersLook::kRed))));
        texts->addWidget(discount);
    }
    row->addLayout(texts, 1);
    // The stored total including tax is shown as it is, not worked out again from quantity, price
    // and discount, so the screen cannot differ from the order by a rounding.
    auto* total = PlainLabel::make(twoDecimals(line.priceSubtotalIncl) + QLatin1Char(' ') + currencyText(), item);
    total->setObjectName(QStringLiteral("lineTotal"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    // Keeps the total level with the product name when a discount makes the texts taller.
    row->addWidget(total, 0, Qt::AlignTop);
    return item;
}

QFrame* OrderDetailsScreen::buildPaymentsCard()
{
    QFrame* card = buildCard(L::in(this).orderDetailsPaymentsTitle());
    card->setObjectName(QStringLiteral("paymentsCard"));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    for (const PosPaymentLine& payment : order_.payments) column->addWidget(buildPaymentItem(payment));
    return card;
}

QWidget* OrderDetailsScreen::buildPaymentItem(const PosPaymentLine& payment)
{
    // Lower case is used for matching only, so "Cash" and "CASH" get the same icon. A method that
    // matches none of the three keeps the grey general icon, and its own name is still shown, in
    // capitals.
    const QString method = payment.paymentMethod.toLower();
    QString icon = QStringLiteral("payment");
    QColor tone = UsersLook::kGrey;
    if (method == QLatin1String("cash")) {
        icon = QStringLiteral("payments");
        tone = UsersLook::kGreen;
    } else if (method == QLatin1String("card")) {
        icon = QStringLiteral("credit_card");
        tone = UsersLook::kBlue;
    } else if (method == QLatin1String("bank")) {
        icon = QStringLiteral("account_balance");
        tone = UsersLook::kPurple;
    }
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 2, 0, 2);
    auto* picture = new QLabel(item);
    picture->setPixmap(UsersLook::pixmap(icon, 20, UsersLook::tone(tone), devicePixelRatioF()));
    row->addWidget(picture);
    row->addWidget(PlainLabel::make(payment.paymentMethod.toUpper(), item), 1);
    auto* amount = PlainLabel::make(services_.currency.format(payment.amount), item);
    // Holds the number and its currency in one order, whatever the screen's direction.
    amount->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(amount);
    return item;
}

QFrame* OrderDetailsScreen::buildTotalsCard()
{
    QFrame* card = buildCard(L::in(this).orderDetailsTotalsTitle());
    card->setObjectName(QStringLiteral("totalsCard"));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    const CurrencyFormat& money = services_.currency;
    // Subtracted as Money at the currency's scale, not as doubles: 0.3 less 0.1 in doubles is
    // 0.19999999999999998, while at two decimals it is 0.20.
    const Money subtotal =
        Money::fromReal(order_.amountTotal, money.scale()) - Money::fromReal(order_.amountTax, money.scale());
    column->addWidget(buildInfoRow(L::in(this).orderDetailsSubtotalLabel(), money.format(subtotal.toReal())));
    column->addWidget(buildInfoRow(L::in(this).orderDetailsTaxLabel(), money.format(order_.amountTax)));
    column->addWidget(buildInfoRow(L::in(this).total(), money.format(order_.amountTotal), true));
    // Change is shown only beneath a paid amount. Paid 100 with 5 returned gives both rows, paid
    // 95 with nothing returned gives the first alone, and an unpaid order ends at its total
    // without the divider.
    if (order_.amountPaid > 0) {
        auto* divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        column->addWidget(buildInfoRow(L::in(this).orderDetailsPaidLabel(), money.format(order_.amountPaid)));
        if (order_.amountReturn > 0) {
            column->addWidget(buildInfoRow(L::in(this).orderDetailsChangeLabel(), money.format(order_.amountReturn)));
        }
    }
    return card;
}

void OrderDetailsScreen::printOrder()
{
    SnackBar::showMessage(this, L::in(this).generatingPdf());
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // The receipt is either Arabic or English: a language other than Arabic falls to "en".
    const QString language =
        texts->locale().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    OrderReceiptReprint reprint(services_.store, services_.settings, services_.sessions, services_.printer);
    // The work runs away from the UI thread, so it gets copies taken here and touches no member of
    // the screen. currencyText() reads the widget's translations and therefore has to be called
    // before the run starts.
    const PosOrder order = order_;
    const QString currency = currencyText();
    AsyncRun::run(
        this, [reprint, order, currency, language]() mutable { return reprint.pdfOf(order, currency, language); },
        [this](const QByteArray& pdf) {
            // A screen closed meanwhile (off its page stack) opens no dialog.
            if (!isVisible()) return;
            // Calling an empty std::function would throw, so without a dialog the step is skipped
            // and printFinished() still goes out.
            if (services_.printDialog) {
                services_.printDialog(this, pdf, OrderReceiptReprint::jobNameOf(order_),
                                      OrderReceiptReprint::pageFormat());
            }
            Q_EMIT printFinished();
        },
        [this](const QString& message) {
            // A hidden screen gets neither the message nor printFinished(), just as on success, so
            // a listener must not count on one signal per call.
            if (!isVisible()) return;
            SnackBar::showColored(this, L::in(this).errorGeneratingPdf() + QStringLiteral(": ") + message,
                                  UsersLook::kRed);
            Q_EMIT printFinished();
        });
}
