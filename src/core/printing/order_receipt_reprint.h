#pragma once

#include "core/checkout/pos_order.h"
#include "core/printing/receipt_page_format.h"
#include "core/printing/sale_receipt.h"

#include <QByteArray>
#include <QString>

class LocalPrinterService;
class PosSessionService;
class SettingsService;
class SimpleDatabaseService;

// The sale receipt of a stored order, built again for the order history's
// reprint: the business from the settings, the cashier of the order's shift,
// the customer's phone and address from the partner record (read by id; a
// partner gone leaves them out), and the stored amounts, so that it repeats
// the receipt (and its QR code) printed at the sale: the subtotal is the
// total less the tax, the total the stored total plus the delivery fee.
//
// Threads: any thread; it reads the store and lays out a PDF, so the screens
// run it off the UI thread.
class OrderReceiptReprint {
public:
    // The print job: "Receipt-" and the order number.
    static constexpr const char* kJobPrefix = "Receipt-";

    OrderReceiptReprint(SimpleDatabaseService& store, SettingsService& settings, PosSessionService& sessions,
                        LocalPrinterService& printer);

    // An 80 mm roll as tall as its content, 2 mm margins on every side.
    static ReceiptPageFormat pageFormat();
    static QString jobNameOf(const PosOrder& order);

    // The receipt's inputs, in the language given ("ar" or "en").
    SaleReceipt receiptOf(const PosOrder& order, const QString& currencySymbol, const QString& language);
    // The receipt laid out on pageFormat(), as PDF bytes. Throws when the
    // receipt cannot be built.
    QByteArray pdfOf(const PosOrder& order, const QString& currencySymbol, const QString& language);

private:
    SimpleDatabaseService& store_;
    SettingsService& settings_;
    PosSessionService& sessions_;
    LocalPrinterService& printer_;
};
