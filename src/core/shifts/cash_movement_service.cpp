/*
 * Turns a request to move drawer cash into rows that are stored together. The cash-in, cash-out
 * and expense calls check the category's direction and then share record, which takes a reference,
 * posts the journal entry, records the cloud operation and inserts the row last, because the row
 * keeps what the earlier steps return. Collections take no number and post no entry, since they
 * arrive with a reference and an entry id. The change event and the delivery wait until the unit
 * has committed; a caller that owns the unit has to trigger them through collectionRecorded or
 * collectionWithdrawn.
 */
#include "core/shifts/cash_movement_service.h"

#include "core/accounting/journal_entry_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/drawer_shortfall_exception.h"
#include "core/shifts/no_open_shift_exception.h"
#include "core/shifts/pos_session_service.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {

const char* const kMovements = PosSessionService::kMovementsTable;

// The kept last numbers by prefix; an unreadable value counts as none kept.
Json keptNumbers(SimpleDatabaseService& store)
{
    const std::optional<QString> text =
        store.migrationState(QString::fromLatin1(CashMovementService::kReferenceNumbersKey));
    if (!text || text->isEmpty()) return Json::object();
    // A parse error or a value that is no object falls through to the empty object. nextReference
    // then works the number out from the stored rows, so a damaged value does not stop the till
    // from recording.
    try {
        Json numbers = JsonText::parseLimited(text->toUtf8());
        if (numbers.is_object()) return numbers;
    } catch (const std::exception&) {}
    return Json::object();
}

}  // namespace

CashMovementService& CashMovementService::instance() { return SharedInstance<CashMovementService>::get(); }

CashMovementService::CashMovementService(SimpleDatabaseService& store, PosSessionService& sessions,
                                         JournalEntryService& entries, CloudOperations& cloud, CashierSession& cashier)
    : store_(store),
      sessions_(sessions),
      entries_(entries),
      cloud_(cloud),
      cashier_(cashier)
{}

std::vector<std::string> CashMovementService::unitTables()
{
    // The unit has to hold the tables that the journal and cloud services write, so their own
    // lists are joined here. A table added to either list is picked up without a change in this
    // function.
    std::vector<std::string> tables = JournalEntryService::unitTables();
    for (const std::string& table : CloudOperations::unitTables()) tables.push_back(table);
    tables.emplace_back(kMovements);
    return tables;
}

PosSession CashMovementService::requireOpenSession()
{
    std::optional<PosSession> session = sessions_.getCurrentSession();
    // The id is checked together with the shift because record dereferences session.id without
    // testing it again.
    if (!session || !session->id) throw NoOpenShiftException();
    return *session;
}

CashMovement CashMovementService::recordCashIn(const CashCategory& category, const QString& note, double amount)
{
    // Only the exact direction "out" is refused, so a category with another direction text passes
    // as a cash in. An expense, in contrast, needs exactly "out".
    if (category.direction == QLatin1String("out"))
        throw PosError(QStringLiteral("a cash in needs a cash-in category"));
    return record(category, QString::fromLatin1(CashMovementKind::cashIn), note, amount, std::nullopt, std::nullopt);
}

CashMovement CashMovementService::recordCashOut(const CashCategory& category, const QString& note, double amount)
{
    if (!category.isOut()) throw PosError(QStringLiteral("a cash out needs a cash-out category"));
    return record(category, QString::fromLatin1(CashMovementKind::cashOut), note, amount, std::nullopt, std::nullopt);
}

CashMovement CashMovementService::recordExpense(const CashCategory& category, const QString& note,
                                                std::optional<long long> partnerId,
                                                const std::optional<QString>& partnerName, double amount)
{
    if (category.direction != QLatin1String("out"))
        throw PosError(QStringLiteral("an expense needs a cash-out category"));
    return record(category, QString::fromLatin1(CashMovementKind::expense), note, amount, partnerId, partnerName);
}

CashMovement CashMovementService::record(const CashCategory& category, const QString& kind, const QString& note,
                                         double amount, std::optional<long long> partnerId,
                                         const std::optional<QString>& partnerName)
{
    // Not-a-number and infinities are no amount of cash either.
    if (!std::isfinite(amount) || amount <= 0) throw PosError(QStringLiteral("amount must be positive"));
    const PosSession session = requireOpenSession();
    // One time serves the row, the journal entry and the operation's occurred_at, so the three
    // agree.
    const QDateTime now = Clock::now();
    // The trimmed texts build the journal description, and the trimmed partner also decides
    // whether vendor_name is sent. The row and the operation keep the partner and the note as they
    // were passed.
    const QString trimmedPartner = partnerName.value_or(QString()).trimmed();
    const QString trimmedNote = note.trimmed();

    CashMovement movement;
    movement.sessionId = *session.id;
    movement.amount = amount;
    movement.type = CashMovementKind::isIn(kind) ? QStringLiteral("in") : QStringLiteral("out");
    movement.reason = category.name + QStringLiteral(": ") + note;
    movement.createdAt = now;
    movement.kind = kind;
    movement.categoryCode = category.code;
    movement.categoryName = category.name;
    movement.note = note;
    movement.partnerId = partnerId;
    movement.partnerName = partnerName;
    movement.cashier = cashierEmail();

    // The lambda fills movement by reference, step by step. An exception from any step leaves this
    // function before afterCommit, so a failed recording sends no event and starts no delivery.
    store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        // Cash taken out of the drawer must be in it: checked under the
        // movements' lock, so that two recordings never both take the same cash.
        if (movement.type == QLatin1String("out")) {
            const MoneyScale scale = MoneyScale::branch();
            const double available = sessions_.cash().totalsFor(session).expectedCash().toReal();
            // The tolerance absorbs binary rounding in the expected cash but still refuses one
            // whole unit too much. At two decimals with 100.00 available, 100.00 passes, while
            // 100.01 exceeds it by 0.01, more than 0.005, and is refused.
            if (amount - available > shortfallTolerance(scale)) throw DrawerShortfallException(available, scale);
        }
        const QString reference = nextReference(unit, kind);
        movement.reference = reference;
        // Blank parts are left out together with their separator: category "Supplies", no partner,
        // note "soap" and reference EXP/00012 give "Supplies · soap · EXP/00012".
        QStringList memo{category.name};
        if (!trimmedPartner.isEmpty()) memo << trimmedPartner;
        if (!trimmedNote.isEmpty()) memo << trimmedNote;
        memo << reference;
        const QString description = memo.join(QStringLiteral(" \u00B7 "));

        movement.journalEntryId =
            entries_.createCashMoveEntry(unit, now, kind, description, partnerId, partnerName, amount, reference);

        Json input{{"kind", kind}, {"memo", reference}, {"session_id", *session.id}, {"amount", amount}};
        if (!category.code.isEmpty()) input["category_code"] = category.code;
        if (!category.name.isEmpty()) input["category_name"] = category.name;
        if (!note.isEmpty()) input["note"] = note;
        // A trimmed partner that is not empty can only come from a set partnerName, so the
        // optional may be dereferenced here. The name is sent untrimmed.
        if (!trimmedPartner.isEmpty()) input["vendor_name"] = *partnerName;
        input["occurred_at"] = Time::toLocalIso(now);
        movement.clientOpId = recordOperation(unit, std::move(input));

        // This must stay the last step: it stores the journal entry id and client id set above,
        // then replaces movement with the stored row, which is what the caller gets back.
        insert(unit, movement);
    });
    afterCommit(movement);
    return movement;
}

std::optional<CashMovement> CashMovementService::recordCollection(
    const std::vector<Json>& allocations, std::optional<long long> partnerId, const QString& customerReference,
    const std::optional<QString>& partnerName, std::optional<long long> journalEntryId, double amount,
    long long paymentId, const QString& reference)
{
    // The e-mail is read before the unit opens and handed in, because the in-unit overload takes
    // the cashier from its caller and does not look at the cashier session.
    const std::optional<QString> cashier = cashierEmail();
    const std::optional<CashMovement> movement = store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        return recordCollection(unit, allocations, partnerId, customerReference, partnerName, journalEntryId, amount,
                                paymentId, reference, cashier);
    });
    if (movement) collectionRecorded(*movement);
    return movement;
}

std::optional<CashMovement> CashMovementService::recordCollection(
    StoreUnit& unit, const std::vector<Json>& allocations, std::optional<long long> partnerId,
    const QString& customerReference, const std::optional<QString>& partnerName,
    std::optional<long long> journalEntryId, double amount, long long paymentId, const QString& reference,
    const std::optional<QString>& cashier)
{
    const std::optional<PosSession> session = sessions_.getCurrentSession();
    // A missing shift is an ordinary answer here, not an error as in requireOpenSession: the
    // customer's payment must be able to go on without a drawer.
    if (!session || !session->id) return std::nullopt;
    const QDateTime now = Clock::now();

    // Only allocations with a cloud invoice id go into the operation, while the movement keeps the
    // full list and both carry the full amount. For 100 split into 60 on a known invoice and 40 on
    // a local one, the operation says amount 100 with a single allocation of 60.
    Json known = Json::array();
    for (const Json& allocation : allocations) {
        const Json& invoice = JsonFields::valueOf(allocation, "invoice_odoo_id");
        if (invoice.is_null()) continue;
        known.push_back(Json{{"invoice_odoo_id", invoice}, {"amount", JsonFields::valueOf(allocation, "amount")}});
    }

    CashMovement movement;
    movement.sessionId = *session->id;
    movement.amount = amount;
    movement.type = QStringLiteral("in");
    // CashMovementKind::derive looks for this "collection:" beginning in rows that have no kind,
    // so the text must not change on its own.
    movement.reason = QStringLiteral("collection: ") + reference;
    movement.createdAt = now;
    movement.kind = QString::fromLatin1(CashMovementKind::collection);
    movement.reference = reference;
    movement.partnerId = partnerId;
    movement.partnerName = partnerName;
    movement.allocations = allocations;
    movement.journalEntryId = journalEntryId;
    movement.paymentId = paymentId;
    movement.cashier = cashier && !cashier->isEmpty() ? cashier : std::nullopt;

    // Without a known invoice clientOpId stays unset, and that alone makes syncStatus answer
    // "local" and afterCommit skip the delivery.
    if (!known.empty()) {
        Json input{{"kind", movement.kind}, {"memo", reference}, {"session_id", *session->id}, {"amount", amount}};
        if (!customerReference.isEmpty()) input["customer_local_ref"] = customerReference;
        input["allocations"] = known;
        input["occurred_at"] = Time::toLocalIso(now);
        movement.clientOpId = recordOperation(unit, std::move(input));
    }
    insert(unit, movement);
    return movement;
}

void CashMovementService::collectionRecorded(const CashMovement& movement) { afterCommit(movement); }

bool CashMovementService::withdrawCollection(StoreUnit& unit, long long paymentId)
{
    StoreTable& movements = unit.table(kMovements);
    // Rows are removed only after every one has passed the checks below. The loop already
    // withdraws cloud operations, though, so a refusal has to reach the caller's unit and end it;
    // catching it and committing would keep the withdrawals made for earlier rows.
    std::vector<CashMovement> taken;
    for (const Json& row : movements.where("payment_id", paymentId)) {
        CashMovement movement = CashMovement::fromJson(row);
        // A row of another kind that bears the same payment id stays in the drawer.
        if (movement.paymentId != paymentId || movement.kind != QLatin1String(CashMovementKind::collection)) continue;
        const std::optional<PosSession> shift = sessions_.getSessionById(movement.sessionId);
        // A shift that cannot be found is treated like a closed one, and the message then names it
        // by its session id.
        if (!shift || !shift->isOpen()) {
            const QString shiftName = shift ? shift->name : QString::number(movement.sessionId);
            throw PosError(QStringLiteral("The payment %1 cannot be undone: its cash was taken in shift %2, "
                                          "which has closed")
                               .arg(movement.reference.value_or(QString::number(paymentId)), shiftName));
        }
        // A movement without an operation has nothing to withdraw from the cloud. Of the possible
        // answers only "sent" refuses the undo.
        if (movement.clientOpId &&
            cloud_.withdrawOperation(unit, *movement.clientOpId) == CloudOperations::Withdrawal::sent) {
            throw PosError(QStringLiteral("The payment %1 cannot be undone: its collection has already been sent "
                                          "to the cloud")
                               .arg(movement.reference.value_or(QString::number(paymentId))));
        }
        taken.push_back(std::move(movement));
    }
    for (const CashMovement& movement : taken) {
        if (movement.id) movements.remove(*movement.id);
    }
    if (!taken.empty())
        Log::info(
            QStringLiteral("Cash drawer: the collection of payment %1 was taken out of the shift").arg(paymentId));
    return !taken.empty();
}

void CashMovementService::collectionWithdrawn() { sessions_.notifyCashMovementAdded(); }

QString CashMovementService::syncStatus(const CashMovement& movement)
{
    if (!movement.clientOpId) return QStringLiteral("local");
    // The log is read on each call, so the answer follows the delivery and not the state at the
    // time of recording.
    const std::vector<Json> rows = store_.findRecords(CloudOperations::kLogTable, "client_op_id", *movement.clientOpId);
    if (rows.empty()) return QStringLiteral("unknown");
    const Json& status = JsonFields::valueOf(rows.front(), "status");
    if (status.is_null()) return QStringLiteral("unknown");
    return JsonText::toText(status);
}

QString CashMovementService::referencePrefix(const QString& kind)
{
    if (kind == QLatin1String(CashMovementKind::expense)) return QStringLiteral("EXP");
    if (kind == QLatin1String(CashMovementKind::cashIn)) return QStringLiteral("CIN");
    // "collection" would land here as well, but record asks for numbers only for the other three
    // kinds; a collection brings its payment's reference.
    return QStringLiteral("COUT");
}

QString CashMovementService::reference(const QString& kind, long long number)
{
    return referencePrefix(kind) + QLatin1Char('/') + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

long long CashMovementService::largestStoredNumber(StoreUnit& unit, const QString& prefix)
{
    // Every text that begins with "PREFIX/" sorts from "PREFIX/" up to, not
    // including, "PREFIX0" ('0' follows '/').
    const QString start = prefix + QLatin1Char('/');
    long long largest = 0;
    for (const Json& row : unit.table(kMovements).between("reference", start, prefix + QLatin1Char('0'))) {
        const Json& value = JsonFields::valueOf(row, "reference");
        if (!value.is_string()) continue;
        const QString text = QString::fromStdString(value.get<std::string>());
        if (!text.startsWith(start)) continue;
        bool ok = false;
        // Numbers are compared by value because text order fails once a sixth digit appears:
        // CIN/100000 sorts before CIN/99999. A tail that is not a whole number counts as 0, so
        // CIN/00007, CIN/00012 and CIN/12b give 12.
        const long long number = text.mid(start.size()).toLongLong(&ok);
        largest = std::max(largest, ok ? number : 0);
    }
    return largest;
}

QString CashMovementService::nextReference(StoreUnit& unit, const QString& kind)
{
    const QString prefix = referencePrefix(kind);
    const std::string key = prefix.toStdString();
    // This read belongs inside the unit that holds the movements table. Two recordings that read
    // the same kept number at once could otherwise choose the same reference.
    Json numbers = keptNumbers(store_);
    const Json& kept = JsonFields::valueOf(numbers, key.c_str());
    // The scan over stored rows runs only when no integer is kept for this prefix; the number
    // written below spares the next recording that scan.
    long long number =
        RecordIds::after(kept.is_number_integer() ? kept.get<long long>() : largestStoredNumber(unit, prefix));
    // A kept number can lag behind the rows, so candidates already in use are skipped. If the
    // candidate is 8 and a row bears CIN/00008, the loop moves on before anything is kept.
    StoreTable& rows = unit.table(kMovements);
    while (rows.count("reference", reference(kind, number)) > 0) number = RecordIds::after(number);
    // The whole object is written back, so the numbers of the other prefixes survive. kept may
    // refer into this object and should not be read after the assignment.
    numbers[key] = number;
    store_.setMigrationState(QString::fromLatin1(kReferenceNumbersKey), QString::fromStdString(numbers.dump()));
    return reference(kind, number);
}

std::optional<QString> CashMovementService::recordOperation(StoreUnit& unit, Json input)
{
    const QString clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json withId{{"client_op_id", clientId}};
    for (auto& [key, value] : input.items()) withId[key] = std::move(value);
    cloud_.record(unit, CloudOperation{QString::fromLatin1(kOperationType), clientId, std::move(withId)});
    // The log is asked through the unit because the row, if there is one, is not committed yet.
    // Returning the id without this test would make syncStatus answer "unknown" for a movement
    // that has no operation.
    if (unit.table(CloudOperations::kLogTable).count("client_op_id", clientId) == 0) return std::nullopt;
    return clientId;
}

void CashMovementService::insert(StoreUnit& unit, CashMovement& movement)
{
    // The movement is read back so that the caller sees the fields filled in on storing. Anything
    // set on it after this call is not saved; a row that cannot be found throws, which fails the
    // whole unit.
    const long long id = sessions_.insertCashMovement(unit, movement);
    const std::optional<Json> stored = unit.table(kMovements).find(id);
    if (!stored) throw PosError(QStringLiteral("The cash movement was not stored"));
    movement = CashMovement::fromJson(*stored);
}

void CashMovementService::afterCommit(const CashMovement& movement)
{
    // The cash is already committed here, so a delivery that fails to start is only logged.
    // Passing that exception on would look like a failed recording and could lead the cashier to
    // enter the same cash twice.
    sessions_.notifyCashMovementAdded();
    if (!movement.clientOpId) return;
    try {
        cloud_.startDelivery();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: the delivery did not start: ") + PosError::messageOf(e));
    }
}

std::optional<QString> CashMovementService::cashierEmail() const
{
    if (!cashier_.email || cashier_.email->isEmpty()) return std::nullopt;
    return cashier_.email;
}
