#pragma once

#include "core/common/json.h"
#include "core/printing/receipt_fonts.h"

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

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

private:
    ReceiptFonts::Families fonts();

    const SettingsService& settings_;
    FontLoader loadFonts_;
    std::mutex fontsMutex_;
    std::optional<ReceiptFonts::Families> fonts_;
};
