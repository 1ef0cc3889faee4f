/*
 * Turns an order, its lines and its payments, given as JSON, into an A4 invoice. build reads the
 * order first, then adds blocks from top to bottom: shop header, title, customer box, lines,
 * totals, payments and the tax QR. Shared looks and sums come from DocumentFrame; this code picks
 * the fields and their fallbacks. Blocks are gathered in one list and become pages only at the
 * end, so a value that throws midway leaves no partial document.
 */
#include "core/documents/invoice_document.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/printing/box_block.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"

#include <QDateTime>
#include <cmath>

namespace {

// The invoice's lines are padded more than the frame's other tables.
constexpr double kInvoiceCellPadding = 8;

// Null counts as an empty list, and any other value that is not a list throws. The result is a
// reference, either into the caller's JSON or to the static empty array, which outlives the call.
const Json& invoiceListOf(const Json& list, const char* what)
{
    static const Json none = Json::array();
    if (list.is_null()) return none;
    if (!list.is_array()) throw PosError(QStringLiteral("The invoice's %1 are not a list").arg(QLatin1String(what)));
    return list;
}

// The partner_id map's text under key, when partner_id is a map holding one.
QString invoicePartnerText(const Json& order, const char* key)
{
    const Json& partner = JsonFields::valueOf(order, "partner_id");
    // A partner_id that is not a map, such as a bare id, gives empty text, so callers need only
    // test for empty.
    return partner.is_object() ? JsonFields::textOr(partner, key, QString()) : QString();
}

}  // namespace

QString InvoiceDocument::numberOf(const Json& order)
{
    if (!JsonFields::isMissing(order, "pos_reference")) return JsonFields::textOr(order, "pos_reference", QString());
    return JsonFields::textOr(order, "name", QString());
}

QString InvoiceDocument::customerOf(const Json& order)
{
    if (!JsonFields::isMissing(order, "partner_name")) return JsonFields::textOr(order, "partner_name", QString());
    // An empty partner name is passed over, so customer_name still gets its turn.
    if (const QString name = invoicePartnerText(order, "name"); !name.isEmpty()) return name;
    return JsonFields::textOr(order, "customer_name", QStringLiteral("Walk-in Customer"));
}

ReceiptDocument InvoiceDocument::build(const DocumentFrame& frame, const CompanyInfo& company, const Json& order,
                                       const Json& lines, const Json& payments)
{
    // Checked before any field is read, so that an order of the wrong kind throws at once.
    JsonFields::requireObject(order);
    const double total = JsonFields::realOr(order, "amount_total", 0);
    const double tax = JsonFields::realOr(order, "amount_tax", 0);
    // The clock is read once and kept as text, so that the customer box and the QR of an order
    // without a date carry the same moment.
    const QString date = JsonFields::isMissing(order, "date_order")
                             ? QDateTime::currentDateTime().toString(Qt::ISODate)
                             : JsonFields::textOr(order, "date_order", QString());
    // Used in the title as it is and in the customer box, where an empty number shows as "N/A".
    const QString number = numberOf(order);

    ReceiptBlocks blocks = frame.header(company);
    blocks.push_back(DocumentFrame::gap(10));
    blocks.push_back(frame.title(QStringLiteral("Invoice"), number));
    blocks.push_back(DocumentFrame::gap(10));

    // The customer box.
    ReceiptBlocks customer;
    const QString name = DocumentFrame::processText(customerOf(order));
    customer.push_back(std::make_shared<TotalRowBlock>(QStringLiteral("Customer: ") + name, frame.font(10, true),
                                                       QStringLiteral("Date: ") + DocumentFrame::formatDate(date),
                                                       frame.font(10)));
    customer.push_back(DocumentFrame::gap(4));
    customer.push_back(std::make_shared<TextBlock>(
        QStringLiteral("Invoice Number: ") + (number.isEmpty() ? QStringLiteral("N/A") : number), frame.font(10)));
    // Each line brings its own gap, so a missing email or website leaves no hole in the box.
    for (const auto& [key, label] : {std::pair{"email", "Email: "}, std::pair{"website", "Website: "}}) {
        const QString value = invoicePartnerText(order, key);
        if (value.isEmpty()) continue;
        customer.push_back(DocumentFrame::gap(4));
        customer.push_back(std::make_shared<TextBlock>(QLatin1String(label) + value, frame.font(10)));
    }
    blocks.push_back(std::make_shared<BoxBlock>(customer, DocumentFrame::infoBox()));
    blocks.push_back(DocumentFrame::gap(10));

    // The lines, under a blue header.
    const Qt::Alignment left = DocumentFrame::fixed(Qt::AlignLeft);
    const Qt::Alignment centre = DocumentFrame::fixed(Qt::AlignHCenter);
    const Qt::Alignment right = DocumentFrame::fixed(Qt::AlignRight);
    // The text is white because the header row is filled with blue; with another fill it would
    // have to change too.
    const auto header = [&](const char* text, Qt::Alignment alignment) {
        TableBlock::Cell cell = frame.cell(QLatin1String(text), alignment, true);
        cell.color = Qt::white;
        return cell;
    };
    std::vector<TableBlock::Row> rows;
    rows.push_back({{header("DESCRIPTION", left), header("QUANTITY", centre), header("UNIT PRICE", right),
                     header("TAXES", centre), header("AMOUNT", right)},
                    DocumentFrame::kBlue});
    // The shop's rate, rounded to a whole percent and repeated on each line; it is not read from
    // the line.
    const QString rate = QString::number(std::lround(company.taxRate)) + QLatin1Char('%');
    for (const Json& line : invoiceListOf(lines, "lines")) {
        JsonFields::requireObject(line);
        // The quantity is taken from "quantity" when given, else from "qty", else it is 0.
        const double quantity = JsonFields::isMissing(line, "quantity") ? JsonFields::realOr(line, "qty", 0)
                                                                        : JsonFields::realOr(line, "quantity", 0);
        const double price = JsonFields::realOr(line, "price_unit", 0);
        // Without a price_subtotal the amount is worked out: 3 at 25 gives 75. A given subtotal is
        // shown even when it differs from that product.
        const double amount = JsonFields::realOr(line, "price_subtotal", quantity * price);
        const QString product = JsonFields::isMissing(line, "product_name")
                                    ? JsonFields::textOr(line, "full_product_name", QStringLiteral("N/A"))
                                    : JsonFields::textOr(line, "product_name", QString());
        rows.push_back({{frame.cell(DocumentFrame::processText(product), left),
                         frame.cell(QString::number(quantity, 'f', 2) + QStringLiteral(" Units"), centre),
                         frame.cell(DocumentFrame::money(price), right), frame.cell(rate, centre),
                         frame.cell(DocumentFrame::money(amount), right)},
                        Qt::white});
    }
    // One share for each of the five cells; a new column needs its entry here, in the header row
    // and in each line's row. The rows are moved away and are not to be used after this.
    for (auto& row : DocumentFrame::flowingTable({3.4, 1.6, 1.6, 1, 1.6}, std::move(rows), kInvoiceCellPadding))
        blocks.push_back(std::move(row));
    blocks.push_back(DocumentFrame::gap(10));
    // optionalReal keeps an absent amount_tax absent, so that totalsOf works the tax out from the
    // rate; the tax read above turns absent into 0 and would suppress that.
    blocks.push_back(frame.totals(DocumentFrame::totalsOf(company.taxIncluded, total, company.taxRate,
                                                          JsonFields::optionalReal(order, "amount_tax")),
                                  company.taxRate));

    // The payments.
    blocks.push_back(DocumentFrame::gap(5));
    const Json& paid = invoiceListOf(payments, "payments");
    // With no payments neither the heading nor an empty table is drawn.
    if (!paid.empty()) {
        blocks.push_back(std::make_shared<TextBlock>(QStringLiteral("Payment Details:"), frame.font(11, true)));
        blocks.push_back(DocumentFrame::gap(5));
        std::vector<TableBlock::Row> payRows;
        payRows.push_back({{frame.cell(QStringLiteral("Payment Method"), left, true),
                            frame.cell(QStringLiteral("Amount"), right, true)},
                           DocumentFrame::kLightGrey});
        for (const Json& payment : paid) {
            JsonFields::requireObject(payment);
            const QString method = !JsonFields::isMissing(payment, "payment_method_name")
                                       ? JsonFields::textOr(payment, "payment_method_name", QString())
                                       : JsonFields::textOr(payment, "payment_method", QStringLiteral("Cash"));
            payRows.push_back({{frame.cell(DocumentFrame::processText(method), left),
                                frame.cell(DocumentFrame::money(JsonFields::realOr(payment, "amount", 0)), right)},
                               std::nullopt});
        }
        for (auto& row : DocumentFrame::flowingTable({3, 2}, std::move(payRows))) blocks.push_back(std::move(row));
    }

    if (DocumentFrame::carriesTaxQr(company)) {
        // Stricter than the customer box: formatDate shows a date it cannot parse as it came,
        // while requireDate throws, since the QR needs a real moment.
        const QDateTime moment = JsonFields::isMissing(order, "date_order")
                                     ? QDateTime::fromString(date, Qt::ISODate)
                                     : JsonFields::requireDate(order, "date_order");
        blocks.push_back(DocumentFrame::gap(20));
        for (auto& block : frame.taxQr(company, moment, total, tax)) blocks.push_back(std::move(block));
    }

    ReceiptDocument document;
    // The page runs left to right, as the invoice is in English; Arabic names keep their own
    // direction within their blocks. The footer is passed apart from the flowing blocks.
    document.addPages(DocumentFrame::page(), std::move(blocks), Qt::LeftToRight, frame.footer());
    return document;
}
