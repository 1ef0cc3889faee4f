/*
 * Keeps operations for the cloud in a stored table and moves them through their states. writeEvent
 * adds a queued row with the next sequence number; deliverPending sends queued rows in that order,
 * and storeAcks turns the answers into states. confirmPending later asks after accepted and failed
 * rows, and puts one that the service has lost back in the queue. States, retry times and the
 * counter live in the store, while the run flags and the set of ids being sent live in the object.
 */
#include "core/cloud_sync/pos_cloud_outbox_service.h"

#include "core/cloud_seams/cloud_reply.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/cloud_customer_link.h"
#include "core/cloud_sync/pos_cloud_auth_exception.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_sync_state.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/partners/partner_store.h"

#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <map>

namespace {

// The wait before the first status query, and the base that confirmDelayMs doubles.
constexpr qint64 kFirstConfirmMs = 5000;
// The pause after a refused token, for sending and for status queries alike: 300000 ms is five
// minutes.
constexpr qint64 kParkMs = 300000;
// Stored in last_error by a status query that got a 404 and read back by a later one: confirmOne
// tells a second miss from a first by this exact text.
constexpr const char* kNotFound = "not_found_on_server";
// A run stops after this many batches even if rows keep coming, so that it
// always ends.
constexpr int kMaxBatchesPerRun = 1000;

QString outboxText(const Json& row, const char* key) { return JsonFields::textOr(row, key, QString()); }

long long outboxNumber(const Json& row, const char* key) { return JsonFields::integerOr(row, key, 0); }

// A field that is absent or not text counts as not given, so one odd acknowledgement does not fail
// the whole batch.
std::optional<QString> answerString(const Json& answer, const char* key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// An ERP id of an answer: a whole number above 0 (and within what every JSON
// reader keeps exact); anything else is no id.
std::optional<long long> erpIdOf(const Json& value)
{
    const std::optional<long long> id = CloudReply::wholeNumber(value);
    return id && *id > 0 ? id : std::nullopt;
}

std::optional<long long> erpIdIn(const Json& answer)
{
    const auto it = answer.find("odoo_id");
    if (it == answer.end()) return std::nullopt;
    return erpIdOf(*it);
}

// A payload that does not parse to an object reads as an empty object, so the lookups in it find
// nothing and the follow-up steps end quietly.
Json payloadOf(const Json& row)
{
    const Json parsed = JsonText::parseOrDiscarded(outboxText(row, "payload"));
    return parsed.is_object() ? parsed : Json::object();
}

// What the status answered for a row becomes: "rejected" is final, as the
// service has refused the operation for good.
QString stateForAnswer(const std::optional<QString>& serverStatus)
{
    if (serverStatus && *serverStatus == QLatin1String("rejected")) return QString::fromLatin1(PosSyncState::kDead);
    return PosSyncState::fromServerStatus(serverStatus.value_or(QString()));
}

}  // namespace

// Lowers a run flag when the scope is left, by a return or by an exception. Make it only after
// exchange(true) gave false: otherwise it would lower the flag of a run that is still going.
struct PosCloudOutboxService::RunFlag {
    std::atomic<bool>& flag;
    ~RunFlag() { flag.store(false); }
};

PosCloudOutboxService::PosCloudOutboxService(SimpleDatabaseService& store, const PosCloudClient& client,
                                             MachineCredentials& credentials)
    : store_(store),
      client_(client),
      credentials_(credentials)
{}

// Doubles from 30 seconds and stops at 30 minutes. failRows passes the count with the new failure
// in it, so the first failure waits 30000 << 1 = 60000 ms and the fifth 30000 << 5 = 960000 ms;
// from the sixth on it is 1800000.
qint64 PosCloudOutboxService::retryDelayMs(long long attempts)
{
    // The early return also bounds the shift, which a large count would overflow.
    if (attempts >= 6) return 1800000;
    return std::min<qint64>(30000LL << std::max(0LL, attempts), 1800000);
}

// Gives 5000 ms at count 0, 10000 at 1 and 320000 at 6. 5000 << 7 would be 640000, over the cap,
// so 7 and above give 600000. A negative count is taken as 0.
qint64 PosCloudOutboxService::confirmDelayMs(long long confirmAttempts)
{
    if (confirmAttempts >= 7) return 600000;
    return std::min<qint64>(kFirstConfirmMs << std::max(0LL, confirmAttempts), 600000);
}

// Takes the reference with or without its prefix: "c-42" and "42" both give 42. Text that is not a
// whole number, a number too large for long long, zero and negatives give none.
std::optional<long long> PosCloudOutboxService::localPartnerIdFromRef(const std::optional<QString>& ref)
{
    if (!ref || ref->isEmpty()) return std::nullopt;
    QString rest = *ref;
    if (rest.startsWith(QLatin1String("c-"))) rest = rest.mid(2);
    bool ok = false;
    const long long id = rest.toLongLong(&ok);
    if (!ok || id <= 0) return std::nullopt;
    return id;
}

// Cuts the machine token out of an error text before it is logged or stored in last_error. The
// check for an empty token matters, since an empty search text matches between all characters.
QString PosCloudOutboxService::withoutSecret(const QString& text, const QString& token)
{
    if (token.isEmpty() || !text.contains(token)) return text;
    QString cleaned = text;
    cleaned.replace(token, QStringLiteral("***"));
    return cleaned;
}

// The lowest sequence numbers come first, which gives delivery its order and lets deliverRun judge
// the queue by its front row.
std::vector<Json> PosCloudOutboxService::firstRows(const std::vector<RecordCondition>& where, std::size_t limit)
{
    RecordPageQuery query;
    query.orderBy = "seq";
    query.descending = false;
    query.where = where;
    query.limit = limit;
    return store_.findPage(kTable, query).records;
}

// An empty key means no key, so such operations are not compared with one another. The search
// takes rows in any status: a key stays taken once its row is posted or dead.
std::optional<QString> PosCloudOutboxService::storedUnder(StoreUnit& unit, const QString& operationKey)
{
    if (operationKey.isEmpty()) return std::nullopt;
    const std::vector<Json> stored = unit.table(kTable).where("operation_key", operationKey);
    if (stored.empty()) return std::nullopt;
    return outboxText(stored.front(), "client_op_id");
}

// Adds one queued row inside the caller's unit, so it commits or fails together with whatever else
// that unit writes. When the operation key is already stored, nothing is written, no number is
// used and the id of the stored row comes back, even if the caller gave another client id.
QString PosCloudOutboxService::writeEvent(StoreUnit& unit, const QString& opType, const Json& payload,
                                          const QString& terminalRef, const std::optional<QString>& shiftRef,
                                          const QString& operationKey, const std::optional<QString>& clientOpId)
{
    if (const std::optional<QString> stored = storedUnder(unit, operationKey)) return *stored;
    StoreTable& rows = unit.table(kTable);
    const QString id =
        clientOpId && !clientOpId->isEmpty() ? *clientOpId : QUuid::createUuid().toString(QUuid::WithoutBraces);

    // The number is taken and stored in the transaction of the row: a unit
    // that does not commit hands out nothing.
    const QString counterKey = QString::fromLatin1(kSeqCounterKey);
    // A counter that is absent, unreadable or negative counts as 0, so the first row gets 1; a
    // stored "41" gives 42.
    bool ok = false;
    const long long last = unit.migrationState(counterKey).value_or(QString()).trimmed().toLongLong(&ok);
    const long long seq = (ok ? std::max(0LL, last) : 0) + 1;
    unit.setMigrationState(counterKey, QString::number(seq));

    // A retry time of 0 makes the row due for sending at once. The payload is kept as text and
    // parsed again when it is sent.
    Json row{{"id", rows.nextId()},
             {"client_op_id", id},
             {"op_type", opType},
             {"seq", seq},
             {"terminal_ref", terminalRef},
             {"shift_ref", JsonFields::optionalTextJson(shiftRef)},
             {"occurred_at", Time::toUtcIso(Clock::now())},
             {"payload", payload.dump()},
             {"status", PosSyncState::kQueued},
             {"attempts", 0},
             {"next_retry_at", 0},
             {"last_error", nullptr},
             {"server_status", nullptr},
             {"odoo_id", nullptr},
             {"confirm_attempts", 0},
             {"next_confirm_at", 0},
             {"confirmed_at", nullptr},
             {"operation_key", operationKey.isEmpty() ? Json(nullptr) : Json(operationKey)}};
    rows.append(row);
    return id;
}

// Opens a unit for callers that have none, so that the key lookup, the counter and the new row
// still share one transaction.
QString PosCloudOutboxService::writeEvent(const QString& opType, const Json& payload, const QString& terminalRef,
                                          const std::optional<QString>& shiftRef, const QString& operationKey)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        return writeEvent(unit, opType, payload, terminalRef, shiftRef, operationKey);
    });
}

// Moves rows still marked delivered to accepted, a state that confirmPending asks after; the 0
// makes them due at once. The flag is raised before the work, so this is tried once per service
// object, and a failure is logged without stopping the caller.
void PosCloudOutboxService::rewriteOlderRows()
{
    if (rewritten_.exchange(true)) return;
    try {
        store_.inUnit({kTable}, [&](StoreUnit& unit) {
            StoreTable& rows = unit.table(kTable);
            for (const Json& row : rows.where("status", PosSyncState::kDelivered)) {
                rows.merge(outboxNumber(row, "id"), Json{{"status", PosSyncState::kAccepted}, {"next_confirm_at", 0}});
            }
        });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: older rows were not rewritten: ") + PosError::messageOf(e));
    }
}

// One run at a time: a call that comes during a run raises deliverAgain_ and returns, leaving the
// work to the running call. That keeps two threads from sending the same rows or mixing their
// order. Without a token the rows just stay queued.
void PosCloudOutboxService::deliverPending()
{
    if (delivering_.exchange(true)) {
        deliverAgain_.store(true);
        return;
    }
    RunFlag running{delivering_};
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return;
    rewriteOlderRows();
    deliverRun(*token);
}

// Sends batch after batch until the queue is empty, its front row must wait, a batch fails or the
// cap is reached. The batch count runs on across the outer rounds, so repeated requests cannot
// stretch a run past the cap.
void PosCloudOutboxService::deliverRun(const QString& token)
{
    int batches = 0;
    do {
        // Lowered before the queue is read, so that a request arriving during the reading is seen
        // by the loop's condition.
        deliverAgain_.store(false);
        while (batches < kMaxBatchesPerRun) {
            const std::vector<Json> rows = firstRows(
                {RecordCondition{"status", RecordCondition::Op::Equal, PosSyncState::kQueued, true}}, kBatchSize);
            if (rows.empty()) break;
            // The oldest queued operation leads: while it waits for its
            // retry, nothing after it is sent.
            if (outboxNumber(rows.front(), "next_retry_at") > Clock::nowMs()) return;
            ++batches;
            // The rows of a failed batch now wait for their retry time, and later numbers must not
            // overtake them.
            if (!deliverBatch(rows, token)) return;
        }
    } while (deliverAgain_.load() && batches < kMaxBatchesPerRun);
}

// True from the moment startSending has marked the id until deliverBatch ends, whatever the
// outcome. The lock lets other threads ask while a run changes the set.
bool PosCloudOutboxService::isBeingSent(const QString& clientOpId) const
{
    std::lock_guard lock(sendingMutex_);
    return sending_.count(clientOpId) > 0;
}

// Reads the batch again by id and keeps the rows that are still queued, in the order given. The
// ids are marked in the same unit as the check, so a unit that follows this one finds isBeingSent
// already true.
std::vector<Json> PosCloudOutboxService::startSending(const std::vector<Json>& read)
{
    std::vector<Json> rows;
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        rows.clear();
        StoreTable& table = unit.table(kTable);
        for (const Json& row : read) {
            std::optional<Json> stored = table.find(outboxNumber(row, "id"));
            if (stored && outboxText(*stored, "status") == QLatin1String(PosSyncState::kQueued))
                rows.push_back(std::move(*stored));
        }
        std::lock_guard lock(sendingMutex_);
        for (const Json& row : rows) sending_.insert(outboxText(row, "client_op_id"));
    });
    return rows;
}

// Sends one batch and stores its outcome. True lets deliverRun go on, also when all rows were
// taken back; false ends the run, after the rows got a later retry time.
bool PosCloudOutboxService::deliverBatch(const std::vector<Json>& read, const QString& token)
{
    // Taken back meanwhile (a cancelled payment), a row is not sent.
    const std::vector<Json> rows = startSending(read);
    // The marks are removed on every way out from here, also when storing the outcome throws.
    const auto sent = qScopeGuard([this] {
        std::lock_guard lock(sendingMutex_);
        sending_.clear();
    });
    if (rows.empty()) return true;
    try {
        Json events = Json::array();
        for (const Json& row : rows) {
            Json event{{"client_op_id", JsonFields::valueOf(row, "client_op_id")},
                       {"op_type", JsonFields::valueOf(row, "op_type")},
                       {"seq", JsonFields::valueOf(row, "seq")},
                       {"terminal_ref", JsonFields::valueOf(row, "terminal_ref")}};
            if (!JsonFields::isMissing(row, "shift_ref")) event["shift_ref"] = JsonFields::valueOf(row, "shift_ref");
            event["occurred_at"] = JsonFields::valueOf(row, "occurred_at");
            // Sent as nested JSON, not as text in a string. An exception here fails the whole
            // batch, just as one from the request does.
            event["payload"] = JsonText::parseLimited(outboxText(row, "payload").toUtf8());
            events.push_back(std::move(event));
        }
        const Json answer = client_.postSyncEvents(events, token);
        // An exception while the answer is stored also leads to failRows: rows still queued go
        // again under the same client ids.
        storeAcks(rows, answer);
        return true;
    } catch (const PosCloudAuthException&) {
        Log::warn(QStringLiteral("Cloud sync: the machine token was refused; %1 operations wait").arg(rows.size()));
        parkRows(rows);
        return false;
    } catch (const std::exception& e) {
        const QString error = withoutSecret(PosError::messageOf(e), token);
        Log::warn(QStringLiteral("Cloud sync: sending %1 operations failed: %2").arg(rows.size()).arg(error));
        failRows(rows, error);
        return false;
    }
}

// Stores the outcome of a batch in one unit. An acknowledged row takes the state of its own
// answer; a row that the answer leaves out becomes accepted, and a later status query settles it.
void PosCloudOutboxService::storeAcks(const std::vector<Json>& rows, const Json& answer)
{
    std::map<QString, Json> acks;
    // The null entries serve twice: as the list of ids that belong to the batch, and as the mark
    // of a row without an answer.
    for (const Json& row : rows) acks.emplace(outboxText(row, "client_op_id"), Json());
    const auto list = answer.find("acks");
    if (list != answer.end() && list->is_array()) {
        for (const Json& ack : *list) {
            if (!ack.is_object()) continue;
            const std::optional<QString> id = answerString(ack, "client_op_id");
            // Only the batch's own operations are acknowledged by it.
            if (!id || !acks.count(*id)) continue;
            acks[*id] = ack;
        }
    }

    const qint64 nowMs = Clock::nowMs();
    const QString nowUtc = Time::toUtcIso(Clock::now());
    std::vector<std::pair<Json, std::optional<long long>>> posted;
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        posted.clear();
        StoreTable& table = unit.table(kTable);
        for (const Json& row : rows) {
            const Json& ack = acks[outboxText(row, "client_op_id")];
            const bool acked = ack.is_object();
            const std::optional<QString> serverStatus = acked ? answerString(ack, "status") : std::nullopt;
            QString status = acked ? stateForAnswer(serverStatus) : QString::fromLatin1(PosSyncState::kAccepted);
            Json change{{"server_status", JsonFields::optionalTextJson(serverStatus)}};
            std::optional<QString> error = acked ? answerString(ack, "error") : std::nullopt;
            if (status == QLatin1String(PosSyncState::kDead) && !error) error = QStringLiteral("rejected_by_server");
            change["last_error"] = JsonFields::optionalTextJson(error);
            const std::optional<long long> odooId = acked ? erpIdIn(ack) : std::nullopt;
            // Written only when given, so that an answer without an id does not wipe one already
            // stored.
            if (odooId) change["odoo_id"] = *odooId;
            // A snapshot is never asked after: once taken it is done, and its
            // items are not kept.
            if (outboxText(row, "op_type") == QLatin1String(PosSyncState::kStockSnapshot)) {
                if (status != QLatin1String(PosSyncState::kDead)) status = QString::fromLatin1(PosSyncState::kPosted);
                change["payload"] = Json::object().dump();
            }
            change["status"] = status;
            // A final row gets its end time, any other a first status query 5000 ms from now.
            if (PosSyncState::isTerminal(status))
                change["confirmed_at"] = nowUtc;
            else
                change["next_confirm_at"] = nowMs + kFirstConfirmMs;
            table.merge(outboxNumber(row, "id"), change);
            if (status == QLatin1String(PosSyncState::kPosted)) posted.emplace_back(row, odooId);
        }
    });
    // onPosted opens its own unit on the partners table, so it runs once the outbox unit is done
    // and cannot undo the stored states.
    for (const auto& [row, odooId] : posted) {
        if (odooId) onPosted(row, *odooId);
    }
}

// Leaves the rows' status alone and gives them one more attempt and a later retry time. The count
// comes from the stored row, with the copy read earlier as the fallback.
void PosCloudOutboxService::failRows(const std::vector<Json>& rows, const QString& error)
{
    const qint64 nowMs = Clock::nowMs();
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& table = unit.table(kTable);
        for (const Json& row : rows) {
            const long long id = outboxNumber(row, "id");
            const std::optional<Json> stored = table.find(id);
            const long long attempts = outboxNumber(stored.value_or(row), "attempts") + 1;
            table.merge(
                id,
                Json{{"attempts", attempts}, {"next_retry_at", nowMs + retryDelayMs(attempts)}, {"last_error", error}});
        }
    });
}

// Unlike failRows, this leaves attempts alone: a refused token says nothing about the operations
// and must not lengthen their later delays. The new time on the front row holds up sending for
// five minutes.
void PosCloudOutboxService::parkRows(const std::vector<Json>& rows)
{
    const qint64 nowMs = Clock::nowMs();
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& table = unit.table(kTable);
        for (const Json& row : rows)
            table.merge(outboxNumber(row, "id"),
                        Json{{"next_retry_at", nowMs + kParkMs}, {"last_error", "auth_stale"}});
    });
}

// Asks after the accepted and failed rows that are due, at most kConfirmPerRun, lowest sequence
// number first. A call during a run returns and leaves no note, since rows still due are found by
// a later call.
void PosCloudOutboxService::confirmPending()
{
    if (confirming_.exchange(true)) return;
    RunFlag running{confirming_};
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return;
    rewriteOlderRows();

    const qint64 nowMs = Clock::nowMs();
    const std::vector<Json> due =
        firstRows({RecordCondition{"status", RecordCondition::Op::OneOf,
                                   Json::array({PosSyncState::kAccepted, PosSyncState::kFailed}), true},
                   RecordCondition{"next_confirm_at", RecordCondition::Op::AtMost, nowMs}},
                  kConfirmPerRun);
    bool resend = false;
    for (const Json& row : due) {
        if (!PosSyncState::requiresConfirmation(outboxText(row, "op_type"))) continue;
        // The call stands left of the ||: the other way round, the first lost row would keep the
        // rest from being asked after.
        resend = confirmOne(row, *token) || resend;
    }
    // What the service lost goes again at once, in its place in the sequence.
    if (resend) deliverPending();
}

// Asks the service about one row and stores what it says. True comes back only when the row was
// put back in the queue, which tells confirmPending to deliver. The next wait follows from the
// count before this query: with confirm_attempts at 1 it is 10000 ms, and the count becomes 2.
bool PosCloudOutboxService::confirmOne(const Json& row, const QString& token)
{
    const long long id = outboxNumber(row, "id");
    const long long n = outboxNumber(row, "confirm_attempts");
    const qint64 nextQuery = Clock::nowMs() + confirmDelayMs(n);
    std::optional<Json> answer;
    try {
        answer = client_.getSyncEventStatus(outboxText(row, "client_op_id"), token);
    } catch (const PosCloudAuthException&) {
        // The row keeps its state and its last_error; only the count and the time of the next
        // query change.
        store_.mergeRecord(kTable, id,
                           Json{{"confirm_attempts", n + 1}, {"next_confirm_at", Clock::nowMs() + kParkMs}});
        return false;
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("Cloud sync: status query failed: ") + withoutSecret(PosError::messageOf(e), token));
        // last_error is left as it is, so a miss noted earlier still counts: a 404, then a
        // time-out, then another 404 make the operation lost.
        store_.mergeRecord(kTable, id, Json{{"confirm_attempts", n + 1}, {"next_confirm_at", nextQuery}});
        return false;
    }
    if (!answer) {
        Json change{{"confirm_attempts", n + 1}, {"next_confirm_at", nextQuery}, {"last_error", kNotFound}};
        // Unknown at the poll before too: the service has lost the operation.
        // It applies an operation once per client id, so the row goes again
        // as it stands (the same id, sequence number and payload).
        const bool lost = outboxText(row, "last_error") == QLatin1String(kNotFound);
        // A first miss only leaves the mark and waits for the next query; the row changes state at
        // the second.
        if (lost) {
            change["status"] = PosSyncState::kQueued;
            change["next_retry_at"] = 0;
            Log::warn(QStringLiteral("Cloud sync: the service does not know operation %1 (seq %2); it is sent again")
                          .arg(outboxText(row, "client_op_id"))
                          .arg(outboxNumber(row, "seq")));
        }
        store_.mergeRecord(kTable, id, change);
        return lost;
    }
    const std::optional<QString> serverStatus = answerString(*answer, "status");
    const QString status = stateForAnswer(serverStatus);
    std::optional<QString> error = answerString(*answer, "error");
    // Only an outright rejection gets this text: a row that is dead by another status and came
    // without an error keeps a null last_error.
    if (status == QLatin1String(PosSyncState::kDead) && !error && serverStatus == QLatin1String("rejected"))
        error = QStringLiteral("rejected_by_server");
    // last_error is written even when there is no error, which clears a not-found mark from an
    // earlier query.
    Json change{{"status", status},
                {"server_status", JsonFields::optionalTextJson(serverStatus)},
                {"confirm_attempts", n + 1},
                {"last_error", JsonFields::optionalTextJson(error)}};
    const std::optional<long long> odooId = erpIdIn(*answer);
    if (odooId) change["odoo_id"] = *odooId;
    if (PosSyncState::isTerminal(status))
        change["confirmed_at"] = Time::toUtcIso(Clock::now());
    else
        change["next_confirm_at"] = nextQuery;
    store_.mergeRecord(kTable, id, change);
    if (status != QLatin1String(PosSyncState::kPosted)) return false;
    // The follow-up work comes after the row's new state is stored, and takes its references from
    // the payload as read before the query.
    if (odooId) onPosted(row, *odooId);
    const QString qr = answerString(*answer, "zatca_qr").value_or(QString()).trimmed();
    if (!qr.isEmpty()) storeSignedZatcaQr(row, qr);
    return false;
}

// Copies the ERP id of a posted customer to the local partner that the payload's local_ref names,
// for example "c-17" for partner 17. A partner that already has an id of 1 or more keeps it. An
// exception is only logged: let through from storeAcks, it would reach deliverBatch and make a
// delivered batch count as failed.
void PosCloudOutboxService::onPosted(const Json& row, const Json& odooId)
{
    if (outboxText(row, "op_type") != QLatin1String("customer.upsert")) return;
    const std::optional<long long> erpId = erpIdOf(odooId);
    if (!erpId) return;
    try {
        const std::optional<long long> partnerId =
            localPartnerIdFromRef(JsonFields::optionalText(payloadOf(row), "local_ref"));
        if (!partnerId) return;
        store_.inUnit({PartnerStore::kTable}, [&](StoreUnit& unit) {
            StoreTable& partners = unit.table(PartnerStore::kTable);
            const std::optional<Json> partner = partners.find(*partnerId);
            if (!partner) return;
            const std::optional<long long> known = JsonFields::lenientId(*partner, "odoo_id");
            if (known && *known >= 1) return;
            partners.merge(*partnerId, CloudCustomerLink::fieldsOf(*erpId));
        });
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("Cloud sync: the customer's ERP id was not kept: ") + PosError::messageOf(e));
    }
}

// Gives the order named by the payload's order_ref the QR text of the status answer, unless it
// already has one. When no order has that name nothing is written, and an exception is only logged
// because the row is already posted.
void PosCloudOutboxService::storeSignedZatcaQr(const Json& row, const QString& qr)
{
    if (outboxText(row, "op_type") != QLatin1String("pos.order.paid")) return;
    try {
        const std::optional<QString> orderRef = JsonFields::optionalText(payloadOf(row), "order_ref");
        if (!orderRef || orderRef->isEmpty()) return;
        store_.inUnit({"pos_orders"}, [&](StoreUnit& unit) {
            StoreTable& orders = unit.table("pos_orders");
            const std::vector<Json> named = orders.where("name", *orderRef);
            if (named.empty()) return;
            const Json& kept = JsonFields::valueOf(named.front(), "zatca_qr");
            if (kept.is_string() && !kept.get<std::string>().empty()) return;
            orders.merge(outboxNumber(named.front(), "id"), Json{{"zatca_qr", qr}});
        });
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("Cloud sync: the signed QR was not kept: ") + PosError::messageOf(e));
    }
}

// Finds the row in any status, also after it was discarded; none when the id is unknown.
std::optional<Json> PosCloudOutboxService::getByClientOpId(const QString& clientOpId)
{
    const std::vector<Json> rows = store_.findRecords(kTable, "client_op_id", clientOpId);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Older rows are rewritten first, or those still marked delivered would be missing from the
// numbers. The counts are separate queries, so a run in between can move a row from one to
// another.
PosCloudOutboxService::Counts PosCloudOutboxService::counts()
{
    rewriteOlderRows();
    Counts c;
    const auto count = [&](const char* status) {
        return static_cast<int>(store_.countRecords(kTable, "status", status));
    };
    c.accepted = count(PosSyncState::kAccepted);
    c.dead = count(PosSyncState::kDead);
    c.failed = count(PosSyncState::kFailed);
    c.posted = count(PosSyncState::kPosted);
    c.queued = count(PosSyncState::kQueued);
    // Overlaps the counts above: a queued financial row is in both queued and this one. Posted and
    // dead rows are left out.
    c.unconfirmedFinancial = static_cast<int>(store_.countMatching(
        kTable,
        {RecordCondition{"status", RecordCondition::Op::OneOf,
                         Json::array({PosSyncState::kAccepted, PosSyncState::kFailed, PosSyncState::kQueued}), true},
         RecordCondition{"op_type", RecordCondition::Op::OneOf, PosSyncState::financialKinds()}}));
    return c;
}

// A snapshot counts until its answer is stored, as storeAcks then makes it posted or dead.
bool PosCloudOutboxService::hasQueuedSnapshot()
{
    return store_.countMatching(
               kTable, {RecordCondition{"status", RecordCondition::Op::Equal, PosSyncState::kQueued, true},
                        RecordCondition{"op_type", RecordCondition::Op::Equal, PosSyncState::kStockSnapshot}}) > 0;
}

// Reads the row, lets change decide on it and merges the fields in one unit, so that a decision
// based on the status still holds when it is written. None from change, or an unknown id, writes
// nothing.
void PosCloudOutboxService::changeRow(const QString& clientOpId,
                                      const std::function<std::optional<Json>(const Json&)>& change)
{
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const std::vector<Json> found = rows.where("client_op_id", clientOpId);
        if (found.empty()) return;
        const std::optional<Json> fields = change(found.front());
        if (fields) rows.merge(outboxNumber(found.front(), "id"), *fields);
    });
}

// Takes back an operation that is still queued; in any other state the call does nothing. The row
// stays as dead instead of being removed, so its id and operation key are still found. If a batch
// has read it but not yet marked it, startSending drops it.
void PosCloudOutboxService::discard(const QString& clientOpId)
{
    changeRow(clientOpId, [](const Json& row) -> std::optional<Json> {
        if (outboxText(row, "status") != QLatin1String(PosSyncState::kQueued)) return std::nullopt;
        return Json{{"status", PosSyncState::kDead}, {"last_error", "discarded_locally"}};
    });
}

// Notes a reason on a row that is not yet final. A second call replaces the reason but keeps the
// time of the first. The status stays as it is, so delivery and status queries go on.
void PosCloudOutboxService::flagForReview(const QString& clientOpId, const QString& reason)
{
    changeRow(clientOpId, [&](const Json& row) -> std::optional<Json> {
        if (PosSyncState::isTerminal(outboxText(row, "status"))) return std::nullopt;
        Json fields{{"review_reason", reason}};
        if (JsonFields::isMissing(row, "review_flagged_at")) fields["review_flagged_at"] = Time::toUtcIso(Clock::now());
        return fields;
    });
}

// Sets the reason and the time back to null together, so that a later flag gets a new time.
void PosCloudOutboxService::clearReviewFlag(const QString& clientOpId)
{
    changeRow(clientOpId, [](const Json& row) -> std::optional<Json> {
        if (JsonFields::isMissing(row, "review_flagged_at")) return std::nullopt;
        return Json{{"review_reason", nullptr}, {"review_flagged_at", nullptr}};
    });
}
