/*
 * Turns a sale and the shop's settings into a stack of blocks and a reading direction, ready to be
 * placed on pages. layOut reads the items and works out the tax figures first, then appends blocks
 * from top to bottom: business, order details, items, totals, QR code, footer. The same tax
 * figures feed the printed totals and the QR code, so the two agree. An unreadable logo or a
 * malformed item stops the receipt with an exception, while a PosError from the QR code costs just
 * that code.
 */
#include "core/printing/sale_receipt_layout.h"

#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/box_block.h"
#include "core/printing/columns_block.h"
#include "core/printing/image_block.h"
#include "core/printing/key_value_row_block.h"
#include "core/printing/qr_code_block.h"
#include "core/printing/receipt_item.h"
#include "core/printing/receipt_numbers.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"
#include "core/printing/text_block.h"
#include "core/printing/zatca_receipt_rules.h"
#include "core/printing/zatca_service.h"

#include <QFileInfo>
#include <QImageReader>
#include <map>

namespace {

// Holds a pointer to the getter, not its text, so that one table serves both languages.
struct Label {
    QString (AppLocalizations::*text)() const;
};

const std::map<QString, Label>& labels()
{
    // Built once, on first use. Keys are the layout's own and do not match the getters' names
    // throughout: "subtotal" heads the last column of the items table with the text of total(),
    // while "total" names the row that includes tax.
    static const std::map<QString, Label> table{
        {QStringLiteral("order"), {&AppLocalizations::receiptLabelOrder}},
        {QStringLiteral("date"), {&AppLocalizations::dateLabel}},
        {QStringLiteral("time"), {&AppLocalizations::receiptLabelTime}},
        {QStringLiteral("cashier"), {&AppLocalizations::receiptLabelCashier}},
        {QStringLiteral("customer"), {&AppLocalizations::receiptLabelCustomer}},
        {QStringLiteral("phone"), {&AppLocalizations::receiptLabelPhone}},
        {QStringLiteral("address"), {&AppLocalizations::receiptLabelAddress}},
        {QStringLiteral("item"), {&AppLocalizations::receiptLabelItem}},
        {QStringLiteral("price"), {&AppLocalizations::price}},
        {QStringLiteral("qty"), {&AppLocalizations::qtyAbbr}},
        {QStringLiteral("disc"), {&AppLocalizations::receiptLabelDisc}},
        {QStringLiteral("subtotal"), {&AppLocalizations::total}},
        {QStringLiteral("delivery"), {&AppLocalizations::receiptLabelDelivery}},
        {QStringLiteral("deliveryReceiptTitle"), {&AppLocalizations::receiptLabelDeliveryReceipt}},
        {QStringLiteral("refundReceiptTitle"), {&AppLocalizations::receiptLabelRefundReceipt}},
        {QStringLiteral("originalOrder"), {&AppLocalizations::receiptLabelOriginalOrder}},
        {QStringLiteral("untaxed"), {&AppLocalizations::receiptLabelTotalExcludingTax}},
        {QStringLiteral("vat"), {&AppLocalizations::receiptLabelVat1}},
        {QStringLiteral("total"), {&AppLocalizations::receiptLabelTotalIncludingTax}},
        {QStringLiteral("payment"), {&AppLocalizations::receiptLabelPayment}},
        {QStringLiteral("paid"), {&AppLocalizations::paidLabel}},
        {QStringLiteral("toCollect"), {&AppLocalizations::receiptLabelToCollect}},
        {QStringLiteral("change"), {&AppLocalizations::receiptLabelChange}},
        {QStringLiteral("vatNumber"), {&AppLocalizations::receiptLabelVatNo}},
        {QStringLiteral("deliveryAgent"), {&AppLocalizations::receiptLabelDeliveryAgent}},
    };
    return table;
}

// No path, an empty one or one that is not a file means a receipt without a logo. A file that
// exists but cannot be decoded throws, and layOut lets that through, so nothing is laid out.
std::optional<QImage> logoOf(const std::optional<QString>& path)
{
    if (!path || path->isEmpty() || !QFileInfo(*path).isFile()) return std::nullopt;
    QImageReader reader(*path);
    QImage image = reader.read();
    if (image.isNull()) {
        throw PosError(QStringLiteral("Could not read the company logo %1: %2").arg(*path, reader.errorString()));
    }
    return image;
}

ReceiptBlockPtr rule() { return std::make_shared<RuleBlock>(0.5, 16); }
ReceiptBlockPtr space(double height) { return std::make_shared<SpaceBlock>(height); }

// The header row, then one block per item, so that a long list flows over A4
// pages.
ReceiptBlocks itemsTable(const std::vector<ReceiptItem>& items, bool arabic, const ReceiptRows& rows, int decimals)
{
    // One discounted item is enough to give the whole table the discount column, since the rows
    // are separate blocks and must share the same columns.
    const bool anyDiscount = std::any_of(items.begin(), items.end(), [](const auto& i) { return i.discount > 0; });
    struct Column {
        const char* key;
        double share;
    };
    // Both lists of shares add up to 6: the discount column's 0.6 comes from taking 0.2 each from
    // the item, price and quantity columns.
    std::vector<Column> columns =
        anyDiscount ? std::vector<Column>{{"item", 2.8}, {"price", 1.0}, {"qty", 0.6}, {"disc", 0.6}, {"subtotal", 1.0}}
                    : std::vector<Column>{{"item", 3.0}, {"price", 1.2}, {"qty", 0.8}, {"subtotal", 1.0}};
    // Reversed before the shares and cells are read from it, so that widths, headings and values
    // stay in step.
    if (arabic) std::reverse(columns.begin(), columns.end());

    std::vector<double> shares;
    TableBlock::Row header{{}, QColor(0xEE, 0xEE, 0xEE)};
    for (const auto& c : columns) {
        shares.push_back(c.share);
        header.cells.push_back(
            rows.buildCell(ReceiptRows::processText(SaleReceiptLayout::label(c.key, arabic)), Qt::AlignHCenter, true));
    }
    // The header is a block of its own and is added once, so a list that runs on to a second A4
    // page continues there without headings.
    ReceiptBlocks table{std::make_shared<TableBlock>(shares, std::vector<TableBlock::Row>{header}, 0.5, 2)};
    for (const auto& item : items) {
        TableBlock::Row row;
        for (const auto& c : columns) {
            const QString key = QString::fromLatin1(c.key);
            if (key == QStringLiteral("item")) {
                // AlignAbsolute stops Qt from swapping left and right in a right-to-left layout,
                // so item names stand at the left in both languages.
                row.cells.push_back(
                    rows.buildCell(ReceiptRows::processText(item.name), Qt::AlignLeft | Qt::AlignAbsolute));
            } else if (key == QStringLiteral("price")) {
                row.cells.push_back(rows.buildCell(ReceiptNumbers::amount(item.price, decimals), Qt::AlignHCenter));
            } else if (key == QStringLiteral("qty")) {
                row.cells.push_back(rows.buildCell(ReceiptNumbers::quantity(item.quantity), Qt::AlignHCenter));
            } else if (key == QStringLiteral("disc")) {
                row.cells.push_back(
                    rows.buildCell(ReceiptNumbers::discount(item.discount, item.discountType), Qt::AlignHCenter));
            } else {
                // Takes the remaining key, "subtotal". A column added to the lists above without a
                // branch of its own would print the item's subtotal.
                row.cells.push_back(rows.buildCell(ReceiptNumbers::amount(item.subtotal, decimals), Qt::AlignHCenter));
            }
        }
        // Reuses the header's shares, which is what lines the columns up across separate blocks.
        table.push_back(
            std::make_shared<TableBlock>(shares, std::vector<TableBlock::Row>{std::move(row)}, 0.5, 2, false));
    }
    return table;
}

}  // namespace

QString SaleReceiptLayout::label(const QString& key, bool arabic, double percent)
{
    const auto it = labels().find(key);
    // An unknown key comes back as its own label, so a mistyped key shows on the receipt instead
    // of throwing.
    if (it == labels().end()) return key;
    QString text = (AppLocalizations::inArabic(arabic).*it->second.text)();
    // In Arabic the figures and their sign are one left-to-right run: in a
    // right-to-left line the sign would otherwise stand before the figures
    // ("%15").
    if (key == QStringLiteral("vat")) {
        // The percentage is written without decimals: 15.0 gives "15%". The percent argument has
        // no effect on other keys.
        const QString figure = QString::number(percent, 'f', 0) + QLatin1Char('%');
        text = text.arg(arabic ? QChar(0x2066) + figure + QChar(0x2069) : figure);
    }
    return text;
}

// The note is Arabic whatever the receipt's language, so layOut gives its block a right-to-left
// direction of its own.
QString SaleReceiptLayout::qrNote() { return AppLocalizations::arabic().receiptQrNote(); }

// Either condition is enough: with the setting on, a receipt whose language is "en" is also laid
// out in Arabic.
bool SaleReceiptLayout::isArabic(const SaleReceipt& receipt, const Settings& settings)
{
    return settings.receiptRtl || receipt.language == QStringLiteral("ar");
}

// A given tax amount, even 0, is kept along with the subtotal as it stands. Otherwise the tax is
// worked out from the rate: with tax included, a total of 115 at 15% splits into 100 and 15; with
// tax on top, a subtotal of 100 gives a tax of 15. The total is passed through unchanged in each
// case.
SaleReceiptLayout::TaxFigures SaleReceiptLayout::taxFigures(double subtotal, std::optional<double> taxAmount,
                                                            double total, double taxRate, bool taxIncluded,
                                                            MoneyScale scale)
{
    TaxFigures f{subtotal, taxAmount.value_or(0), total, 0, false};
    if (!taxAmount) {
        if (taxIncluded && taxRate > 0) {
            f.untaxed = Money::round(total / (1 + taxRate / 100), scale);
            // The tax is the remainder rather than a second product of the rate, so the two parts
            // add up to the total: 10.00 at 15% gives 8.70 untaxed and 1.30 tax.
            f.tax = Money::round(total - f.untaxed, scale);
        } else if (taxRate > 0) {
            f.tax = Money::round(taxRate / 100 * subtotal, scale);
        }
    }
    // Taken from the figures so that the label fits the amounts: 20 of tax on 200 shows 10% even
    // when the set rate is 15. An untaxed amount of zero would divide by zero, so the set rate
    // stands in.
    f.percent = f.untaxed != 0 ? f.tax / f.untaxed * 100 : taxRate;
    // A tax-free sale still shows its tax rows, at 0%, when the shop has a rate; without a rate
    // they appear just for a tax that is not zero.
    f.shown = f.tax != 0 || taxRate > 0;
    return f;
}

SaleReceiptLayout::Laid SaleReceiptLayout::layOut(const SaleReceipt& receipt, const Settings& settings,
                                                  const ReceiptRows& rows, const QDateTime& now)
{
    const bool arabic = isArabic(receipt, settings);
    const auto l = [arabic](const char* key) { return label(QString::fromLatin1(key), arabic); };
    const QString& symbol = receipt.currencySymbol;
    const int decimals = settings.currencyDecimals;
    const auto money = [&symbol, decimals](double amount) { return ReceiptNumbers::money(symbol, amount, decimals); };
    // now is used just for a sale without a date of its own. The same value goes into the printed
    // date and time and into the QR code.
    const QDateTime date = receipt.orderDate.value_or(now);
    std::vector<ReceiptItem> items;
    // All items are read before a block is built, so a malformed one throws before any layout
    // work.
    for (const auto& item : receipt.items) items.push_back(ReceiptItem::fromMap(item));
    const TaxFigures tax = taxFigures(receipt.subtotal, receipt.taxAmount, receipt.total, settings.taxRate,
                                      settings.taxIncluded, MoneyScale::of(decimals));

    ReceiptBlocks b;
    // The business.
    if (const auto logo = logoOf(receipt.companyLogo)) b.push_back(std::make_shared<ImageBlock>(*logo, 50));
    b.push_back(rows.text(receipt.businessName, 14, true));
    if (!receipt.businessAddress.isEmpty()) b.push_back(rows.text(receipt.businessAddress, 9));
    // The phone number goes into its block as it stands, without processText; the VAT number below
    // is likewise joined to its label after the label has been prepared.
    if (!receipt.businessPhone.isEmpty())
        b.push_back(std::make_shared<TextBlock>(receipt.businessPhone, rows.font(9), Qt::AlignHCenter));
    if (!settings.vatNumber.isEmpty()) {
        b.push_back(std::make_shared<TextBlock>(
            ReceiptRows::processText(l("vatNumber")) + QLatin1Char(' ') + settings.vatNumber, rows.font(9),
            Qt::AlignHCenter));
    }
    const bool refund = receipt.total < 0;
    // A delivery receipt with a negative total gets the delivery title, not the refund one. The
    // box is there for the space and border around the title.
    if (receipt.isDeliveryReceipt || refund) {
        b.push_back(space(4));
        b.push_back(std::make_shared<BoxBlock>(
            ReceiptBlocks{
                rows.text(l(receipt.isDeliveryReceipt ? "deliveryReceiptTitle" : "refundReceiptTitle"), 12, true)},
            BoxBlock::Style{1, 4, std::nullopt, QMarginsF(0, 4, 0, 4), false}));
        b.push_back(space(4));
    }
    b.push_back(rule());

    // The order: its number whole across the width (and the sales a refund
    // takes back), then the details in two columns.
    b.push_back(rows.buildKvRow(l("order"), receipt.orderNumber, true, true));
    for (const QString& original : receipt.refundedOrders)
        b.push_back(rows.buildKvRow(l("originalOrder"), original, false, true));
    // Kept whole because these rows share the width with a second column, where a date or a time
    // could otherwise wrap.
    ReceiptBlocks first{rows.buildKvRow(l("date"), date.toString(QStringLiteral("yyyy-MM-dd")), false, true),
                        rows.buildKvRow(l("time"), date.toString(QStringLiteral("HH:mm:ss")), false, true)};
    ReceiptBlocks second;
    if (receipt.cashierName) second.push_back(rows.buildKvRow(l("cashier"), *receipt.cashierName));
    if (receipt.customerName) second.push_back(rows.buildKvRow(l("customer"), *receipt.customerName));
    if (receipt.customerPhone && !receipt.customerPhone->isEmpty())
        second.push_back(rows.buildKvRow(l("phone"), *receipt.customerPhone, false, true));
    b.push_back(std::make_shared<ColumnsBlock>(std::move(first), std::move(second), 4));
    if (receipt.customerAddress && !receipt.customerAddress->isEmpty()) {
        b.push_back(space(2));
        b.push_back(rows.buildKvRow(l("address"), *receipt.customerAddress));
    }
    if (receipt.isDeliveryReceipt && receipt.deliveryAgentName) {
        b.push_back(space(4));
        // Built directly because buildKvRow would make the label bold; here the label is regular
        // and the agent's name bold, with a wider gap and no space below.
        const auto agent = std::make_shared<KeyValueRowBlock>(
            ReceiptRows::processText(l("deliveryAgent")), rows.font(9),
            ReceiptRows::processText(*receipt.deliveryAgentName), rows.font(9, true), 4, 0);
        b.push_back(std::make_shared<BoxBlock>(
            ReceiptBlocks{agent}, BoxBlock::Style{0, 4, QColor(0xFF, 0xF3, 0xE0), QMarginsF(4, 4, 4, 4), false}));
    }
    b.push_back(space(4));

    // The items and the totals.
    for (auto& row : itemsTable(items, arabic, rows, decimals)) b.push_back(std::move(row));
    b.push_back(space(4));
    b.push_back(rule());
    // The fee is shown for information: nothing here adds it to the total, which is printed as the
    // receipt gives it.
    if (receipt.deliveryFee > 0) b.push_back(rows.buildTotalRow(l("delivery"), money(receipt.deliveryFee)));
    if (tax.shown) {
        // Uses the worked-out untaxed amount, not receipt.subtotal, because the two differ when
        // the tax is extracted from an inclusive total.
        b.push_back(rows.buildTotalRow(l("untaxed"), money(tax.untaxed)));
        b.push_back(rows.buildTotalRow(label(QStringLiteral("vat"), arabic, tax.percent), money(tax.tax)));
    }
    b.push_back(space(2));
    b.push_back(
        std::make_shared<BoxBlock>(ReceiptBlocks{rows.buildTotalRow(l("total"), money(tax.total), 12, true)},
                                   BoxBlock::Style{1, 0, QColor(0xF5, 0xF5, 0xF5), QMarginsF(2, 2, 2, 2), false}));
    b.push_back(space(2));
    // A single tender does not count as a split: it is not listed, and the payment label's row is
    // printed if there is a label. With two or more, the label's text is left out.
    if (receipt.tenders.size() >= 2) {
        // A split payment: each tender on a row of its own.
        b.push_back(rows.text(l("payment"), 10, false, Qt::AlignLeading));
        for (const SaleReceipt::Tender& tender : receipt.tenders)
            b.push_back(rows.buildTotalRow(tender.method, money(tender.amount)));
    } else if (receipt.paymentLabel) {
        b.push_back(rows.buildTotalRow(l("payment"), *receipt.paymentLabel));
    }
    if (receipt.amountToCollect)
        b.push_back(rows.buildTotalRow(l("toCollect"), money(*receipt.amountToCollect), 11, true));
    // A delivery receipt leaves out the paid row; what is still to be collected has its own row
    // above, when given.
    if (!receipt.isDeliveryReceipt) b.push_back(rows.buildTotalRow(l("paid"), money(receipt.amountPaid)));
    if (receipt.change > 0) b.push_back(rows.buildTotalRow(l("change"), money(receipt.change)));
    b.push_back(space(8));

    // The tax authority's QR code.
    if (ZatcaReceiptRules::evaluate(settings.vatNumber, settings.enableZatca) != ZatcaReceiptState::None) {
        // A PosError is logged and the receipt goes on without the code. Other exceptions are not
        // caught here and end the layout.
        try {
            // Generated before the first push, so a failure here leaves no QR block or note
            // behind.
            const QString qr =
                ZatcaService::generateQrCode(receipt.businessName, date, settings.vatNumber, tax.total, tax.tax);
            b.push_back(std::make_shared<QrCodeBlock>(qr, 100));
            b.push_back(std::make_shared<TextBlock>(ReceiptRows::processText(qrNote()), rows.font(7), Qt::AlignHCenter,
                                                    Qt::RightToLeft));
            b.push_back(space(8));
        } catch (const PosError& e) {
            Log::warn(QStringLiteral("Receipt %1 printed without its QR code: %2")
                          .arg(receipt.orderNumber, QString::fromUtf8(e.what())));
        }
    }
    b.push_back(rule());
    // Added even when the footer is empty, as the business name is at the top; the other business
    // texts are skipped when empty.
    b.push_back(rows.text(receipt.receiptFooter, 10));
    // The direction travels with the blocks because they are measured and painted with it later,
    // not here.
    return {std::move(b), arabic ? Qt::RightToLeft : Qt::LeftToRight};
}
