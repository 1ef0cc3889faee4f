#pragma once

#include "core/common/json.h"
#include "core/printing/receipt_fonts.h"

#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class SettingsService;

// Makes the A4 business documents as PDF files in the private documents
// folder (DocumentFiles) and gives the file's path. The document fonts are
// the Amiri fonts built into the program, loaded by the first document and
// kept; a failed load keeps nothing, so the next document tries again.
//
// Threads: calls block (fonts, painting, the write); run them off the UI
// thread. Any thread; documents may be made on several at once.
class PdfService {
public:
    using FontLoader = std::function<ReceiptFonts::Families()>;

    explicit PdfService(const SettingsService& settings, FontLoader loadFonts = &ReceiptFonts::load);

    // The vendor bill, "Purchase Order", from its lines (product_name,
    // product_qty, price_unit, price_subtotal) and the bill (name,
    // partner_name, partner_phone, partner_address, order_date,
    // amount_total, amount_tax). Saved as "purchase_order_<name>.pdf".
    // Throws PosError (no file is written): fonts that cannot be loaded
    // ("Failed to load Arabic fonts (local and online): ..."), a value of the
    // wrong kind, a failed write.
    QString generatePurchaseOrderPdf(const Json& lines, const Json& bill);

    // The customer invoice, in English, from the invoice (name,
    // pos_reference, partner_name or partner_id's name or customer_name,
    // date_order, amount_total, amount_tax), its lines (product_name or
    // full_product_name, quantity or qty, price_unit, price_subtotal) and its
    // payments (amount, payment_method_name or payment_method). Saved as
    // "invoice_<number>.pdf". Throws as above; with the tax QR drawn, a
    // date_order that is no date fails too.
    QString generateInvoicePdf(const Json& order, const Json& lines, const Json& payments);
    // The quotation (stage "quotation") or sale order, in Arabic for "ar"
    // and in English otherwise, from its lines (product_name, quantity,
    // price_unit, tax_rate, price_total) and the order (name, partner_name,
    // order_date, delivery_date, stage, notes, amount_total, amount_tax).
    // Saved as "sale_order_<name>.pdf". Throws as above, and for a date that
    // is no date.
    QString generateSaleOrderPdf(const QString& language, const Json& lines, const Json& order);
    // The shift's sales report: its products (product_name, quantity,
    // total), its order statistics (total_orders, paid_orders,
    // draft_orders, total_amount) and its cash figures. The shift needs a
    // name and start_at. Saved as "session_sales_<name>.pdf".
    QString generateSessionSalesReportPdf(const QString& language, const std::vector<Json>& products, const Json& shift,
                                          const Json& statistics, double closingBalance, double difference,
                                          double openingBalance);
    // The shift's liquidity report (ShiftFigures::getSessionLiquidity): the
    // takings per tender method, in their order, the cash in and out and the
    // total liquidity. Saved as "session_liquidity_<name>.pdf".
    QString generateSessionLiquidityReportPdf(const QString& language, const Json& liquidity, const Json& shift);

private:
    ReceiptFonts::Families fonts();

    const SettingsService& settings_;
    FontLoader loadFonts_;
    std::mutex fontsMutex_;
    std::optional<ReceiptFonts::Families> fonts_;
};
