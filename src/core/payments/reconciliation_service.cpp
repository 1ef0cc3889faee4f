/*
 * Settles payments against the documents they pay, inside units of the store. A settlement checks
 * that the areas it needs are plugged in, appends its rows, passes a customer collection to the
 * drawer or the cloud, and then recomputes each document from the rows and payments in the unit.
 * The paid amount is thus derived afresh by settledIn each time instead of being added to.
 * Changing a payment's state and cancelling a row end in the same recomputation. Follow-up work is
 * collected as a function and run after the unit has returned.
 */
#include "core/payments/reconciliation_service.h"

#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_service.h"

#include <algorithm>
#include <map>

namespace {

const QString kCloudInvoicePrefix = QStringLiteral("odoo:");

std::vector<InvoiceAllocation> selectedOf(const std::vector<InvoiceAllocation>& allocations)
{
    std::vector<InvoiceAllocation> out;
    for (const auto& a : allocations) {
        if (a.selected) out.push_back(a);
    }
    return out;
}

// Keeps kinds without a document of their own, such as kPosOrder, away from documentsFor, which
// would throw for them.
bool hasDocument(const QString& invoiceType)
{
    return invoiceType == QLatin1String(ReconciliationService::kCustomerInvoice) ||
           invoiceType == QLatin1String(ReconciliationService::kPurchaseOrder);
}

// What the settlement needs of areas that are not plugged in.
const char* const kNoCustomerInvoices = "Customer invoices are not available in this build";
const char* const kNoVendorBills = "Vendor bills are not available in this build";
const char* const kNoDrawer = "The cash drawer is not available in this build";
const char* const kNoCloud = "Customer payments to the cloud are not available in this build";

[[noreturn]] void notAvailable(const char* message) { throw PosError(QString::fromUtf8(message)); }

ReconciliationService::AllocationCheck refused(const QString& message)
{
    ReconciliationService::AllocationCheck check;
    check.error = message;
    return check;
}

// The ERP id of a cloud invoice ("odoo:" and an integer); none for a local one.
std::optional<long long> cloudIdOf(const std::optional<QString>& externalId)
{
    // "odoo:41" gives 41. "odoo:" alone or "odoo:4x" does not parse as an integer and gives none,
    // so such an invoice is treated like a local one from here on.
    if (!externalId || !externalId->startsWith(kCloudInvoicePrefix)) return std::nullopt;
    bool ok = false;
    const long long id = QStringView(*externalId).mid(kCloudInvoicePrefix.size()).toLongLong(&ok);
    return ok ? std::optional<long long>(id) : std::nullopt;
}

void logUnreadableReconciliations(const std::exception& e)
{
    Log::info(QStringLiteral("Reconciliation table not found, returning empty list: ") + QString::fromUtf8(e.what()));
}

// Whether a settlement row still counts on top of a cloud invoice's figure
// pulled at pulledAt, as its cloud operation (the row's client_op_id) stands:
// until the ERP has booked the operation the server's figure does not hold
// the row, nor when it was booked after the pull; an operation the cloud
// refused for good ("dead") is never booked. None when the row names no
// operation that the unit can find.
std::optional<bool> countsBeyondPull(StoreUnit& unit, const std::vector<Json>& stored, const PaymentReconciliation& r,
                                     const QDateTime& pulledAt)
{
    if (!r.id) return std::nullopt;
    const auto row =
        std::find_if(stored.begin(), stored.end(), [&](const Json& s) { return RecordIds::hasId(s, *r.id); });
    if (row == stored.end()) return std::nullopt;
    const std::optional<QString> clientOpId = JsonFields::optionalText(*row, "client_op_id");
    const auto& held = unit.tables();
    // The operation log is among the unit's tables only if whoever opened the unit named it, for
    // instance through an outlet's tables. Without it the answer is none, and settledIn falls back
    // to comparing dates.
    const bool logHeld = std::any_of(held.begin(), held.end(),
                                     [](const StoreTable& t) { return t.name() == CloudOperations::kLogTable; });
    if (!clientOpId || clientOpId->isEmpty() || !logHeld) return std::nullopt;
    const std::vector<Json> operations =
        unit.table(CloudOperations::kLogTable).where("client_op_id", clientOpId->toStdString());
    if (operations.empty()) return std::nullopt;
    const QString status = JsonFields::textOr(operations.front(), "status", QString());
    if (status == QLatin1String("dead")) return false;
    // Any status other than "dead" and "posted" means that the operation is still on its way, so
    // the row counts whatever the time of the pull.
    if (status != QLatin1String("posted")) return true;
    const QDateTime booked = Time::parseIso(JsonFields::textOr(operations.front(), "confirmed_at", QString()));
    // With a pull at 10:00, an operation booked at 10:05 still counts on top and one booked at
    // 09:55 does not, being in the pulled figure. If either time is unreadable the row counts.
    return !pulledAt.isValid() || !booked.isValid() || booked > pulledAt;
}

// The rows' allocated amounts added in units of the scale.
Money allocatedIn(const std::vector<PaymentReconciliation>& rows, MoneyScale scale)
{
    return Money::sumOf(
        rows, [](const PaymentReconciliation& r) { return r.allocatedAmount; }, scale);
}

}  // namespace

ReconciliationService::ReconciliationService(SimpleDatabaseService& store, PaymentService& payments,
                                             std::function<bool()> isEnrolled)
    : store_(store),
      payments_(payments),
      isEnrolled_(std::move(isEnrolled))
{}

// A later call for the same kind replaces the earlier documents. A null pointer is stored too, but
// counts as not plugged in wherever the map is read.
void ReconciliationService::setDocuments(const QString& invoiceType, std::shared_ptr<SettledDocuments> documents)
{
    documents_[invoiceType] = std::move(documents);
}

void ReconciliationService::setDrawerCollection(CollectionOutlet drawer) { drawer_ = std::move(drawer); }

void ReconciliationService::setCloudCollection(CollectionOutlet cloud) { cloud_ = std::move(cloud); }

bool ReconciliationService::hasDocuments(const QString& invoiceType) const
{
    const auto it = documents_.find(invoiceType);
    return it != documents_.end() && it->second;
}

std::vector<std::string> ReconciliationService::unitTables() const
{
    // The payments are read in the unit: a payment made in it is not committed yet.
    std::vector<std::string> tables{kTable, PaymentService::kTable};
    for (const auto& [type, documents] : documents_) {
        if (!documents) continue;
        for (auto& t : documents->tables()) tables.push_back(std::move(t));
    }
    for (const CollectionOutlet* outlet : {&drawer_, &cloud_}) {
        // An outlet with neither function set contributes no tables, so a unit opened without
        // drawer or cloud does not ask for theirs.
        if (outlet->pass || outlet->withdraw) tables.insert(tables.end(), outlet->tables.begin(), outlet->tables.end());
    }
    return tables;
}

SettledDocuments& ReconciliationService::documentsFor(const QString& invoiceType) const
{
    const auto it = documents_.find(invoiceType);
    if (it != documents_.end() && it->second) return *it->second;
    notAvailable(invoiceType == QLatin1String(kPurchaseOrder) ? kNoVendorBills : kNoCustomerInvoices);
}

std::vector<PaymentReconciliation> ReconciliationService::liveRowsOf(const std::vector<Json>& rows,
                                                                     const QString& invoiceType, long long invoiceId)
{
    std::vector<PaymentReconciliation> out;
    for (auto& r : JsonFields::readEach<PaymentReconciliation>(rows)) {
        // Rows are looked up by invoice id alone, and ids are separate per kind: customer invoice
        // 5 and purchase order 5 can both have rows. The kind must therefore be compared as well.
        if (r.isLive() && r.invoiceType == invoiceType && r.invoiceId == invoiceId) out.push_back(std::move(r));
    }
    return out;
}

std::vector<PaymentReconciliation> ReconciliationService::getAllReconciliations()
{
    try {
        return JsonFields::readEach<PaymentReconciliation>(store_.readTable(kTable));
    } catch (const std::exception& e) {
        logUnreadableReconciliations(e);
        return {};
    }
}

std::vector<PaymentReconciliation> ReconciliationService::getReconciliationsByInvoice(const QString& invoiceType,
                                                                                      long long invoiceId)
{
    try {
        return liveRowsOf(store_.findRecords(kTable, "invoice_id", invoiceId), invoiceType, invoiceId);
    } catch (const std::exception& e) {
        logUnreadableReconciliations(e);
        return {};
    }
}

double ReconciliationService::getTotalAllocatedToInvoice(const QString& invoiceType, long long invoiceId)
{
    // Adds live rows whatever the state of their payment. With a draft payment's row the sum can
    // be higher than what settledIn gives, which leaves such rows out.
    return allocatedIn(getReconciliationsByInvoice(invoiceType, invoiceId), MoneyScale::finest()).toReal();
}

std::vector<PaymentReconciliation> ReconciliationService::getReconciliationsByPayment(long long paymentId)
{
    try {
        std::vector<PaymentReconciliation> out;
        for (auto& r :
             JsonFields::readEach<PaymentReconciliation>(store_.findRecords(kTable, "payment_id", paymentId))) {
            if (r.isLive() && r.paymentId == paymentId) out.push_back(std::move(r));
        }
        return out;
    } catch (const std::exception& e) {
        logUnreadableReconciliations(e);
        return {};
    }
}

std::vector<InvoiceAllocation> ReconciliationService::getOpenInvoicesForPartner(long long partnerId,
                                                                                const QString& partnerType)
{
    QString invoiceType;
    QString openState;
    if (partnerType == QLatin1String("customer")) {
        invoiceType = QString::fromLatin1(kCustomerInvoice);
        openState = QStringLiteral("confirmed");
    } else if (partnerType == QLatin1String("supplier")) {
        invoiceType = QString::fromLatin1(kPurchaseOrder);
        openState = QStringLiteral("received");
    } else {
        return {};
    }
    SettledDocuments& documents = documentsFor(invoiceType);
    std::vector<SettledDocuments::Document> found;
    // Only the reading of vendor bills is guarded. The documentsFor call above stands outside the
    // try, so bills that are not plugged in are still refused with an exception rather than shown
    // as an empty list.
    if (invoiceType == QLatin1String(kCustomerInvoice)) {
        found = documents.ofPartner(partnerId);
    } else {
        try {
            found = documents.ofPartner(partnerId);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Error loading purchase orders: ") + QString::fromUtf8(e.what()));
        }
    }
    std::vector<InvoiceAllocation> open;
    for (auto d : found) {
        // The pull has put the server's figure in: what was paid here and has
        // not reached the ERP yet still comes off the residual.
        if (d.pulledAmountPaid && cloudIdOf(d.externalId)) {
            // Each refresh opens a unit of its own and may store a new paid amount. The refreshed
            // document replaces the one found before the filters below, so an invoice that local
            // payments have settled in full drops out of the list.
            if (auto settled = refreshPaymentState(invoiceType, d.id)) d = std::move(*settled);
        }
        if (d.state != openState || d.paymentState == QLatin1String("paid")) continue;
        const double residual = d.amountTotal - d.amountPaid;
        // Written as a negation so that a residual that is NaN is skipped as well.
        if (!(residual > 0)) continue;
        open.push_back(
            InvoiceAllocation{invoiceType, d.id, d.name, d.date, d.amountTotal, d.amountPaid, residual, 0.0, false});
    }
    std::stable_sort(open.begin(), open.end(), [](const InvoiceAllocation& a, const InvoiceAllocation& b) {
        return a.invoiceDate < b.invoiceDate;
    });
    return open;
}

ReconciliationService::AllocationCheck ReconciliationService::validateAllocation(
    const std::vector<InvoiceAllocation>& allocations, double available)
{
    const auto selected = selectedOf(allocations);
    if (selected.empty()) return refused(QStringLiteral("No invoices selected for settlement"));
    double total = 0.0;
    for (const auto& a : selected) {
        // A NaN amount is not greater than zero either.
        if (!(a.amountToAllocate > 0)) {
            return refused(QStringLiteral("Settlement amount must be greater than zero for ") + a.invoiceName);
        }
        // Each entry is held against its own balance and the sum, further down, against the
        // payment. Both are needed: two entries of 60 may each fit their invoices and still exceed
        // a payment of 100.
        if (isBeyond(a.amountToAllocate, a.amountResidual)) {
            return refused(QStringLiteral("Settlement amount exceeds invoice balance for ") + a.invoiceName);
        }
        total += a.amountToAllocate;
    }
    if (isBeyond(total, available)) return refused(QStringLiteral("Allocated amount exceeds payment amount"));
    // The unrounded sum is used for the checks and for the remainder, and rounding happens once at
    // the end, so that the rounding of single entries does not add up.
    const MoneyScale scale = MoneyScale::branch();
    AllocationCheck check;
    check.valid = true;
    check.totalAllocated = Money::round(total, scale);
    check.remaining = Money::round(available - total, scale);
    return check;
}

bool ReconciliationService::isBeyond(double amount, double bound, MoneyScale scale)
{
    // At two decimals, 10.004 against 10 is 0.4 units and not beyond, while 10.01 is one unit and
    // is. Exactly half a unit still counts as equal.
    return scale.unitsIn(amount - bound) > 0.5;
}

QString ReconciliationService::paymentStateFor(double settled, double total)
{
    // The test for "paid" comes first, so a document with a total of 0 is paid with nothing
    // settled. For a total of 100 at two decimals, 99.996 gives "paid", 40 gives "partial" and
    // 0.004 gives "not_paid".
    if (!isBeyond(total, settled)) return QStringLiteral("paid");
    if (isBeyond(settled, 0)) return QStringLiteral("partial");
    return QStringLiteral("not_paid");
}

Money ReconciliationService::settledIn(StoreUnit& unit, const SettledDocuments::Document& document,
                                       const QString& invoiceType)
{
    const MoneyScale scale = MoneyScale::finest();
    StoreTable& rows = unit.table(kTable);
    // Only a cloud invoice with a pulled figure starts from that figure. A document that is not
    // pulled starts from zero, and the since test below then lets everything through.
    const bool pulled = document.pulledAmountPaid && cloudIdOf(document.externalId);
    // The pull's figure holds what the server knew: what was made before it is in it already.
    const auto since = [&](const QDateTime& made) {
        return !pulled || !document.pulledAt.isValid() || made > document.pulledAt;
    };
    Money settled = pulled ? Money::fromReal(*document.pulledAmountPaid, scale) : Money::zero(scale);
    std::map<long long, bool> posted;  // by payment id: a payment settling several parts is read once
    const std::vector<Json> stored = rows.where("invoice_id", document.id);
    for (const auto& r : liveRowsOf(stored, invoiceType, document.id)) {
        auto known = posted.find(r.paymentId);
        if (known == posted.end()) known = posted.emplace(r.paymentId, isPosted(unit, r.paymentId)).first;
        // A row of a draft or cancelled payment, or of a payment that is no longer stored, settles
        // nothing, even though the row itself is live.
        if (!known->second) continue;
        const QDateTime made = r.createdAt.isValid() ? r.createdAt : r.reconciliationDate;
        // What is known of the cloud operation outweighs the dates. Say the pull at 10:00 brought
        // 60, and a row of 25 made at 09:50 has its operation still queued: the result is 85. By
        // date alone the row would be taken as included and the result would stay 60.
        const std::optional<bool> beyond = pulled ? countsBeyondPull(unit, stored, r, document.pulledAt) : std::nullopt;
        if (beyond ? *beyond : since(made)) settled += Money::fromReal(r.allocatedAmount, scale);
    }
    // Second source: payments that name the document as their reference. The lookup goes by id
    // only, so the kind, the id and the posted state are checked on the payment that was read.
    for (const Json& row : unit.table(PaymentService::kTable).where("reference_id", document.id)) {
        Payment p;
        try {
            p = Payment::fromMap(row);
        } catch (const std::exception& e) {
            // A payment that cannot be read pays nothing; the settlement goes on.
            Log::warn(QStringLiteral("A payment of %1 cannot be read: %2").arg(document.name, PosError::messageOf(e)));
            continue;
        }
        if (!p.id || p.referenceType != invoiceType || p.referenceId != document.id ||
            p.state != QLatin1String(Payment::kPosted))
            continue;
        // The count takes in cancelled rows and has to. A payment of 50 whose only row was
        // cancelled would otherwise come back as 50 through its reference. For a payment with live
        // rows, it prevents counting the same money twice.
        if (rows.count("payment_id", *p.id) > 0) continue;
        if (since(p.createdAt.isValid() ? p.createdAt : p.paymentDate)) settled += Money::fromReal(p.amount, scale);
    }
    return settled;
}

std::optional<SettledDocuments::Document> ReconciliationService::refreshPaymentState(const QString& invoiceType,
                                                                                     long long invoiceId)
{
    if (!hasDocument(invoiceType)) return std::nullopt;
    SettledDocuments& documents = documentsFor(invoiceType);
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) -> std::optional<SettledDocuments::Document> {
        auto document = documents.find(invoiceId);
        if (!document) return std::nullopt;
        // A cloud invoice that was never pulled is given back as it is. Recomputing it would put a
        // sum of local payments in place of the server's paid amount.
        if (cloudIdOf(document->externalId) && !document->pulledAmountPaid) return document;
        const double settled = settledIn(unit, *document, invoiceType).toReal();
        const QString state = paymentStateFor(settled, document->amountTotal);
        // The amounts are compared exactly, not within the tolerance, so even a tiny difference is
        // stored. When nothing differs, no write takes place, which matters because listing open
        // invoices calls this for each pulled one.
        if (settled == document->amountPaid && state == document->paymentState) return document;
        documents.setPaid(unit, invoiceId, settled, state);
        document->amountPaid = settled;
        document->paymentState = state;
        return document;
    });
}

bool ReconciliationService::createReconciliations(long long paymentId,
                                                  const std::vector<InvoiceAllocation>& allocations,
                                                  const std::optional<QString>& cashier)
{
    // Declared outside the unit because the work may run only once inUnit has returned. If the
    // unit throws, the function returns false before reaching it.
    AfterCommit after;
    try {
        after = store_.inUnit(unitTables(), [&](StoreUnit& unit) {
            return createReconciliations(unit, paymentId, allocations, cashier);
        });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error creating reconciliations: ") + QString::fromUtf8(e.what()));
        return false;
    }
    runAfterCommit(after);
    return true;
}

ReconciliationService::AfterCommit ReconciliationService::createReconciliations(
    StoreUnit& unit, long long paymentId, const std::vector<InvoiceAllocation>& allocations,
    const std::optional<QString>& cashier)
{
    const auto selected = selectedOf(allocations);
    // Whatever the settlement needs of other areas is there before it writes.
    for (const auto& a : selected) {
        // Called only for its exception: the returned documents are not used here. A missing kind
        // thus stops the settlement before the first row is appended.
        if (hasDocument(a.invoiceType)) documentsFor(a.invoiceType);
    }
    // Built before the rows are appended, since it throws when a drawer or cloud that the
    // collection needs is not plugged in. It reads the payment from the unit, so a payment created
    // earlier in the same unit is found.
    const auto collection = collectionOf(unit, paymentId, selected, cashier);

    StoreTable& rows = unit.table(kTable);
    const MoneyScale scale = MoneyScale::branch();
    long long id = rows.largestId();
    const QDateTime now = Clock::now();
    std::vector<long long> customerRows;
    for (const auto& a : selected) {
        PaymentReconciliation r;
        // The id is carried from row to row, so the largest stored one is looked up just once:
        // with 41 stored, two ticked allocations get 42 and 43.
        r.id = id = RecordIds::after(id);
        r.paymentId = paymentId;
        r.invoiceType = a.invoiceType;
        r.invoiceId = a.invoiceId;
        r.invoiceName = a.invoiceName;
        r.allocatedAmount = Money::round(a.amountToAllocate, scale);
        r.reconciliationDate = r.createdAt = r.updatedAt = now;
        r.state = QString::fromLatin1(PaymentReconciliation::kReconciled);
        rows.append(r.toMap());
        if (a.invoiceType == QLatin1String(kCustomerInvoice)) customerRows.push_back(id);
    }
    const auto passed = collection ? passCollectionOn(unit, *collection) : std::nullopt;
    // The rows name the cloud operation that carries them: until the ERP has
    // booked it, a pulled figure does not hold them.
    if (passed && passed->clientOpId) {
        for (long long row : customerRows) rows.merge(row, Json{{"client_op_id", passed->clientOpId->toStdString()}});
    }
    // Must come after the rows and their client_op_id are written, because settledIn reads both
    // from this unit. Run earlier, it would miss the amounts just allocated.
    for (const auto& a : selected) updateInvoicePaymentState(unit, a.invoiceType, a.invoiceId);
    return passed ? passed->after : AfterCommit();
}

std::vector<std::string> ReconciliationService::settledPaymentTables() const
{
    std::vector<std::string> tables = PaymentService::unitTables();
    for (auto& t : unitTables()) tables.push_back(std::move(t));
    return tables;
}

long long ReconciliationService::createSettledPayment(const Payment& payment,
                                                      const std::vector<InvoiceAllocation>& allocations,
                                                      const std::optional<QString>& cashier)
{
    long long paymentId = 0;
    const AfterCommit after = store_.inUnit(settledPaymentTables(), [&](StoreUnit& unit) {
        Payment named = payment;
        // The number is drawn in the unit that also stores the payment, so numbering and storing
        // succeed or fail together. A copy is named, and the caller's payment stays unchanged.
        if (named.name.isEmpty()) named.name = payments_.generatePaymentNumber(unit, named.paymentType);
        // The payment has to be in the unit before it is settled: collectionOf and isPosted look
        // it up there, and without it the rows would settle nothing and no collection would be
        // passed on.
        paymentId = payments_.createPayment(unit, named);
        return createReconciliations(unit, paymentId, allocations, cashier);
    });
    runAfterCommit(after);
    return paymentId;
}

bool ReconciliationService::changePaymentState(long long paymentId, const QString& state, const QDateTime& postedDate)
{
    std::vector<AfterCommit> after;
    const bool changed = store_.inUnit(settledPaymentTables(), [&](StoreUnit& unit) {
        // The list lives outside the lambda, so it is emptied first. Should the lambda be run
        // again, work gathered by the earlier run is not carried over.
        after.clear();
        // Read before the update, since the steps below depend on the change between the old and
        // the new state, and the old one is overwritten on the next line.
        const bool wasPosted = isPosted(unit, paymentId);
        if (!payments_.updatePaymentState(unit, paymentId, state, postedDate)) return false;
        const bool posted = state == QLatin1String(Payment::kPosted);
        // Applies to a cancelled payment and to one reset to draft. A refusal by an outlet leaves
        // the lambda as an exception, which undoes the state change above as well.
        if (wasPosted && !posted) after.push_back(withdrawCollection(unit, paymentId));
        std::vector<PaymentReconciliation> live;
        for (const Json& row : unit.table(kTable).where("payment_id", paymentId)) {
            auto r = PaymentReconciliation::fromMap(row);
            if (r.isLive() && r.paymentId == paymentId) live.push_back(std::move(r));
        }
        if (state == QLatin1String(Payment::kCancel)) {
            // Each call cancels one row and recomputes its document. Returning here skips the part
            // below, which is for rows that stay live.
            for (const auto& r : live) cancelRow(unit, r);
            return true;
        }
        // Without a change into or out of posted there is nothing to recompute. This also keeps a
        // payment set to posted a second time from passing its collection on twice.
        if (wasPosted == posted) return true;
        std::vector<InvoiceAllocation> settled;
        for (const auto& r : live) {
            // The payment's new state is already in the unit, so settledIn now counts this row or
            // leaves it out accordingly.
            updateInvoicePaymentState(unit, r.invoiceType, r.invoiceId);
            // Rebuilds an allocation from the stored row. Total, paid and residual stay 0 because
            // collectionOf uses only the kind, the id, the name and the amount to allocate.
            settled.push_back(InvoiceAllocation{r.invoiceType, r.invoiceId, r.invoiceName, r.reconciliationDate, 0.0,
                                                0.0, 0.0, r.allocatedAmount, true});
        }
        if (posted) {
            const auto collection = collectionOf(unit, paymentId, settled, std::nullopt);
            const auto passed = collection ? passCollectionOn(unit, *collection) : std::nullopt;
            if (passed && passed->clientOpId) {
                for (const auto& r : live) {
                    if (r.id && r.invoiceType == QLatin1String(kCustomerInvoice))
                        unit.table(kTable).merge(*r.id, Json{{"client_op_id", passed->clientOpId->toStdString()}});
                }
            }
            if (passed) after.push_back(passed->after);
        }
        return true;
    });
    // Reached only if the unit did not throw. When no payment had the id the list is empty and
    // nothing runs.
    for (const AfterCommit& run : after) runAfterCommit(run);
    return changed;
}

bool ReconciliationService::isPosted(StoreUnit& unit, long long paymentId)
{
    const auto row = unit.table(PaymentService::kTable).find(paymentId);
    return row && JsonFields::valueOf(*row, "state") == Json(Payment::kPosted);
}

ReconciliationService::AfterCommit ReconciliationService::withdrawCollection(StoreUnit& unit, long long paymentId)
{
    std::vector<AfterCommit> runs;
    for (const CollectionOutlet* outlet : {&drawer_, &cloud_}) {
        if (!outlet->withdraw) continue;
        // Two kinds of empty are filtered out: no answer from the outlet, and an answer whose
        // function is not set. Calling an unset function later would throw.
        if (auto run = outlet->withdraw(unit, paymentId); run && *run) runs.push_back(std::move(*run));
    }
    if (runs.empty()) return {};
    return [runs] {
        for (const AfterCommit& run : runs) run();
    };
}

void ReconciliationService::runAfterCommit(const AfterCommit& after)
{
    if (!after) return;
    try {
        after();
    } catch (const std::exception& e) {
        // The unit has committed by now, so a failure here is logged and not passed on: the caller
        // would otherwise take a stored settlement for a failed one.
        Log::warn(QStringLiteral("Cloud sync: failed to enqueue collection: ") + QString::fromUtf8(e.what()));
    }
}

void ReconciliationService::updateInvoicePaymentState(StoreUnit& unit, const QString& invoiceType, long long invoiceId)
{
    if (!hasDocument(invoiceType)) return;
    SettledDocuments& documents = documentsFor(invoiceType);
    const auto document = documents.find(invoiceId);
    // A document that cannot be found is skipped without an error, and the rows written for it
    // stay.
    if (!document) return;
    const double settled = settledIn(unit, *document, invoiceType).toReal();
    documents.setPaid(unit, invoiceId, settled, paymentStateFor(settled, document->amountTotal));
}

std::optional<CustomerCollection> ReconciliationService::collectionOf(StoreUnit& unit, long long paymentId,
                                                                      const std::vector<InvoiceAllocation>& selected,
                                                                      const std::optional<QString>& cashier)
{
    std::vector<const InvoiceAllocation*> collected;
    for (const auto& a : selected) {
        // Only customer invoices with a positive amount are collected. A settlement of purchase
        // orders or "pos_order" alone ends up with an empty list and passes nothing on.
        if (a.amountToAllocate > 0 && a.invoiceType == QLatin1String(kCustomerInvoice)) collected.push_back(&a);
    }
    if (collected.empty()) return std::nullopt;
    // Only a posted payment collects; a draft passes its collection on once it is posted.
    const auto row = unit.table(PaymentService::kTable).find(paymentId);
    const std::optional<Payment> payment = row ? std::optional<Payment>(Payment::fromMap(*row)) : std::nullopt;
    if (!payment || payment->state != QLatin1String(Payment::kPosted)) return std::nullopt;

    CustomerCollection c;
    c.paymentId = paymentId;
    c.cashier = cashier;
    c.cashLike = payment && PaymentMethod::isCashLike(payment->paymentMethodName);
    c.partnerId = payment ? payment->partnerId : 0;
    c.customerReference = QStringLiteral("c-") + QString::number(c.partnerId);
    c.paymentReference = payment ? payment->name : QStringLiteral("payment-") + QString::number(paymentId);
    if (payment) {
        c.partnerName = payment->partnerName;
        c.journalEntryId = payment->journalEntryId;
    }
    SettledDocuments& invoices = documentsFor(QString::fromLatin1(kCustomerInvoice));
    // Each entry as its row stores it: at the scale, the sums exact.
    const MoneyScale scale = MoneyScale::branch();
    Money amount = Money::zero(scale);
    Money cloudAmount = Money::zero(scale);
    for (const InvoiceAllocation* a : collected) {
        const auto invoice = invoices.find(a->invoiceId);
        const auto cloudId = invoice ? cloudIdOf(invoice->externalId) : std::nullopt;
        const Money entry = Money::fromReal(a->amountToAllocate, scale);
        // Every entry is listed, with or without a cloud id, but the two sums differ: 30 on a
        // cloud invoice and 20 on a local one give an amount of 50 and a cloudAmount of 30.
        c.entries.push_back({cloudId, a->invoiceName, entry.toReal()});
        amount += entry;
        if (cloudId) cloudAmount += entry;
    }
    c.amount = amount.toReal();
    c.cloudAmount = cloudAmount.toReal();
    if (c.cashLike && !drawer_.pass) notAvailable(kNoDrawer);
    // Checked for cash-like payments too, because passCollectionOn turns to the cloud when the
    // drawer takes nothing.
    if (c.cloudAmount > 0 && isEnrolled_() && !cloud_.pass) notAvailable(kNoCloud);
    return c;
}

std::optional<ReconciliationService::CollectionOutlet::Passed> ReconciliationService::passCollectionOn(
    StoreUnit& unit, const CustomerCollection& collection)
{
    if (collection.cashLike) {
        // A movement in the open shift carries the collection on its own.
        if (auto passed = drawer_.pass(unit, collection)) return passed;
    }
    // The conditions match those under which collectionOf insists on cloud_.pass, which is why the
    // function is called without another test.
    if (!(collection.cloudAmount > 0) || !isEnrolled_()) return std::nullopt;
    return cloud_.pass(unit, collection);
}

void ReconciliationService::cancelRow(StoreUnit& unit, const PaymentReconciliation& row)
{
    if (!row.id) return;
    // The merge has to precede the recomputation, which reads live rows only. On an invoice of 100
    // settled by rows of 60 and 40, cancelling the 40 leaves 60 paid and the state "partial".
    unit.table(kTable).merge(
        *row.id, Json{{"state", PaymentReconciliation::kCancelled}, {"updated_at", Time::toLocalIso(Clock::now())}});
    updateInvoicePaymentState(unit, row.invoiceType, row.invoiceId);
}

bool ReconciliationService::cancelReconciliation(long long id)
{
    try {
        return store_.inUnit(unitTables(), [&](StoreUnit& unit) {
            StoreTable& rows = unit.table(kTable);
            const auto row = rows.find(id);
            if (!row) return false;
            PaymentReconciliation r = PaymentReconciliation::fromMap(*row);
            // Sets the id that the row was found by, since cancelRow does nothing for a row
            // without one. A row that is already cancelled goes through the same steps and also
            // gives true.
            r.id = id;
            cancelRow(unit, r);
            return true;
        });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error cancelling reconciliation: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
