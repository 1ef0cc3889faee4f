#pragma once

#include "core/common/json.h"
#include "core/printing/kitchen_ticket_run.h"
#include "core/printing/print_result.h"
#include "core/printing/sale_receipt.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class CheckoutPayment;
class KitchenPrintService;
struct CheckoutSale;
class LocalPrinterService;

// What a completed sale prints, in this order: its receipt, only while
// automatic printing is on, then one kitchen ticket per cart item with a
// category, in cart order, each on its category's printer. A receipt that
// fails does not hold back the tickets, and a ticket that fails does not
// stop the next; nothing of it ever undoes the sale.
//
// Threads: any thread. It blocks (printers, the pauses between tickets):
// the till runs it on the PrintQueue.
class AfterSalePrinting {
public:
    struct Outcome {
        // None when automatic printing was off or the receipt step failed.
        std::optional<PrintResult> receipt;
        KitchenTicketRun tickets;
        // False when an unexpected failure dropped the remaining tickets.
        bool ticketsCompleted = true;
    };

    AfterSalePrinting(LocalPrinterService& printer, KitchenPrintService& kitchen);

    // The receipt of a sale as it was paid (the business left to the
    // printing): the cashier, the cart items, the order's date (else now),
    // its number, the customer's name, phone and address, the tender with its
    // label (none without a method), the subtotal before tax, the order's tax
    // and the delivery fee, in the language given.
    static SaleReceipt receiptOf(const CheckoutSale& sale, const CheckoutPayment& payment, const QString& language,
                                 const QDateTime& now);

    // The receipt (its business taken from the settings) and the tickets of
    // the items, every ticket in the receipt's language and under its order
    // number. Logs each step; never throws.
    Outcome print(const SaleReceipt& receipt, const std::vector<Json>& cartItems);

private:
    LocalPrinterService& printer_;
    KitchenPrintService& kitchen_;
};
