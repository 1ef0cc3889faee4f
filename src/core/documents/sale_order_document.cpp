/*
 * Builds the quotation or sale order as a list of blocks, then puts them on A4 pages with the
 * footer. The order's main fields are read and checked first; the header, order box, line table,
 * totals, notes and tax QR follow in that sequence. One flag for Arabic steers the labels, the
 * page direction, the sides of the boxes and the order of the columns, so these have to change
 * together. The build keeps no state between calls: everything comes from its arguments, save the
 * branch's money scale and the current time for an order without a date.
 */
#include "core/documents/sale_order_document.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/box_block.h"
#include "core/printing/receipt_numbers.h"
#include "core/printing/text_block.h"

#include <QDateTime>
#include <algorithm>

namespace {

// A label in the document's language, joined.
QString saleOrderText(bool arabic, QString (AppLocalizations::*text)() const)
{
    // The label is passed as a pointer to an AppLocalizations method and called on the texts of
    // the chosen language, so callers name a label without choosing the language themselves.
    return DocumentFrame::processText((AppLocalizations::inArabic(arabic).*text)());
}

// A line's amounts from its quantity, unit price and tax rate.
TaxedAmounts saleOrderLineAmounts(const Json& item)
{
    // Missing fields count as 0, so a line without a tax rate is worked out at a rate of 0.
    return TaxedAmounts::ofLine(JsonFields::realOr(item, "quantity", 0), JsonFields::realOr(item, "price_unit", 0),
                                JsonFields::realOr(item, "tax_rate", 0), MoneyScale::branch());
}

}  // namespace

ReceiptDocument SaleOrderDocument::build(const DocumentFrame& frame, const CompanyInfo& company,
                                         const QString& language, const Json& lines, const Json& order)
{
    JsonFields::requireObject(order);
    // The match is exact: "AR" or "ar-SA" gives the English document.
    const bool arabic = language == QLatin1String("ar");
    const Qt::LayoutDirection direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    const double total = JsonFields::realOr(order, "amount_total", 0);
    // This tax, 0 when missing, is for the QR. The totals read amount_tax again as an optional
    // value, to keep a missing tax apart from a tax of 0.
    const double tax = JsonFields::realOr(order, "amount_tax", 0);
    // The date goes into both the order box and the tax QR, so an order without one carries the
    // current time in both.
    const QDateTime orderDate = JsonFields::isMissing(order, "order_date")
                                    ? QDateTime::currentDateTime()
                                    : JsonFields::requireDate(order, "order_date");
    // Unlike the order date, a missing delivery date gets no substitute; its line is left out of
    // the box.
    const std::optional<QDateTime> deliveryDate =
        JsonFields::isMissing(order, "delivery_date")
            ? std::nullopt
            : std::optional<QDateTime>(JsonFields::requireDate(order, "delivery_date"));
    // Decides the title and whether a tax QR may be drawn. An order without a stage is treated as
    // a sale order.
    const bool quotation = JsonFields::textOr(order, "stage", QString()) == QLatin1String("quotation");
    const QString name = JsonFields::textOr(order, "name", QString());

    ReceiptBlocks blocks = frame.header(company, direction);
    blocks.push_back(DocumentFrame::gap(20));
    blocks.push_back(frame.title(quotation ? saleOrderText(arabic, &AppLocalizations::quotation)
                                           : saleOrderText(arabic, &AppLocalizations::saleOrderDocumentSaleOrder),
                                 name));
    blocks.push_back(DocumentFrame::gap(20));

    // The order box, as wide as its lines, at the start edge.
    const QString customer =
        JsonFields::textOr(order, "partner_name", saleOrderText(arabic, &AppLocalizations::saleOrderDocumentNA));
    // The customer's line runs in the direction of the customer's name (in
    // Arabic, of its label), the others in their own.
    const auto line = [&](const QString& text, bool bold) {
        // The bold flag also marks the customer's line, the one call that passes true. Making
        // another line bold would give it the direction of the customer's name in an English
        // document.
        const QString shown = DocumentFrame::processText(text);
        return std::make_shared<TextBlock>(shown, frame.font(10, bold), Qt::AlignLeading,
                                           DocumentFrame::textDirection(bold && !arabic ? customer : shown));
    };
    // Each line after the first 4 points below the one before; the box takes
    // the width of its widest line.
    BoxBlock::Style below(0, 0, std::nullopt, QMarginsF(0, 4, 0, 0), true);
    below.placement = arabic ? Qt::AlignRight : Qt::AlignLeft;
    ReceiptBlocks info;
    info.push_back(line(saleOrderText(arabic, &AppLocalizations::saleOrderDocumentCustomer) + customer, true));
    info.push_back(std::make_shared<BoxBlock>(
        ReceiptBlocks{line(saleOrderText(arabic, &AppLocalizations::saleOrderDocumentOrderDate) +
                               orderDate.toString(QStringLiteral("yyyy-MM-dd")),
                           false)},
        below));
    if (deliveryDate) {
        info.push_back(std::make_shared<BoxBlock>(
            ReceiptBlocks{line(saleOrderText(arabic, &AppLocalizations::saleOrderDocumentDeliveryDate) +
                                   deliveryDate->toString(QStringLiteral("yyyy-MM-dd")),
                               false)},
            below));
    }
    // A changed copy of the shared box style; the notes box further down uses the style as it
    // comes.
    BoxBlock::Style box = DocumentFrame::infoBox();
    box.fitContent = true;
    box.placement = arabic ? Qt::AlignRight : Qt::AlignLeft;
    blocks.push_back(std::make_shared<BoxBlock>(info, box));
    blocks.push_back(DocumentFrame::gap(20));

    // The lines: the product column at the start edge, the figures after it.
    const Qt::Alignment productSide = DocumentFrame::fixed(arabic ? Qt::AlignRight : Qt::AlignLeft);
    // The sides swap with the language to match the reversed columns, so the product stays at the
    // outer edge where reading starts.
    const Qt::Alignment figureSide = DocumentFrame::fixed(arabic ? Qt::AlignLeft : Qt::AlignRight);
    std::vector<double> shares{3, 1, 1.6, 1.4, 1.6};
    std::vector<TableBlock::Row> rows;
    // Rows are written in English order, product first, and turned round here for Arabic. Each row
    // of the table has to pass through this, or its cells would stand under the wrong headings.
    const auto mirrored = [&](std::vector<TableBlock::Cell> cells) {
        if (arabic) std::reverse(cells.begin(), cells.end());
        return cells;
    };
    rows.push_back(
        {mirrored({frame.cell(saleOrderText(arabic, &AppLocalizations::manufacturingProductLabel), productSide, true),
                   frame.cell(saleOrderText(arabic, &AppLocalizations::qtyAbbr), figureSide, true),
                   frame.cell(saleOrderText(arabic, &AppLocalizations::unitPrice), figureSide, true),
                   frame.cell(saleOrderText(arabic, &AppLocalizations::orderDetailsTaxLabel), figureSide, true),
                   frame.cell(saleOrderText(arabic, &AppLocalizations::total), figureSide, true)}),
         DocumentFrame::kLightGrey});
    if (!lines.is_null() && !lines.is_array()) throw PosError(QStringLiteral("The order's lines are not a list"));
    for (const Json& item : lines.is_array() ? lines : Json::array()) {
        JsonFields::requireObject(item);
        const double quantity = JsonFields::realOr(item, "quantity", 0);
        const double price = JsonFields::realOr(item, "price_unit", 0);
        const TaxedAmounts amounts = saleOrderLineAmounts(item);
        // A price_total on the line wins over the computed total, while the tax column is computed
        // in either case.
        const double lineTotal = JsonFields::realOr(item, "price_total", amounts.total.toReal());
        rows.push_back({mirrored({frame.cell(DocumentFrame::processText(
                                                 JsonFields::textOr(item, "product_name", QStringLiteral("N/A"))),
                                             productSide),
                                  frame.cell(ReceiptNumbers::quantity(quantity), figureSide),
                                  frame.cell(DocumentFrame::money(price), figureSide),
                                  frame.cell(DocumentFrame::money(amounts.tax.toReal()), figureSide),
                                  frame.cell(DocumentFrame::money(lineTotal), figureSide)}),
                        std::nullopt});
    }
    // The widths turn with the cells: 3, 1, 1.6, 1.4, 1.6 becomes 1.6, 1.4, 1.6, 1, 3, which keeps
    // the widest column for the product.
    if (arabic) std::reverse(shares.begin(), shares.end());
    for (auto& row : DocumentFrame::flowingTable(shares, std::move(rows))) blocks.push_back(std::move(row));
    blocks.push_back(DocumentFrame::gap(20));
    // The totals come from the order's amounts, not from a sum of the rows. The language is
    // narrowed to "ar" or "en", so a code such as "fr" arrives as "en", like the rest of the
    // document.
    blocks.push_back(frame.totals(DocumentFrame::totalsOf(company.taxIncluded, total, company.taxRate,
                                                          JsonFields::optionalReal(order, "amount_tax")),
                                  company.taxRate, arabic ? QStringLiteral("ar") : QStringLiteral("en")));

    const QString notes = JsonFields::textOr(order, "notes", QString());
    // Without notes, neither the gap nor the box is added.
    if (!notes.isEmpty()) {
        blocks.push_back(DocumentFrame::gap(40));
        // The notes run in the direction of their own text, which may differ from that of the
        // document.
        const QString text = DocumentFrame::processText(notes);
        ReceiptBlocks notesBox{
            std::make_shared<TextBlock>(
                DocumentFrame::processText(saleOrderText(arabic, &AppLocalizations::saleOrderDocumentNotes)),
                frame.font(10, true)),
            DocumentFrame::gap(4),
            std::make_shared<TextBlock>(text, frame.font(10), Qt::AlignLeading, DocumentFrame::textDirection(text))};
        blocks.push_back(std::make_shared<BoxBlock>(notesBox, DocumentFrame::infoBox()));
    }

    // A quotation gets no tax QR, whatever the company's settings are.
    if (!quotation && DocumentFrame::carriesTaxQr(company)) {
        blocks.push_back(DocumentFrame::gap(20));
        for (auto& block : frame.taxQr(company, orderDate, total, tax)) blocks.push_back(std::move(block));
    }

    ReceiptDocument document;
    document.addPages(DocumentFrame::page(), std::move(blocks), direction, frame.footer());
    return document;
}
