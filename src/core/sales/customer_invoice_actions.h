#pragma once

#include "core/payments/document_payment.h"
#include "core/payments/payment.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_reconciliation.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/customer_invoice_service.h"

#include <QString>
#include <optional>
#include <vector>

class JournalEntryService;
class PaymentService;
class ProductMoveService;
class ReconciliationService;
class SignedInUser;
class SimpleDatabaseService;

// What the invoice screens do to an invoice: save it from the form, confirm,
// cancel, register a payment, and read what its details show. Each change
// tests the right "sales.invoices" as it runs and reads the invoice again
// inside its store unit, so that what the screen showed a while ago decides
// nothing:
//
// - confirm: a draft's stock moves ("sale", one per line, every one checked
//   before any is written), its "out_invoice" entry and the state
//   "confirmed", all in one unit; a refused move or entry leaves a draft and
//   the error says why. The on-hand quantities follow after the commit.
// - cancel: a draft without posted payments made from it becomes "cancel".
// - registerPayment: the posted payment with its entry, its settlement
//   against the invoice, the invoice's paid state and the collection passed
//   on (the open shift's drawer, the cloud), in one unit.
//
// Threads: any thread, as the store; confirm waits for the recalculation of
// the moved products, so the screens run every call off the UI thread.
class CustomerInvoiceActions {
public:
    static constexpr const char* kRight = "sales.invoices";
    // The refusals.
    static constexpr const char* kNoRight = "You do not have permission to manage invoices";
    static constexpr const char* kNoInvoice = "Invoice not found";
    static constexpr const char* kNotDraft = "Only a draft invoice can be changed";
    static constexpr const char* kPostedPayments = "Cannot cancel: Invoice has posted payments.";
    static constexpr const char* kConfirmedNotCancelled =
        "Cannot cancel confirmed invoice directly. Please use \"Customer Return\" or Credit Note.";
    static constexpr const char* kNotPayable = "Only a confirmed invoice that is not paid takes a payment";
    static constexpr const char* kInvalidAmount = "Invalid amount";

    // What the details screen shows: the methods, the payments made from
    // the invoice and its live rows, and the invoice as stored after its paid
    // state was brought in step.
    struct Details : DocumentPayment::Data {
        CustomerInvoice invoice;
    };

    CustomerInvoiceActions(SimpleDatabaseService& store, CustomerInvoiceService& invoices, ProductMoveService& moves,
                           JournalEntryService& entries, PaymentService& payments,
                           ReconciliationService& reconciliations, SignedInUser& signedIn);

    // Stores the form's invoice: a new one (numbered as asked) or a stored
    // draft of that id, which must still be one. Gives the id.
    long long save(const CustomerInvoice& invoice, CustomerInvoiceService::Numbering numbering);
    CustomerInvoice confirm(long long id);
    CustomerInvoice cancel(long long id);
    // amount within half a cent of the residual at most; gives the payment's id.
    long long registerPayment(long long id, const PaymentMethod& method, double amount,
                              const std::optional<QString>& cashier = std::nullopt);
    // Cancels a settlement row (ReconciliationService::cancelReconciliation):
    // the invoice's paid state follows; the payment stays posted.
    bool unreconcile(long long reconciliationId);
    // The invoice as handed in when it was never stored (no id); every read
    // but the invoice's own fails soft (logged, empty).
    Details details(const CustomerInvoice& shown);
    // The method's name of a stored payment, as the invoice's settlements
    // print it; empty when the payment or its name is gone (logged when it
    // cannot be read).
    QString paymentMethodName(long long paymentId);

    // The ledger's lines of the confirmation: product_id, name, quantity,
    // price_unit and price_subtotal of each line, in order.
    static std::vector<Json> ledgerLines(const CustomerInvoice& invoice);

private:
    void requireRight() const;
    std::vector<std::string> confirmTables() const;

    SimpleDatabaseService& store_;
    CustomerInvoiceService& invoices_;
    ProductMoveService& moves_;
    JournalEntryService& entries_;
    PaymentService& payments_;
    ReconciliationService& reconciliations_;
    SignedInUser& signedIn_;
};
