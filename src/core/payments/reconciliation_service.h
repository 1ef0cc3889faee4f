#pragma once

#include "core/common/money.h"
#include "core/payments/customer_collection.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/settled_documents.h"

#include <QDateTime>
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
// whole table. A settlement's rows, its documents' payment states and the
// collection it passes on (the drawer's movement or the cloud's operation)
// are written in one store unit (standalone, or the caller's), all or
// nothing; so is a new payment settled at once (createSettledPayment).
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
    // validateAllocation: half a unit of the currency (half a cent at two
    // decimals: sums of decimal amounts in binary floating point are off by
    // far less, one unit is far more).
    static double amountTolerance(MoneyScale scale = MoneyScale::branch()) { return scale.halfUnit(); }
    // Whether amount lies above bound by more than amountTolerance(), the
    // difference counted in the scale's units (MoneyScale::unitsIn), so that
    // the remainders of adding reals do not tip it: 0.025 allocated of a
    // balance of 0.03 - 0.01 is half a cent over, as written.
    static bool isBeyond(double amount, double bound, MoneyScale scale = MoneyScale::branch());

    // The answer of validateAllocation: when valid, the sum of the ticked
    // amounts and what remains of the available amount, each rounded once to
    // the branch's scale; else the message.
    struct AllocationCheck {
        bool valid = false;
        QString error;
        double totalAllocated = 0.0;
        double remaining = 0.0;
    };

    // Work a committed unit leaves to do (the drawer's change event, the
    // start of the cloud delivery); may be empty.
    using AfterCommit = std::function<void()>;
    // Where a customer collection is passed on, inside the settlement's unit,
    // which holds `tables` too. `pass` gives none when it took nothing (the
    // drawer while no shift is open), else what to run once the unit has
    // committed and the client id of the cloud operation that carries the
    // collection, when one was queued; a failure reaches the settlement,
    // whose unit then writes nothing.
    // `withdraw` takes back what `pass` took of a payment that is undone
    // (cancelled or reset to draft), inside that unit too: none when there
    // was nothing or nothing is left to run; a refusal (PosError with the
    // reason) reaches the caller, whose unit then writes nothing.
    struct CollectionOutlet {
        struct Passed {
            AfterCommit after;
            std::optional<QString> clientOpId;
        };
        std::vector<std::string> tables;
        std::function<std::optional<Passed>(StoreUnit&, const CustomerCollection&)> pass;
        std::function<std::optional<AfterCommit>(StoreUnit&, long long paymentId)> withdraw;
    };

    ReconciliationService(SimpleDatabaseService& store, PaymentService& payments, std::function<bool()> isEnrolled);

    // invoiceType "customer_invoice" or "purchase_order".
    void setDocuments(const QString& invoiceType, std::shared_ptr<SettledDocuments> documents);
    // The open shift's cash drawer: records a cash-like collection, with
    // every entry and the collected amount, as a movement of the open shift.
    void setDrawerCollection(CollectionOutlet drawer);
    // The cloud: queues "customer.payment" with the entries that have an ERP
    // id (cloudEntries), the customer reference, the payment reference as
    // memo and cloudAmount.
    void setCloudCollection(CollectionOutlet cloud);
    // Whether documents of that kind are plugged in.
    bool hasDocuments(const QString& invoiceType) const;

    // The tables a caller's unit must hold for the in-unit settlement: the
    // rows, and the tables of the documents and outlets plugged in.
    std::vector<std::string> unitTables() const;

    // Every row, in stored order. A read that fails logs "Reconciliation
    // table not found, returning empty list: " with the error and gives an
    // empty list (0 for the total); so do the three reads below.
    std::vector<PaymentReconciliation> getAllReconciliations();
    // The document's rows that are not cancelled, in stored order.
    std::vector<PaymentReconciliation> getReconciliationsByInvoice(const QString& invoiceType, long long invoiceId);
    // The sum of their allocated amounts, each read at MoneyScale::finest().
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
    // amountTolerance() of a bound are within it.
    static AllocationCheck validateAllocation(const std::vector<InvoiceAllocation>& allocations, double available);

    // Writes one row per ticked allocation (state "reconciled", the amount
    // to allocate rounded to the branch's scale, dated now; ids the largest stored plus one, in order),
    // recomputes the payment state of each customer invoice and vendor bill
    // settled, and passes a customer collection on (see passCollectionOn),
    // all in one store unit. The rows of a payment that is not posted (a
    // draft) settle nothing and pass nothing on until it is posted
    // (changePaymentState). The amounts are not checked: callers validate
    // first. True when it was all written; on any failure (a row, a
    // document, the drawer's movement, the cloud's operation) it logs "Error
    // creating reconciliations: " with the error, writes nothing and gives
    // false. `cashier` names who took a collection's cash (the signed-in
    // cloud cashier's e-mail, read by the caller on the UI thread).
    bool createReconciliations(long long paymentId, const std::vector<InvoiceAllocation>& allocations,
                               const std::optional<QString>& cashier = std::nullopt);
    // The same inside a caller's unit (see unitTables); a failure reaches
    // the caller, whose unit then writes nothing. Gives what to run once the
    // unit has committed (empty when nothing was passed on; a "pos_order"
    // never is).
    AfterCommit createReconciliations(StoreUnit& unit, long long paymentId,
                                      const std::vector<InvoiceAllocation>& allocations,
                                      const std::optional<QString>& cashier = std::nullopt);
    // A new payment (PaymentService::createPayment; named by its type inside
    // the unit when its name is empty), its settlement against the ticked
    // allocations and the collection passed on, in one store unit: all of it
    // is stored, or, on any failure, which reaches the caller, none of it.
    // Gives the new payment's id.
    long long createSettledPayment(const Payment& payment, const std::vector<InvoiceAllocation>& allocations,
                                   const std::optional<QString>& cashier = std::nullopt);
    // The tables of createSettledPayment's unit.
    std::vector<std::string> settledPaymentTables() const;

    // Sets a payment's state (PaymentService::updatePaymentState, its journal
    // entry following) in one store unit with what follows from it. Only a
    // posted payment settles and collects: "cancel" cancels its live
    // settlements; a payment that becomes posted settles its documents and
    // passes its collection on (as createReconciliations does), one that
    // stops being posted no longer settles them, and its collection is
    // taken back from the drawer and the cloud (CollectionOutlet::withdraw),
    // which refuse when that can no longer be done (the shift that took the
    // cash has closed, the cloud has been sent the payment). False when no
    // payment has the id; a failure or refusal reaches the caller, with
    // nothing changed.
    bool changePaymentState(long long paymentId, const QString& state, const QDateTime& postedDate = {});

    // Runs what a committed unit left to do; a failure is logged as
    // "⚠️ Cloud sync: failed to enqueue collection: " with the error.
    static void runAfterCommit(const AfterCommit& after);

    // Sets the row's state to "cancelled" (updated now) and recomputes its
    // document's payment state; the payment, the drawer and the cloud are
    // not touched. False when no row has the id, and on any failure, logged
    // as "Error cancelling reconciliation: " with the error; nothing is
    // written then.
    bool cancelReconciliation(long long id);

    // Brings a customer invoice's or vendor bill's paid amount and payment
    // state in step with what settles it (see settledIn) and stores them
    // only when they differ, in a unit of its own; a cloud invoice that no
    // receivables pull has brought keeps the server's figures. Gives the
    // document as it stands after; none when there is none.
    std::optional<SettledDocuments::Document> refreshPaymentState(const QString& invoiceType, long long invoiceId);

    // "paid" when the settled amount reaches the total, "partial" when it is
    // above 0, else "not_paid"; within amountTolerance() (0.7 + 0.2 + 0.1
    // settles 1.00, a residue of a thousandth of a cent is nothing paid).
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
    std::optional<CustomerCollection> collectionOf(StoreUnit& unit, long long paymentId,
                                                   const std::vector<InvoiceAllocation>& selected,
                                                   const std::optional<QString>& cashier);
    // A cash-like collection goes to the open shift's cash drawer; when it
    // is not cash-like, or no shift is open, a till enrolled with the cloud
    // sends what was settled of cloud invoices. Inside the settlement's unit;
    // none when nothing took it.
    std::optional<CollectionOutlet::Passed> passCollectionOn(StoreUnit& unit, const CustomerCollection& collection);
    // Cancels the live row and recomputes its document.
    void cancelRow(StoreUnit& unit, const PaymentReconciliation& row);
    // Takes a payment's collection back from the drawer and the cloud.
    AfterCommit withdrawCollection(StoreUnit& unit, long long paymentId);
    // Whether the payment of this id is stored and posted, inside the unit.
    static bool isPosted(StoreUnit& unit, long long paymentId);
    // What settles a document, the one rule of the program: its live rows
    // of posted payments, and the posted payments made from it
    // (reference_type and reference_id) that never had a settlement row, so
    // that a row cancelled frees its amount; for a cloud invoice whose last
    // pull is known, the paid amount of that pull plus what the pull does
    // not hold yet: a row whose cloud operation (client_op_id) is still on
    // its way or was posted after the pull (one the cloud refused for good
    // never reaches the ERP), and one without an operation made after the
    // pull.
    // Every amount is read once at MoneyScale::finest() and the sum is exact:
    // 0.7 + 0.2 + 0.1 settles 1 and 99.996 stays as it was paid.
    Money settledIn(StoreUnit& unit, const SettledDocuments::Document& document, const QString& invoiceType);
    // The live rows of one document among rows of its invoice id.
    static std::vector<PaymentReconciliation> liveRowsOf(const std::vector<Json>& rows, const QString& invoiceType,
                                                         long long invoiceId);

    SimpleDatabaseService& store_;
    PaymentService& payments_;
    std::function<bool()> isEnrolled_;
    std::map<QString, std::shared_ptr<SettledDocuments>> documents_;
    CollectionOutlet drawer_;
    CollectionOutlet cloud_;
};
