#pragma once

#include "core/checkout/pos_order.h"
#include "core/partners/partner.h"
#include "core/printing/receipt_page_format.h"
#include "core/printing/sale_receipt.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class LocalPrinterService;
class PosSessionService;
class SettingsService;
class SimpleDatabaseService;

// The receipt a delivery man takes with an order: the sale receipt marked as
// a delivery receipt, on an 80 mm roll with 10 mm margins, with the business
// of the settings, the customer's phone and address as stored now, the
// cashier of the open shift and the delivery man's name. The tax printed is
// the order's own; the amount before tax is the lines' total less it. It goes
// out before the money comes in: it names no tender, and says what the
// delivery man is to collect (the order's total and fee).
//
// It prints directly on the system printer when the receipt printer is
// enabled and is not a network printer; otherwise, or when that fails, the
// caller hands the PDF to the print dialog.
//
// Threads: any thread (reads the store and prints: off the UI thread).
class DeliveryReceipts {
public:
    static constexpr double kRollWidthMm = 80;
    static constexpr double kRollMarginMm = 10;

    // What the receipt is of: the order as its assignment stored it, and the
    // delivery man it went to.
    struct Assignment {
        PosOrder order;
        QString deliveryManName;
        std::optional<QString> deliveryManPhone;
        QString motorcycleNumber;
        double deliveryFee = 0;
    };
    struct Customer {
        bool found = false;  // the order names a partner whose row is there
        std::optional<QString> phone;
        std::optional<QString> address;
    };
    struct Printed {
        bool direct = false;  // the receipt printer took it
        QByteArray pdf;       // the receipt, for the print dialog
    };

    DeliveryReceipts(SimpleDatabaseService& store, SettingsService& settings, PosSessionService& sessions,
                     LocalPrinterService& printer);

    static ReceiptPageFormat pageFormat();
    // "Delivery-Receipt-" and the order's name.
    static QString jobNameOf(const PosOrder& order);
    // The first of these that is not blank: the order's delivery address,
    // the full text of the partner's default address, the partner's own
    // address line; none when none is (or without a partner).
    static std::optional<QString> addressOf(const PosOrder& order, const std::optional<Partner>& partner);
    // The receipt of the assignment; the business fields are left empty.
    static SaleReceipt saleReceiptOf(const Assignment& assignment, const Customer& customer,
                                     const std::optional<QString>& cashier, const QString& language,
                                     const QString& currencySymbol);

    // The currency symbol of the settings.
    QString currencySymbol();
    // The order's customer as stored now: none without partner_id or when
    // his row is gone. Throws when the store fails.
    Customer customerOf(const PosOrder& order);
    // The receipt as printed: the business of the settings, the customer
    // and the cashier read now (a failure of either is logged and leaves
    // them out). Throws when the receipt cannot be laid out.
    QByteArray pdfOf(const Assignment& assignment, const QString& language, const QString& currencySymbol);
    // Builds the receipt and prints it directly when the settings say so and
    // stillWanted() holds just before; a failing direct print is logged and
    // leaves direct false. Throws when the receipt cannot be built.
    Printed print(const Assignment& assignment, const QString& language, const QString& currencySymbol,
                  const std::function<bool()>& stillWanted);

private:
    SimpleDatabaseService& store_;
    SettingsService& settings_;
    PosSessionService& sessions_;
    LocalPrinterService& printer_;
};
