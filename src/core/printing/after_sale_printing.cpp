/*
 * Gathers a sale and its payment into a receipt, then prints that receipt and the kitchen tickets.
 * receiptOf only collects values and needs no printer, so it can run apart from print, which may
 * block. print takes the cart items separately because the tickets are made from those, not from
 * the receipt's items. Its two steps each have their own exception handler, so the second runs
 * whatever the first came to.
 */
#include "core/printing/after_sale_printing.h"

#include "core/checkout/checkout_payment.h"
#include "core/checkout/checkout_sale.h"
#include "core/checkout/refund_lines.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"

AfterSalePrinting::AfterSalePrinting(LocalPrinterService& printer, KitchenPrintService& kitchen)
    : printer_(printer),
      kitchen_(kitchen)
{}

SaleReceipt AfterSalePrinting::receiptOf(const CheckoutSale& sale, const CheckoutPayment& payment,
                                         const QString& language, const QDateTime& now)
{
    SaleReceipt receipt;
    receipt.cashierName = sale.userName;
    receipt.items = sale.cartItems;
    receipt.orderDate = sale.orderDate(now);
    receipt.orderNumber = sale.orderName;
    receipt.customerAddress = sale.customerAddressText();
    receipt.change = payment.change();
    receipt.amountPaid = payment.amountPaid();
    receipt.subtotal = sale.subtotalBeforeTax();
    receipt.taxAmount = sale.tax();
    receipt.total = sale.total;
    // Without a customer the name and phone keep their defaults; the address comes from the sale
    // itself, outside this check.
    if (sale.customer) {
        receipt.customerName = sale.customer->name;
        receipt.customerPhone = sale.customer->phone;
    }
    receipt.paymentLabel = payment.paymentLabel();
    for (const auto& line : payment.split()) receipt.tenders.push_back({line.paymentMethodName, line.amount});
    if (sale.currentOrder) receipt.refundedOrders = RefundLines::refundedOrderNames(sale.currentOrder->lines);
    receipt.deliveryFee = sale.deliveryFee;
    receipt.language = language;
    return receipt;
}

AfterSalePrinting::Outcome AfterSalePrinting::print(const SaleReceipt& receipt, const std::vector<Json>& cartItems)
{
    Outcome outcome;
    try {
        if (!printer_.isAutoPrintEnabled()) {
            Log::info(QStringLiteral("Automatic receipt printing is off; no receipt for ") + receipt.orderNumber);
        } else {
            // A print that reports failure still leaves its result here with ok false; an
            // exception leaves none.
            outcome.receipt = printer_.printReceiptDirect(receipt);
            Log::info(
                QStringLiteral("Receipt of %1 printed: %2")
                    .arg(receipt.orderNumber, outcome.receipt->ok ? QStringLiteral("yes") : QStringLiteral("no")));
        }
    } catch (const std::exception& e) {
        // The exception may come after the result was stored, so it is cleared to make a failed
        // step read as none.
        outcome.receipt.reset();
        Log::fail(QStringLiteral("Error printing main receipt: ") + PosError::messageOf(e));
    }
    try {
        // If this throws, the assignment never happens and outcome.tickets keeps its default, even
        // if some tickets had already gone out.
        outcome.tickets = kitchen_.printItemTickets(cartItems, receipt.orderNumber, receipt.language);
        for (const auto& ticket : outcome.tickets.tickets) {
            // The run is over by now, so this loop only reports: a failed ticket logs its error
            // and leaves ticketsCompleted true.
            Log::info(QStringLiteral("Kitchen ticket of %1: %2")
                          .arg(ticket.productName, ticket.result.ok ? QStringLiteral("sent") : ticket.result.error));
        }
        if (outcome.tickets.skippedLines > 0) {
            Log::info(QStringLiteral("%1 item(s) without a category got no kitchen ticket")
                          .arg(outcome.tickets.skippedLines));
        }
        Log::info(QStringLiteral("✓ Kitchen receipts printing completed"));
    } catch (const std::exception& e) {
        outcome.ticketsCompleted = false;
        Log::fail(QStringLiteral("Error printing kitchen receipts: ") + PosError::messageOf(e));
    }
    return outcome;
}
