/*
 * Turns the JSON of bills, invoices, orders and shifts into PDF files and gives back what
 * DocumentFiles::save returns. Each generator takes the font families, makes a DocumentFrame of
 * them, reads the company from the settings anew, gets a ReceiptDocument and saves its PDF under a
 * name made from the record. The purchase order is laid out here, while the other documents come
 * from builders of their own. Saving is the last step, so a value that throws on the way leaves no
 * file. The calls share the settings and the cached fonts, and a mutex guards the fonts.
 */
#include "core/documents/pdf_service.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/documents/company_info.h"
#include "core/documents/document_files.h"
#include "core/documents/document_frame.h"
#include "core/documents/invoice_document.h"
#include "core/documents/sale_order_document.h"
#include "core/documents/shift_report_documents.h"
#include "core/printing/box_block.h"
#include "core/printing/receipt_document.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"

#include <QDateTime>

// The settings are kept by reference and must outlive the service. The loader is only stored here
// and first runs when a document asks for its fonts.
PdfService::PdfService(const SettingsService& settings, FontLoader loadFonts)
    : settings_(settings),
      loadFonts_(std::move(loadFonts))
{}

// Returns a copy of the cached families, so a document goes on painting with its own after the
// lock is released.
ReceiptFonts::Families PdfService::fonts()
{
    // The lock is held through the load as well: documents started together wait for the first
    // one's load instead of each running the loader.
    std::lock_guard lock(fontsMutex_);
    if (fonts_) return *fonts_;
    try {
        fonts_ = loadFonts_();
    } catch (const std::exception& e) {
        // When the loader throws, the assignment to fonts_ does not happen and the cache stays
        // empty. Callers see a PosError whatever standard exception the loader threw.
        throw PosError(QStringLiteral("Failed to load Arabic fonts (local and online): ") + PosError::messageOf(e));
    }
    return *fonts_;
}

// Lays the bill out from top to bottom: header, title, supplier box, lines, totals. The fixed
// labels are English, so the page runs left to right even when names in it are Arabic.
QString PdfService::generatePurchaseOrderPdf(const Json& lines, const Json& bill)
{
    const DocumentFrame frame(fonts());
    const CompanyInfo company = CompanyInfo::read(settings_);
    // A missing total counts as 0, but a missing tax stays empty, so that totalsOf can tell it
    // from a tax of 0.
    const double total = JsonFields::realOr(bill, "amount_total", 0);
    const std::optional<double> tax = JsonFields::optionalReal(bill, "amount_tax");
    // A bill without a date shows the current day. It is made into ISO text because formatDate
    // takes text, as the bill's own date is.
    const QString date = JsonFields::isMissing(bill, "order_date") ? QDateTime::currentDateTime().toString(Qt::ISODate)
                                                                   : JsonFields::requireText(bill, "order_date");
    const QString name = JsonFields::textOr(bill, "name", QString());

    ReceiptBlocks blocks = frame.header(company);
    blocks.push_back(DocumentFrame::gap(10));
    blocks.push_back(frame.title(QStringLiteral("Purchase Order"), name));
    blocks.push_back(DocumentFrame::gap(10));

    // The supplier box.
    ReceiptBlocks supplier;
    const QString partner = DocumentFrame::processText(JsonFields::textOr(bill, "partner_name", QStringLiteral("N/A")));
    supplier.push_back(std::make_shared<TotalRowBlock>(QStringLiteral("Supplier: ") + partner, frame.font(10, true),
                                                       QStringLiteral("Date: ") + DocumentFrame::formatDate(date),
                                                       frame.font(10)));
    // Phone and address each bring the gap above them, so an absent one leaves no blank space in
    // the box.
    if (const auto phone = JsonFields::optionalText(bill, "partner_phone")) {
        supplier.push_back(DocumentFrame::gap(4));
        supplier.push_back(std::make_shared<TextBlock>(QStringLiteral("Phone: ") + *phone, frame.font(10)));
    }
    if (const auto address = JsonFields::optionalText(bill, "partner_address")) {
        const QString text = QStringLiteral("Address: ") + DocumentFrame::processText(*address);
        supplier.push_back(DocumentFrame::gap(4));
        supplier.push_back(
            std::make_shared<TextBlock>(text, frame.font(10), Qt::AlignLeading, DocumentFrame::textDirection(text)));
    }
    blocks.push_back(std::make_shared<BoxBlock>(supplier, DocumentFrame::infoBox()));
    blocks.push_back(DocumentFrame::gap(10));

    // The lines.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<TableBlock::Row> rows;
    rows.push_back(
        {{frame.cell(QStringLiteral("Product"), left, true), frame.cell(QStringLiteral("Qty"), right, true),
          frame.cell(QStringLiteral("Unit Price"), right, true), frame.cell(QStringLiteral("Total"), right, true)},
         DocumentFrame::kLightGrey});
    // Null lines count as an empty list, which leaves a table with just its heading row. Any other
    // value that is not a list stops the document.
    if (!lines.is_null() && !lines.is_array()) throw PosError(QStringLiteral("The bill's lines are not a list"));
    // The conditional makes a temporary copy of the list, and the loop keeps that copy alive until
    // it ends.
    for (const Json& line : lines.is_array() ? lines : Json::array()) {
        JsonFields::requireObject(line);
        const double quantity = JsonFields::realOr(line, "product_qty", 0);
        const double price = JsonFields::realOr(line, "price_unit", 0);
        // A subtotal given on the line wins over the product: 3 at 2.50 shows 7.50 unless
        // price_subtotal says otherwise.
        const double subtotal = JsonFields::realOr(line, "price_subtotal", quantity * price);
        rows.push_back(
            {{frame.cell(DocumentFrame::processText(JsonFields::textOr(line, "product_name", QStringLiteral("N/A"))),
                         left),
              frame.cell(QString::number(quantity, 'f', 2), right), frame.cell(DocumentFrame::money(price), right),
              frame.cell(DocumentFrame::money(subtotal), right)},
             std::nullopt});
    }
    // A row at a time, so that a long bill flows over pages.
    for (auto& row : DocumentFrame::flowingTable({4, 1.2, 1.8, 1.8}, std::move(rows))) blocks.push_back(std::move(row));
    blocks.push_back(DocumentFrame::gap(10));
    // The totals rest on the bill's own amounts and the company's tax settings. They are not added
    // up from the rows above, so the two can differ if the data does.
    blocks.push_back(
        frame.totals(DocumentFrame::totalsOf(company.taxIncluded, total, company.taxRate, tax), company.taxRate));

    ReceiptDocument document;
    document.addPages(DocumentFrame::page(), std::move(blocks), Qt::LeftToRight, frame.footer());
    return DocumentFiles::save(document.toPdf(QStringLiteral("Purchase Order ") + name),
                               QStringLiteral("purchase_order_") + name + QStringLiteral(".pdf"));
}

// The number is worked out once and serves both the PDF's title and the file name, so the two
// agree.
QString PdfService::generateInvoicePdf(const Json& order, const Json& lines, const Json& payments)
{
    const DocumentFrame frame(fonts());
    const QString number = InvoiceDocument::numberOf(order);
    const ReceiptDocument document =
        InvoiceDocument::build(frame, CompanyInfo::read(settings_), order, lines, payments);
    return DocumentFiles::save(document.toPdf(QStringLiteral("Invoice ") + number),
                               QStringLiteral("invoice_") + number + QStringLiteral(".pdf"));
}

QString PdfService::generateSaleOrderPdf(const QString& language, const Json& lines, const Json& order)
{
    const DocumentFrame frame(fonts());
    const ReceiptDocument document =
        SaleOrderDocument::build(frame, CompanyInfo::read(settings_), language, lines, order);
    // Read after the build, which has by then refused an order that is not an object.
    const QString name = JsonFields::textOr(order, "name", QString());
    return DocumentFiles::save(document.toPdf(name), QStringLiteral("sale_order_") + name + QStringLiteral(".pdf"));
}

QString PdfService::generateSessionSalesReportPdf(const QString& language, const std::vector<Json>& products,
                                                  const Json& shift, const Json& statistics, double closingBalance,
                                                  double difference, double openingBalance)
{
    const DocumentFrame frame(fonts());
    // One scale converts all three cash figures, so they are rounded alike, and the report can
    // test the difference for zero as Money instead of as a raw double.
    const MoneyScale scale = MoneyScale::branch();
    const ReceiptDocument document =
        ShiftReportDocuments::sales(frame, CompanyInfo::read(settings_), language, products, shift, statistics,
                                    Money::fromReal(closingBalance, scale), Money::fromReal(difference, scale),
                                    Money::fromReal(openingBalance, scale));
    const QString name = ShiftReportDocuments::nameOf(shift);
    return DocumentFiles::save(document.toPdf(QStringLiteral("Session Sales Report ") + name),
                               QStringLiteral("session_sales_") + name + QStringLiteral(".pdf"));
}

QString PdfService::generateSessionLiquidityReportPdf(const QString& language, const Json& liquidity, const Json& shift)
{
    const DocumentFrame frame(fonts());
    const ReceiptDocument document =
        ShiftReportDocuments::liquidity(frame, CompanyInfo::read(settings_), language, liquidity, shift);
    // The build has already asked for this name through the same function, so a shift without one
    // fails before this point.
    const QString name = ShiftReportDocuments::nameOf(shift);
    return DocumentFiles::save(document.toPdf(QStringLiteral("Session Liquidity Report ") + name),
                               QStringLiteral("session_liquidity_") + name + QStringLiteral(".pdf"));
}
