#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement.h"
#include "core/shifts/pos_session.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class CashierSession;
class CloudOperations;
class JournalEntryService;
class PosSessionService;
class SimpleDatabaseService;
class StoreUnit;

// Records the cash that moves through the drawer of the open shift outside
// sales: a cash in, a cash out, an expense and a customer collection.
//
// A cash in, cash out or expense gets its own reference (CIN/, COUT/ or EXP/
// and a number of at least five digits; each prefix one sequence over every
// shift), its posted journal entry, on an enrolled till its cloud operation
// "pos.cash.move", and its row in cash_movements: all in one store unit
// (unitTables()), so that a step that fails leaves nothing of the recording
// behind, the reference number included. A customer collection, whose
// payment and journal entry the payment already made, is stored with its
// cloud operation (when it settles invoices the cloud knows) in one unit in
// the same way: a failed collection leaves no queued operation behind.
//
// The cloud operation goes through the CloudOperations seam inside the unit.
// Its key is the movement's client id (a new UUID), which its input also
// carries as "client_op_id"; the movement keeps that client id only when the
// operation's row in the cloud log bears it (an enrolled till whose cloud
// sync recorded it), so that a movement without an operation says "local".
// The input holds what the cloud's event mapper builds the payload from:
// "client_op_id", "kind", "memo" (the movement's reference), "session_id",
// "amount", then "category_code", "category_name", "note", "vendor_name",
// "customer_local_ref" and "allocations" where the movement has them, and
// "occurred_at" (local ISO-8601 time). The delivery starts after the commit
// without being waited for.
//
// The last number of each prefix is kept under the migration_state key
// kReferenceNumbersKey, written inside the recording's unit; without it (a
// till that never numbered a movement here, older rows) it is worked out
// once from the stored references of that prefix through the indexed
// reference column. A number another row bears is never handed out.
//
// Threads: any thread; the cloud cashier's e-mail is read on the calling
// thread (the UI thread, where it changes). A recording is a few indexed row
// writes in one unit. Recordings from several threads take turns on the
// movements' write lock, so two never get the same reference.
class CashMovementService {
public:
    static constexpr const char* kReferenceNumbersKey = "cash_movement_reference_numbers";
    static constexpr const char* kOperationType = "pos.cash.move";
    // How far a cash out or expense may pass the drawer's expected cash: half
    // the currency's smallest unit (0.005 at two decimals, 0.0005 at three).
    static double shortfallTolerance(MoneyScale scale = MoneyScale::branch()) { return scale.halfUnit(); }

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CashMovementService& instance();
    CashMovementService(SimpleDatabaseService& store, PosSessionService& sessions, JournalEntryService& entries,
                        CloudOperations& cloud, CashierSession& cashier);

    // The tables a recording's unit holds.
    static std::vector<std::string> unitTables();

    // The open shift; NoOpenShiftException when none is open (or it has no id).
    PosSession requireOpenSession();

    // Each refuses, with nothing written: a category of the wrong direction
    // (PosError "a cash in needs a cash-in category", "a cash out needs a
    // cash-out category", "an expense needs a cash-out category"), an amount
    // that is not a positive number ("amount must be positive"), any
    // recording while no shift is open (NoOpenShiftException), and a cash
    // out or expense above the cash the drawer should hold (the shift's
    // expected cash, worked out inside the recording's unit:
    // DrawerShortfallException, with the amount available). A failure of
    // the journal entry, the cloud operation or the row reaches the caller,
    // and nothing of the recording stays. The note comes trimmed and not
    // empty (the cash movement dialog asks for one). The movement returned
    // is the stored one, with its id, branch and terminal.
    CashMovement recordCashIn(const CashCategory& category, const QString& note, double amount);
    CashMovement recordCashOut(const CashCategory& category, const QString& note, double amount);
    // Expenses may name the vendor paid.
    CashMovement recordExpense(const CashCategory& category, const QString& note, std::optional<long long> partnerId,
                               const std::optional<QString>& partnerName, double amount);

    // A customer's debt paid in cash at the till, after its payment was
    // stored: allocations are maps of "invoice_odoo_id" (null for an invoice
    // the cloud does not know), "invoice" and "amount". None, with nothing
    // stored, while no shift is open. On an enrolled till the cloud
    // operation carries the allocations of invoices the cloud knows; with
    // none, there is no operation. A failure reaches the caller, and neither
    // the movement nor its operation stays.
    std::optional<CashMovement> recordCollection(const std::vector<Json>& allocations,
                                                 std::optional<long long> partnerId, const QString& customerReference,
                                                 const std::optional<QString>& partnerName,
                                                 std::optional<long long> journalEntryId, double amount,
                                                 long long paymentId, const QString& reference);
    // The same inside a caller's unit, which holds unitTables(), with the
    // cashier named by the caller; nothing is written when no shift is open.
    // Once the unit has committed, the caller hands the movement to
    // collectionRecorded.
    std::optional<CashMovement> recordCollection(StoreUnit& unit, const std::vector<Json>& allocations,
                                                 std::optional<long long> partnerId, const QString& customerReference,
                                                 const std::optional<QString>& partnerName,
                                                 std::optional<long long> journalEntryId, double amount,
                                                 long long paymentId, const QString& reference,
                                                 const std::optional<QString>& cashier);
    // After an in-unit collection's unit committed: the change event and,
    // when an operation was recorded, the start of its delivery.
    void collectionRecorded(const CashMovement& movement);

    // Takes the collection movements of a payment out of the drawer, inside
    // the caller's unit (unitTables()), with the cloud operation each
    // recorded: the payment is undone. Refused with PosError, naming the
    // reason, when the shift that took the cash has closed, or a movement's
    // operation has been sent (the cloud has the cash then). True when a
    // movement was taken out; once the unit has committed the caller calls
    // collectionWithdrawn.
    bool withdrawCollection(StoreUnit& unit, long long paymentId);
    // After a withdrawal's unit committed: the change event.
    void collectionWithdrawn();

    // The delivery state of the movement's cloud operation: "local" without
    // one, else the status of its row in the cloud log ("queued",
    // "accepted", "posted", "failed", "dead"), "unknown" when there is no
    // such row or it has no status. A failing read reaches the caller.
    QString syncStatus(const CashMovement& movement);

    // "CIN/00007": the prefix of the kind (EXP for "expense", CIN for
    // "cash_in", COUT for every other) and the number, padded to five
    // digits; a longer number is written in full.
    static QString referencePrefix(const QString& kind);
    static QString reference(const QString& kind, long long number);

private:
    CashMovement record(const CashCategory& category, const QString& kind, const QString& note, double amount,
                        std::optional<long long> partnerId, const std::optional<QString>& partnerName);
    // The next reference of the kind inside the unit, its number kept.
    QString nextReference(StoreUnit& unit, const QString& kind);
    // The largest number the stored references of the prefix bear.
    static long long largestStoredNumber(StoreUnit& unit, const QString& prefix);
    // Records the operation in the unit; its client id when the cloud log
    // holds it now, else none.
    std::optional<QString> recordOperation(StoreUnit& unit, Json input);
    // Stores the movement in the unit; its id, branch and terminal set.
    void insert(StoreUnit& unit, CashMovement& movement);
    // After a committed unit: the change event and, when an operation was
    // recorded, the start of its delivery.
    void afterCommit(const CashMovement& movement);
    std::optional<QString> cashierEmail() const;

    SimpleDatabaseService& store_;
    PosSessionService& sessions_;
    JournalEntryService& entries_;
    CloudOperations& cloud_;
    CashierSession& cashier_;
};
