/*
 * Stores payments, names them by a sequence for each type and keeps their journal entries in step.
 * The standalone writes open a store unit over unitTables(), so a payment and its entry are stored
 * together; creating and changing state then run the overload that takes a unit. Numbering is
 * shared too: one template reads either the store directly or a table of the caller's unit. List
 * reads turn a failure into a logged empty result, whereas writes let it reach the caller.
 */
#include "core/payments/payment_service.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

namespace {

// What a payment's journal entry is made from besides its figures: its date,
// the payment's id and, for an expense booked to an account, that account.
JournalEntryService::PaymentOptions paymentEntryOptions(const Payment& payment, long long paymentId)
{
    JournalEntryService::PaymentOptions options;
    options.date = payment.paymentDate;
    options.referenceId = paymentId;
    // The reference id is passed on as an account only when both conditions hold, since for other
    // payments it identifies something else, such as a document.
    if (payment.partnerType == QLatin1String(Payment::kExpense) &&
        payment.referenceType == QLatin1String(Payment::kAccountReference)) {
        options.expenseAccountId = payment.referenceId;
    }
    return options;
}

void logUnreadable(const std::exception& e)
{
    Log::info(QStringLiteral("Payment table not found, returning empty list: ") + QString::fromUtf8(e.what()));
}

// How many of the latest payments the numbering looks at before it counts.
constexpr long long kNumberLookBack = 64;

// The number of a payment's name in its type's sequence ("RCV/00012" -> 12).
std::optional<long long> numberIn(const Json& row, const QString& paymentType)
{
    const QString name = JsonText::toText(JsonFields::valueOf(row, "name"));
    // The name for count 0 ends in exactly five zeros, so chopping five characters leaves the
    // prefix: "RCV/00000" gives "RCV/". This ties the parsing to the format paymentNumber writes.
    const QString prefix = PaymentService::paymentNumber(paymentType, 0).chopped(5);
    if (!name.startsWith(prefix) || name.size() == prefix.size()) return std::nullopt;
    const QStringView digits = QStringView(name).mid(prefix.size());
    // Checked by hand because toLongLong would also accept a sign or surrounding spaces. "RCV/12a"
    // and "RCV/-3" therefore carry no number.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    // Digits too long for a long long fail the conversion and also count as no number.
    bool ok = false;
    const long long n = digits.toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

// The count of stored payments of the type plus one. The latest payment of
// the type, when it is among the last ones stored and carries its number,
// gives it without counting the whole sequence: its number plus one.
// Rows: a StoreTable, or the store's single-table reads of the payments.
template <typename Rows>
long long nextNumber(Rows&& rows, const QString& paymentType)
{
    const long long largest = rows.largestId();
    const Json type = paymentType.toStdString();
    // The window is counted in ids, not in rows found: with 100 as the largest id it looks at 100
    // down to 37, and ids without a row use up part of it. With fewer ids it stops at 1.
    for (long long id = largest; id > 0 && id > largest - kNumberLookBack; --id) {
        const auto row = rows.find(id);
        if (!row || JsonFields::valueOf(*row, "payment_type") != type) continue;
        if (const auto number = numberIn(*row, paymentType)) return RecordIds::after(*number);
        // Only the latest payment of the type is consulted. If its name carries no number, older
        // ones are not tried and the count below decides.
        break;
    }
    // Reached when the window held no payment of the type or its latest one had no readable
    // number. With 12 stored payments of the type this gives 13.
    return RecordIds::after(static_cast<long long>(rows.count("payment_type", type)));
}

// The store's single-table reads of one table, as a StoreTable offers them.
struct StoredRows {
    SimpleDatabaseService& store;
    const char* table;
    long long largestId() { return store.largestId(table); }
    std::optional<Json> find(long long id) { return store.findRecord(table, id); }
    std::size_t count(const char* column, const Json& value) { return store.countRecords(table, column, value); }
};

}  // namespace

PaymentService::PaymentService(SimpleDatabaseService& store, JournalEntryService& entries)
    : store_(store),
      entries_(entries)
{}

const std::vector<std::string>& PaymentService::unitTables()
{
    // Built once on first use and then shared, so the returned reference stays valid. The ledger's
    // tables are included because creating a payment also posts its entry in the same unit.
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> t{kTable};
        const auto& ledger = JournalEntryService::unitTables();
        t.insert(t.end(), ledger.begin(), ledger.end());
        return t;
    }();
    return tables;
}

std::vector<Payment> PaymentService::getAllPayments()
{
    try {
        return JsonFields::readEach<Payment>(store_.readTable(kTable));
    } catch (const std::exception& e) {
        logUnreadable(e);
        return {};
    }
}

std::optional<Payment> PaymentService::getPaymentById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    if (!row) return std::nullopt;
    return Payment::fromMap(*row);
}

std::vector<Payment> PaymentService::getPaymentsByReference(const QString& referenceType, long long referenceId)
{
    try {
        std::vector<Payment> out;
        // The lookup narrows by id alone, and the same id can belong to documents of different
        // types. The type is therefore compared on each payment read.
        for (auto& p : JsonFields::readEach<Payment>(store_.findRecords(kTable, "reference_id", referenceId))) {
            if (p.referenceType == referenceType && p.referenceId == referenceId) out.push_back(std::move(p));
        }
        return out;
    } catch (const std::exception& e) {
        logUnreadable(e);
        return {};
    }
}

QString PaymentService::paymentNumber(const QString& paymentType, long long count)
{
    const QString prefix = paymentType == QLatin1String(Payment::kOutbound)  ? QStringLiteral("PAY")
                           : paymentType == QLatin1String(Payment::kInbound) ? QStringLiteral("RCV")
                                                                             : QStringLiteral("TRF");
    // Five is a minimum width, filled with zeros: 12 becomes "00012", while 123456 keeps its six
    // digits.
    return prefix + QLatin1Char('/') + QStringLiteral("%1").arg(count, 5, 10, QLatin1Char('0'));
}

QString PaymentService::generatePaymentNumber(const QString& paymentType)
{
    return paymentNumber(paymentType, nextNumber(StoredRows{store_, kTable}, paymentType));
}

QString PaymentService::generatePaymentNumber(StoreUnit& unit, const QString& paymentType)
{
    return paymentNumber(paymentType, nextNumber(unit.table(kTable), paymentType));
}

std::vector<Payment> PaymentService::madeFrom(StoreUnit& unit, const QString& referenceType, long long referenceId)
{
    std::vector<Payment> out;
    for (const Json& row : unit.table(kTable).where("reference_id", referenceId)) {
        Payment p = Payment::fromMap(row);
        if (p.referenceType == referenceType && p.referenceId == referenceId) out.push_back(std::move(p));
    }
    return out;
}

long long PaymentService::createPayment(const Payment& payment)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return createPayment(unit, payment); });
}

long long PaymentService::createPayment(StoreUnit& unit, const Payment& payment)
{
    // Read before anything is posted: without it no payment could be stored.
    const BranchContext branch = store_.branch();
    StoreTable& rows = unit.table(kTable);
    Payment stored = payment;
    // The id is needed before the row is appended, since the journal entry takes it as its
    // reference. The entry's own id then goes into the payment, so the order is id, entry, row.
    stored.id = rows.nextId();

    const JournalEntryService::PaymentOptions options = paymentEntryOptions(payment, *stored.id);
    stored.journalEntryId = entries_.createPaymentEntry(unit, payment.memo, payment.partnerId, payment.partnerName,
                                                        payment.partnerType, payment.paymentMethodName, payment.amount,
                                                        payment.name, payment.paymentType, payment.state, options);

    stored.branchId = branch.branchId();
    stored.terminalId = branch.terminalId();
    stored.createdAt = stored.updatedAt = Clock::now();
    rows.append(stored.toMap());
    return *stored.id;
}

bool PaymentService::updatePaymentState(long long id, const QString& state, const QDateTime& postedDate)
{
    return store_.inUnit(unitTables(),
                         [&](StoreUnit& unit) { return updatePaymentState(unit, id, state, postedDate); });
}

bool PaymentService::updatePaymentState(StoreUnit& unit, long long id, const QString& state,
                                        const QDateTime& postedDate)
{
    StoreTable& rows = unit.table(kTable);
    const auto row = rows.find(id);
    if (!row) return false;
    // Parsed before the merge, so a row that cannot be read throws while nothing has been changed
    // yet.
    const Payment stored = Payment::fromMap(*row);
    const QDateTime now = Clock::now();
    const bool posting = state == QLatin1String(Payment::kPosted);
    Json changes{{"state", state}, {"updated_at", Time::toLocalIso(now)}};
    // Any other state keeps the stored posted date as it stands.
    if (posting) changes["posted_date"] = Time::toLocalIso(postedDate.isValid() ? postedDate : now);
    // Merging touches just the keys in changes; the other stored columns, the journal entry id
    // among them, stay as they are.
    rows.merge(id, changes);
    // A payment without a journal entry has nothing to follow, so its state change alone is the
    // whole update.
    if (!stored.journalEntryId) return true;
    const long long entry = *stored.journalEntryId;
    try {
        if (posting) {
            entries_.postEntry(unit, entry);
        } else if (state == QLatin1String(Payment::kDraft)) {
            entries_.resetToDraft(unit, entry);
        } else if (state == QLatin1String(Payment::kCancel)) {
            entries_.cancelEntry(unit, entry);
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error updating journal entry state: ") + QString::fromUtf8(e.what()));
        // Passed on after logging so that the unit fails. Swallowing it here would let the new
        // payment state be stored beside an entry that did not follow.
        throw;
    }
    return true;
}

bool PaymentService::updatePayment(long long id, const Payment& payment)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        Payment replacing = payment;
        replacing.id = id;
        replacing.updatedAt = Clock::now();
        // Replacing comes first: when no row has the id, the update ends here and no journal entry
        // is touched.
        if (!unit.table(kTable).replace(id, replacing.toMap())) return false;
        // Judged by the given payment's state and entry id, not by those of the row it replaced.
        if (replacing.state == QLatin1String(Payment::kDraft) && replacing.journalEntryId) {
            // Posting the draft later books what it says now.
            entries_.rewritePaymentEntry(unit, *replacing.journalEntryId, replacing.memo, replacing.partnerId,
                                         replacing.partnerName, replacing.partnerType, replacing.paymentMethodName,
                                         replacing.amount, replacing.name, replacing.paymentType,
                                         paymentEntryOptions(replacing, id));
        }
        return true;
    });
}
