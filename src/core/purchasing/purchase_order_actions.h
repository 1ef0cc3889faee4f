#pragma once

#include "core/common/json.h"
#include "core/payments/document_payment.h"
#include "core/payments/payment.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_reconciliation.h"
#include "core/purchasing/purchase_order.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class JournalEntryService;
class PaymentService;
class ProductMoveService;
class PurchaseOrderService;
class ReconciliationService;
class SignedInUser;
class SimpleDatabaseService;

// What the vendor bill details do to a bill: receive it, cancel it, pay it,
// reverse a settlement, and read what the details show. Each change tests
// the right "purchasing.confirm_po" as it runs and reads the bill again
// inside its store unit, so that what the screen showed a while ago decides
// nothing:
//
// - receive: a draft's stock moves ("purchase", one per line in the line's
//   unit, every one checked before any is written), its "in_invoice" entry
//   and the state "received" with bill_received_date, all in one unit; a
//   refused move or entry leaves the draft as it was and the error says why.
//   The on-hand quantities follow after the commit.
// - cancel: a draft without posted or draft payments made from it becomes
//   "cancel"; a received bill is refused (its stock and payable stay booked:
//   a supplier return takes goods back).
// - pay: the posted supplier payment with its entry, its settlement against
//   the bill and the bill's paid state, in one unit.
//
// Threads: any thread, as the store; receive waits for the recalculation of
// the moved products, so the screens run every call off the UI thread.
class PurchaseOrderActions {
public:
    static constexpr const char* kRight = "purchasing.confirm_po";
    // The refusals.
    static constexpr const char* kNoRight = "You do not have permission to confirm vendor bills";
    static constexpr const char* kNoBill = "Vendor bill not found";
    static constexpr const char* kNotDraft = "Only a draft bill can be received";
    static constexpr const char* kReceivedNotCancelled =
        "Cannot cancel a received bill: its stock and payable are booked. Please use a Supplier Return.";
    static constexpr const char* kAlreadyCancelled = "The bill is already cancelled";
    static constexpr const char* kNotPayable = "Only a received bill that is not paid takes a payment";
    static constexpr const char* kInvalidAmount = "Invalid payment amount";

    // What the details screen shows: the methods, the payments made from
    // the bill and its live rows, and the bill as stored after its paid
    // state was brought in step.
    struct Details : DocumentPayment::Data {
        PurchaseOrder bill;
    };

    // The payments of a bill that stop its cancel: the posted ones (their
    // number and sum, each amount read at the branch's scale) and, when
    // there are none, the drafts.
    struct CancelStop {
        std::size_t posted = 0;
        double postedSum = 0.0;
        std::size_t drafts = 0;
        bool stops() const { return posted > 0 || drafts > 0; }
    };

    PurchaseOrderActions(SimpleDatabaseService& store, PurchaseOrderService& bills, ProductMoveService& moves,
                         JournalEntryService& entries, PaymentService& payments, ReconciliationService& reconciliations,
                         const SignedInUser& signedIn);

    PurchaseOrder receive(long long id);
    PurchaseOrder cancel(long long id);
    // amount within half a cent of what remains at most; gives the payment's id.
    long long pay(long long id, const PaymentMethod& method, double amount);
    // Cancels a settlement row (ReconciliationService::cancelReconciliation):
    // the bill's paid state follows; the payment stays posted.
    bool unreconcile(long long reconciliationId);
    // The bill as handed in when it was never stored (no id); every read but
    // the bill's own fails soft (logged, empty).
    Details details(const PurchaseOrder& shown);

    static CancelStop cancelStop(const std::vector<Payment>& payments);
    // The refusal's text for what stops a cancel (English).
    static QString cancelRefusal(const CancelStop& stop);
    // The ledger's lines of the receipt: product_id, name, quantity,
    // price_unit and price_subtotal (the line's price_total) of each line.
    static std::vector<Json> ledgerLines(const PurchaseOrder& bill);

private:
    void requireRight() const;
    std::vector<std::string> receiveTables() const;

    SimpleDatabaseService& store_;
    PurchaseOrderService& bills_;
    ProductMoveService& moves_;
    JournalEntryService& entries_;
    PaymentService& payments_;
    ReconciliationService& reconciliations_;
    const SignedInUser& signedIn_;
};
