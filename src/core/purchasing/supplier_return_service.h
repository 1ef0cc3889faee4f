#pragma once

#include "core/data/record_page.h"
#include "core/purchasing/supplier_return.h"

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

class JournalEntryService;
class ProductMoveService;
class PurchaseOrderService;
class SignedInUser;
class SimpleDatabaseService;
class StoreUnit;

// The store of supplier returns (table "supplier_returns") and what is done
// to them. Rows are read and written one at a time through the indexed
// columns (id, name, partner_id, original_invoice_id, state, return_date,
// partner_name); nothing reads or rewrites the whole table.
//
// - Numbers are "RETURN/" and a count padded to three digits. The highest
//   number handed out is kept (migration_state, kNumberKey) and taken inside
//   the unit that stores the new return, so a deleted draft's number is never
//   given again and two forms open at once never store one number.
// - Creating, updating, confirming, refunding and deleting test kRight as
//   they run, and re-read the return inside their unit.
// - Confirming stores the lines the form shows, checks the stock on hand of
//   each product and variant (in the product's unit), checks and writes one
//   "out" move per line in the unit of the bill line it returns, posts the
//   "in_refund" entry and makes the return "confirmed", all in one unit: a
//   refusal or failure at any step leaves the draft as it was, with nothing
//   booked.
// - A refund is held to what remains (within half a cent); its entry and the
//   return's refunded amount and payment state commit together.
//
// Threads: any thread, as the store; the screens run every call off the UI thread.
class SupplierReturnService {
public:
    static constexpr const char* kTable = "supplier_returns";
    static constexpr const char* kRight = "purchasing.return";
    static constexpr const char* kNumberKey = "supplier_returns_last_number";
    static constexpr const char* kAll = "all";
    // Refusals.
    static constexpr const char* kNoRight = "You do not have permission to manage supplier returns";
    static constexpr const char* kNotFound = "Return not found";
    static constexpr const char* kNotDraftToConfirm = "Return must be in draft state to confirm";
    static constexpr const char* kNotDraftToUpdate = "Cannot update return: not in draft state";
    static constexpr const char* kNotDraftToDelete = "Cannot delete return: only draft returns can be deleted";
    static constexpr const char* kNotConfirmed = "Return must be confirmed before marking as paid";
    static constexpr const char* kAlreadyPaid = "Return is already marked as paid";
    static constexpr const char* kInvalidAmount = "Invalid amount";

    struct ListQuery {
        QString state = QString::fromLatin1(kAll);  // "all", "draft" or "confirmed"
        QString search;                             // part of the number or the supplier's name, any case
        std::optional<RecordPageCursor> after;
        std::size_t limit = 50;
    };
    struct ListPage {
        std::vector<SupplierReturn> returns;
        std::optional<RecordPageCursor> next;  // set when more may follow
    };

    // What other returns of a bill leave to return: by product key
    // (productKey) and by bill line id, never below 0.
    struct Remaining {
        std::map<QString, double> byProduct;
        std::map<long long, double> byBillLine;
        std::map<long long, double> taxPerUnit;  // each bill line's tax per unit
    };
    // What asking a line for a quantity did.
    struct QuantityChange {
        bool changed = false;
        bool capped = false;     // held to what remains
        double remaining = 0.0;  // the most the line may hold
    };

    // The first product or variant whose stock on hand does not cover what
    // the lines take of it.
    struct Shortage {
        QString displayName;
        double total = 0.0;      // in the product's unit
        double available = 0.0;  // qty_available
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static SupplierReturnService& instance();

    SupplierReturnService(SimpleDatabaseService& store, PurchaseOrderService& bills, ProductMoveService& moves,
                          JournalEntryService& entries, const SignedInUser& signedIn);

    // "RETURN/001", "RETURN/010", "RETURN/1000".
    static QString returnName(long long number);
    // The number the next stored return will take (nothing is reserved).
    QString generateReturnNumber();

    // One page of the list: newest return date first, through the indexed
    // return_date, state, name and partner_name; a row that cannot be read
    // is passed over with a warning.
    ListPage listPage(const ListQuery& query);
    std::vector<SupplierReturn> getReturnsByOriginalInvoiceId(long long billId);
    std::optional<SupplierReturn> getReturnById(long long id);

    // Stores the return as a new draft with the next id and the next number;
    // gives the id.
    long long createReturn(const SupplierReturn& r);
    // Puts the return in place of the stored draft of that id; false when
    // none has the id; throws when it is no longer a draft.
    bool updateReturn(long long id, const SupplierReturn& r);
    // Removes the draft of that id; false when none; throws when it is not a draft.
    bool deleteReturn(long long id);

    // A new, unsaved draft built from the bill (its identity, supplier,
    // totals and one line per bill line); none when there is no such bill.
    std::optional<SupplierReturn> loadFromInvoice(long long billId);
    // What the bill leaves to return after its other returns (every state),
    // leaving out the one of excludeReturnId. Empty when there is no such bill.
    Remaining remainingOf(long long billId, std::optional<long long> excludeReturnId = std::nullopt);
    // The product and variant of a line ("15_0", "15_7").
    static QString productKey(const SupplierReturnLine& line);
    // The most line `index` may hold: what remains of its product and of its
    // bill line after the other lines of the return, not below 0.
    static double lineRemaining(const Remaining& remaining, const std::vector<SupplierReturnLine>& lines,
                                std::size_t index);

    // The lines a new return takes from a bill's draft (loadFromInvoice): each
    // cut to what remains of its product and bill line, its tax per unit the
    // bill line's; lines with nothing left are left out.
    static std::vector<SupplierReturnLine> returnableLines(const std::vector<SupplierReturnLine>& billLines,
                                                           const Remaining& remaining);
    // Asks line `index` for a quantity: below 0 changes nothing; above what
    // remains it is held there. The line's amounts and the totals follow; a
    // line at 0 takes its tax per unit from its bill line.
    static QuantityChange changeQuantity(SupplierReturn& r, const Remaining& remaining, std::size_t index,
                                         double asked);

    // The first shortage of the lines (their quantities in the bill lines'
    // units, compared in the products' units): products and variants read by
    // id; one missing, or allowed negative stock, never falls short.
    std::optional<Shortage> checkStock(const std::vector<SupplierReturnLine>& lines, std::optional<long long> billId);
    // "⚠️ Insufficient stock for …" of a shortage.
    static QString shortageMessage(const Shortage& shortage);

    // Confirms the draft of shown.id with shown's lines, notes and totals (see
    // above); gives the return as stored. Throws with the reason when refused.
    SupplierReturn confirmReturn(const SupplierReturn& shown);
    // Records a refund of the amount paid by the journal's method; the
    // reference is the return's number when empty. Gives the return as stored.
    SupplierReturn markAsPaid(long long id, const QString& methodName, const QString& reference, double amount);

    // The return of a row; throws a FormatError when it cannot be read.
    static SupplierReturn readRow(const Json& row);

private:
    void requireRight() const;
    std::vector<std::string> confirmTables() const;
    static std::optional<SupplierReturn> findReturn(StoreUnit& unit, long long id);
    std::optional<Shortage> shortageOf(const std::vector<std::pair<QString, double>>& totals);

    SimpleDatabaseService& store_;
    PurchaseOrderService& bills_;
    ProductMoveService& moves_;
    JournalEntryService& entries_;
    const SignedInUser& signedIn_;
};
