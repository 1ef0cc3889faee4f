#pragma once

#include "core/payments/customer_collection.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/settled_documents.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PaymentService;
class SimpleDatabaseService;
class StoreTable;
class StoreUnit;

// The settlement of payments against the documents they pay: the
// reconciliation rows (table "payment_reconciliations"), the open documents
// offered to a partner, the check of a split before it is written, the
// payment state of customer invoices and vendor bills kept in step with
// their rows, and customer collections passed on to the cash drawer or to
// the cloud. Every settlement of the program goes through
// createReconciliations; a point-of-sale order ("pos_order") is settled
// against each of its tender payments and changes no document.
//
// Rows are appended and changed row by row and found through the indexed
// columns payment_id and invoice_id; only getAllReconciliations reads the
// whole table. A settlement's rows and its documents' payment states are
// written in one store unit (standalone, or the caller's), all or nothing.
//
// What other areas own is plugged in: the customer invoices and vendor bills
// (setDocuments), the cash drawer and the cloud (setDrawerCollection,
// setCloudCollection). A settlement that would need one not plugged in is
// refused before anything is written, with "… is not available in this
// build"; so is a list of open documents. Plug in before other threads start.
//
// Threads: any thread, as the store.
class ReconciliationService {
public:
    static constexpr const char* kTable = "payment_reconciliations";
    // The kinds of settled documents.
    static constexpr const char* kCustomerInvoice = "customer_invoice";
    static constexpr const char* kPurchaseOrder = "purchase_order";
    static constexpr const char* kPosOrder = "pos_order";
    // How far apart two amounts of money may be and still count as equal in
    // validateAllocation (half a cent: sums of decimal amounts in binary
    // floating point are off by far less, one cent is far more).
    static constexpr double kAmountTolerance = 0.005;

    // The answer of validateAllocation: when valid, the sum of the ticked
    // amounts and what remains of the available amount; else the message.
    struct AllocationCheck {
        bool valid = false;
        QString error;
        double totalAllocated = 0.0;
        double remaining = 0.0;
    };

    // Records a cash-like collection in the open shift's cash drawer, with
    // every entry and the collected amount; false when no shift is open.
    using DrawerCollection = std::function<bool(const CustomerCollection&)>;
    // Queues the cloud operation "customer.payment" with the entries that
    // have an ERP id (cloudEntries), the customer reference, the payment
    // reference as memo and cloudAmount, and starts the outbox delivery
    // without waiting for it.
    using CloudCollection = std::function<void(const CustomerCollection&)>;

    ReconciliationService(SimpleDatabaseService& store, PaymentService& payments, std::function<bool()> isEnrolled);

    // invoiceType "customer_invoice" or "purchase_order".
    void setDocuments(const QString& invoiceType, std::shared_ptr<SettledDocuments> documents);
    void setDrawerCollection(DrawerCollection drawer);
    void setCloudCollection(CloudCollection cloud);

    // The tables a caller's unit must hold for the in-unit settlement: the
    // rows, and the tables of the documents plugged in.
    std::vector<std::string> unitTables() const;

    // Every row, in stored order. A read that fails logs "Reconciliation
    // table not found, returning empty list: " with the error and gives an
    // empty list (0 for the total); so do the three reads below.
    std::vector<PaymentReconciliation> getAllReconciliations();
    // The document's rows that are not cancelled, in stored order.
    std::vector<PaymentReconciliation> getReconciliationsByInvoice(const QString& invoiceType, long long invoiceId);
    // The sum of their allocated amounts.
    double getTotalAllocatedToInvoice(const QString& invoiceType, long long invoiceId);
    // The payment's rows that are not cancelled, in stored order.
    std::vector<PaymentReconciliation> getReconciliationsByPayment(long long paymentId);

    // The documents a partner may settle, oldest first (equal dates in
    // stored order): for "customer" the confirmed customer invoices, for
    // "supplier" the received vendor bills, each not "paid" and with a total
    // strictly above its paid amount (no tolerance: 0.001 still open),
    // offered unticked with nothing to allocate; any other partner type has
    // none. A failure of the customer invoices reaches the caller; one of
    // the vendor bills is logged as "Error loading purchase orders: " and
    // gives none.
    std::vector<InvoiceAllocation> getOpenInvoicesForPartner(long long partnerId, const QString& partnerType);

    // Checks the ticked allocations against their balances and the payment's
    // available amount; reads and writes nothing. Amounts within
    // kAmountTolerance of a bound are within it.
    static AllocationCheck validateAllocation(const std::vector<InvoiceAllocation>& allocations, double available);

    // Writes one row per ticked allocation (state "reconciled", the amount
    // to allocate, dated now; ids the largest stored plus one, in order),
    // then recomputes the payment state of each customer invoice and vendor
    // bill settled, then passes a customer collection on (passCollectionOn).
    // The amounts are not checked: callers validate first. True when the
    // rows were written; on any failure it logs "Error creating
    // reconciliations: " with the error, writes nothing and gives false.
    bool createReconciliations(long long paymentId, const std::vector<InvoiceAllocation>& allocations);
    // The rows and payment states inside a caller's unit (see unitTables);
    // a failure reaches the caller, whose unit then writes nothing. Gives
    // the customer collection to pass on once the unit has committed; none
    // when nothing settled is a customer invoice (a "pos_order" never is).
    std::optional<CustomerCollection> createReconciliations(StoreUnit& unit, long long paymentId,
                                                            const std::vector<InvoiceAllocation>& allocations);
    // A cash-like collection goes to the open shift's cash drawer; when it
    // is not cash-like, or no shift is open, a till enrolled with the cloud
    // sends what was settled of cloud invoices. A failure is logged as
    // "⚠️ Cloud sync: failed to enqueue collection: " with the error; the
    // settlement stands.
    void passCollectionOn(const CustomerCollection& collection);

    // Sets the row's state to "cancelled" (updated now) and recomputes its
    // document's payment state; the payment, the drawer and the cloud are
    // not touched. False when no row has the id, and on any failure, logged
    // as "Error cancelling reconciliation: " with the error; nothing is
    // written then.
    bool cancelReconciliation(long long id);

    // "paid" when the settled amount reaches the total, "partial" when it is
    // above 0, else "not_paid".
    static QString paymentStateFor(double settled, double total);

private:
    // The store of that kind of document; PosError "… are not available in
    // this build" when none is plugged in.
    SettledDocuments& documentsFor(const QString& invoiceType) const;
    // Sets a customer invoice's or vendor bill's paid amount to what its
    // live rows settle, and its payment state; other kinds are left alone.
    void updateInvoicePaymentState(StoreUnit& unit, const QString& invoiceType, long long invoiceId);
    // The collection that settling these ticked allocations passes on; none
    // without a customer invoice. Fails when it would need a drawer or a
    // cloud not plugged in.
    std::optional<CustomerCollection> collectionOf(long long paymentId, const std::vector<InvoiceAllocation>& selected);
    // The live rows of one document among rows of its invoice id.
    static std::vector<PaymentReconciliation> liveRowsOf(const std::vector<Json>& rows, const QString& invoiceType,
                                                         long long invoiceId);

    SimpleDatabaseService& store_;
    PaymentService& payments_;
    std::function<bool()> isEnrolled_;
    std::map<QString, std::shared_ptr<SettledDocuments>> documents_;
    DrawerCollection drawer_;
    CloudCollection cloud_;
};
