/*
 * Walks the pending events in (created_at, id) order and turns each answer into a change of their
 * rows. deliverPending drives it: dueAfter reads a batch, deliverBatch posts it, and the outcome
 * goes to applyResults, markFailed or markAuthStale. The first lets the walk go on, the other two
 * end it. The rows in outbox_events hold the state between deliveries; in memory there are only
 * two flags, one for a running delivery and one for the index.
 */
#include "core/cloud_sync/outbox_delivery.h"

#include "core/cloud_seams/outbox_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/database_service.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

constexpr qint64 kOutboxBackoffBaseMs = 30'000;
constexpr qint64 kOutboxBackoffCapMs = 1'800'000;

// The SQL test for an event that may become a dead letter and be purged.
constexpr const char* kUnprotectedEvent =
    "NOT (substr(event_type, 1, 10) = 'pos.order.' OR substr(event_type, 1, 12) = 'pos.session.' "
    "OR substr(event_type, 1, 21) = 'accounting.financial.')";

// Clears the flag of a delivery when it ends, however it ends.
struct OutboxDeliveryFlag {
    // Being a destructor, this also runs when a purge or a query throws; otherwise the flag would
    // stay set and every later delivery would return at once.
    std::atomic<bool>& flag;
    ~OutboxDeliveryFlag() { flag.store(false); }
};

}  // namespace

OutboxDelivery::OutboxDelivery(DatabaseService& legacy, OutboxService& outbox) : legacy_(legacy), outbox_(outbox) {}

void OutboxDelivery::ensureIndexes()
{
    // Two threads may both get past this test; IF NOT EXISTS makes the second creation harmless.
    if (indexed_.load()) return;
    // Deliveries and purges walk the events of one status by age.
    legacy_.withDatabase([](SqliteDatabase& db) {
        db.exec("CREATE INDEX IF NOT EXISTS idx_outbox_status_created ON outbox_events (status, created_at, id)");
    });
    // Set only after the statement succeeded, so a failure is tried again on the next call.
    indexed_.store(true);
}

// Doubles from 30 s: 0 failures before give 30 s, 1 gives 60 s, 4 give 480 s, 5 give 960 s, and
// from 6 on it stays at 30 minutes. A negative count is taken as 0, as a shift by a negative
// number is undefined.
qint64 OutboxDelivery::retryDelayMs(long long failedBefore)
{
    if (failedBefore >= 6) return kOutboxBackoffCapMs;  // 30 s × 64 is past the cap already
    return std::min(kOutboxBackoffBaseMs << std::max(0LL, failedBefore), kOutboxBackoffCapMs);
}

std::vector<OutboxEvent> OutboxDelivery::dueAfter(long long createdAt, const QString& id, std::size_t limit)
{
    ensureIndexes();
    std::vector<Json> rows;
    legacy_.withDatabase([&](SqliteDatabase& db) {
        // The id breaks ties between events of the same millisecond. After a batch ending at
        // (1000, "b"), an event (1000, "c") still comes next, where a test on created_at alone
        // would pass over it.
        rows = db.query(
            "SELECT * FROM outbox_events WHERE status = 'pending' AND next_retry_at <= ? "
            "AND (created_at > ? OR (created_at = ? AND id > ?)) ORDER BY created_at, id LIMIT ?",
            {Clock::nowMs(), createdAt, createdAt, id, static_cast<long long>(limit)});
    });
    std::vector<OutboxEvent> events;
    events.reserve(rows.size());
    for (const Json& row : rows) events.push_back(OutboxEvent::fromRow(row));
    return events;
}

std::vector<OutboxEvent> OutboxDelivery::getPendingEvents(std::size_t limit)
{
    // Starting from the lowest number lets every later created_at through, whatever the id is.
    return dueAfter(std::numeric_limits<long long>::min(), QString(), limit);
}

void OutboxDelivery::deliverPending(const QString& token, const Sender& send)
{
    // exchange sets the flag and tells its old value in one step, so of two calls at once only one
    // goes on. The other returns before the guard below exists and cannot clear a flag it does not
    // own.
    if (delivering_.exchange(true)) return;
    OutboxDeliveryFlag clear{delivering_};
    // Nothing can be sent until an account is signed in: a snapshot of the
    // ledger's figures stands for the ones before it.
    if (token.isEmpty()) dropSupersededSnapshots();
    purgeDeadLetter();
    // Each batch starts after the last event of the one before, so an event
    // the service left untouched waits for the next delivery.
    long long afterCreated = std::numeric_limits<long long>::min();
    QString afterId;
    while (!token.isEmpty()) {
        const std::vector<OutboxEvent> batch = dueAfter(afterCreated, afterId, kBatchSize);
        // A batch short of kBatchSize was the last one: 450 due events go as 200, 200 and 50, with
        // no fourth query. With exactly 400, the third query comes back empty and ends the loop.
        if (batch.empty() || !deliverBatch(batch, token, send) || batch.size() < kBatchSize) break;
        afterCreated = batch.back().createdAt;
        afterId = batch.back().id;
    }
    // Failures during this delivery may have made new dead letters, so the cap is applied once
    // more.
    purgeDeadLetter();
}

bool OutboxDelivery::deliverBatch(const std::vector<OutboxEvent>& batch, const QString& token, const Sender& send)
{
    Json events = Json::array();
    for (const OutboxEvent& event : batch) {
        Json item = Json::object();
        item["idempotency_key"] = event.idempotencyKey;
        item["event_type"] = event.eventType;
        item["local_updated_at"] = event.createdAt;
        // A stored payload that does not parse is sent as null, so one damaged event does not hold
        // up the others in its batch.
        Json payload = JsonText::parseOrDiscarded(event.payload);
        item["payload"] = payload.is_discarded() ? Json(nullptr) : std::move(payload);
        events.push_back(std::move(item));
    }
    const QByteArray body = QByteArray::fromStdString(Json{{"events", events}}.dump());
    HttpResponse answer;
    try {
        answer = send(body, token);
    } catch (const std::exception& e) {
        QString error = PosError::messageOf(e);
        // markFailed both stores and logs this text, so the token is masked before it gets there.
        error.replace(token, QStringLiteral("***"));
        markFailed(batch, error);
        return false;
    }
    // Kept apart from other failures because a refused token says nothing about the events: their
    // attempt counts stay as they are and bring none nearer to dead letter.
    if (answer.status == 401 || answer.status == 403) {
        markAuthStale(batch);
        return false;
    }
    if (answer.status != 200 && answer.status != 207) {
        markFailed(batch, QStringLiteral("http_") + QString::number(answer.status));
        return false;
    }
    const Json reply = JsonText::parseOrDiscarded(answer.body);
    if (!reply.is_object()) {
        markFailed(batch, QStringLiteral("unreadable answer"));
        return false;
    }
    // An object without a results array counts as an answer that settles nothing: the events stay
    // pending with their retry time unchanged, and the walk moves on to the next batch.
    const Json& results = JsonFields::valueOf(reply, "results");
    applyResults(batch, results.is_array() ? results : Json::array());
    return true;
}

void OutboxDelivery::applyResults(const std::vector<OutboxEvent>& batch, const Json& results)
{
    // Points into batch, which outlives the map; the reply names events by their idempotency key,
    // not by their id.
    std::map<QString, const OutboxEvent*> sent;
    for (const OutboxEvent& event : batch) sent.emplace(event.idempotencyKey, &event);
    std::set<QString> handled;
    std::vector<std::pair<QString, Json>> echoes;  // kind, server value
    // All marks of one reply are made in a single transaction.
    legacy_.withDatabase([&](SqliteDatabase& db) {
        db.transaction([&] {
            for (const Json& entry : results) {
                if (!entry.is_object()) continue;
                const Json& key = JsonFields::valueOf(entry, "idempotency_key");
                if (!key.is_string()) continue;
                const QString k = QString::fromStdString(key.get<std::string>());
                // Only this request's events, each once.
                const auto found = sent.find(k);
                // The key counts as handled before its status is read, so a second entry for it is
                // ignored even if the first had a status that settles nothing.
                if (found == sent.end() || !handled.insert(k).second) continue;
                const QString status = JsonText::toText(JsonFields::valueOf(entry, "status"));
                if (status != QLatin1String("processed") && status != QLatin1String("duplicate") &&
                    status != QLatin1String("conflict"))
                    continue;
                // A conflict is marked delivered too, before its details are looked at, so a
                // malformed conflict entry does not cause the event to be sent again.
                db.execute("UPDATE outbox_events SET status = 'delivered', last_error = NULL WHERE idempotency_key = ?",
                           {k});
                if (status != QLatin1String("conflict")) continue;
                const Json& conflict = JsonFields::valueOf(entry, "conflict");
                if (!conflict.is_object()) continue;
                const Json& serverValue = JsonFields::valueOf(conflict, "server_value");
                if (!serverValue.is_object()) continue;
                const Json sentPayload = JsonText::parseOrDiscarded(found->second->payload);
                // Both sides are compared as dumped JSON, so spacing in the stored text makes no
                // difference. An equal value writes no new event; a payload that cannot be parsed
                // counts as different.
                if (sentPayload.is_discarded() || sentPayload.dump() != serverValue.dump())
                    echoes.emplace_back(found->second->eventType, serverValue);
            }
        });
    });
    // Written only after the transaction above has ended, so the echoes are not part of it.
    for (const auto& [kind, value] : echoes) outbox_.writeEvent(kind, value);
}

void OutboxDelivery::markFailed(const std::vector<OutboxEvent>& batch, const QString& error)
{
    const qint64 now = Clock::nowMs();
    legacy_.withDatabase([&](SqliteDatabase& db) {
        db.transaction([&] {
            for (const OutboxEvent& event : batch) {
                const long long n = event.attemptCount;
                // With four failures behind it, an unprotected event reaches 4 + 1 = 5 and becomes
                // a dead letter. A protected one goes to the other branch however often it fails,
                // here waiting 480 s, and stays pending.
                if (n + 1 >= kMaxAttempts && !OutboxEvent::isProtected(event.eventType)) {
                    db.execute(
                        "UPDATE outbox_events SET status = 'dead_letter', attempt_count = ?, last_error = ? "
                        "WHERE id = ?",
                        {n + 1, error, event.id});
                } else {
                    db.execute(
                        "UPDATE outbox_events SET attempt_count = ?, next_retry_at = ?, last_error = ? "
                        "WHERE id = ?",
                        {n + 1, now + retryDelayMs(n), error, event.id});
                }
            }
        });
    });
    Log::warn(QStringLiteral("Outbox delivery failed for ") + QString::number(batch.size()) +
              QStringLiteral(" event(s): ") + error);
}

void OutboxDelivery::markAuthStale(const std::vector<OutboxEvent>& batch)
{
    // One moment for the whole batch, so its events fall due again together.
    const qint64 until = Clock::nowMs() + kAuthStaleMs;
    legacy_.withDatabase([&](SqliteDatabase& db) {
        db.transaction([&] {
            for (const OutboxEvent& event : batch)
                db.execute("UPDATE outbox_events SET next_retry_at = ?, last_error = 'auth_stale' WHERE id = ?",
                           {until, event.id});
        });
    });
}

void OutboxDelivery::purgeDeadLetter()
{
    ensureIndexes();
    // The age counts from the event's creation, not from the moment it became a dead letter.
    const qint64 cutoff = Clock::nowMs() - kDeadLetterAgeMs;
    // The lengths given to substr must match their prefixes (10 for "pos.order."). This test must
    // also agree with OutboxEvent::isProtected, which markFailed uses: a kind unprotected there
    // but protected here would leave dead letters that are never purged.
    const std::string unprotected = kUnprotectedEvent;
    legacy_.withDatabase([&](SqliteDatabase& db) {
        db.transaction([&] {
            db.execute("DELETE FROM outbox_events WHERE status = 'dead_letter' AND created_at < ? AND " + unprotected,
                       {cutoff});
            const std::vector<Json> left =
                db.query("SELECT COUNT(*) AS n FROM outbox_events WHERE status = 'dead_letter' AND " + unprotected);
            const long long n = left.empty() ? 0 : JsonFields::optionalWholeNumber(left.front(), "n").value_or(0);
            if (n <= kDeadLetterCap) return;
            // Removes just the surplus, oldest first: 520 left after the age purge means the first
            // 20 go. Protected events are neither counted nor deleted.
            db.execute(
                "DELETE FROM outbox_events WHERE id IN (SELECT id FROM outbox_events WHERE status = "
                "'dead_letter' AND " +
                    unprotected + " ORDER BY created_at, id LIMIT ?)",
                {n - kDeadLetterCap});
        });
    });
}

void OutboxDelivery::dropSupersededSnapshots()
{
    ensureIndexes();
    legacy_.withDatabase([](SqliteDatabase& db) {
        // The inner query picks the one snapshot to keep, the higher id deciding between equal
        // times. Only pending rows are touched, so delivered and dead snapshots stay.
        db.execute(
            "DELETE FROM outbox_events WHERE status = 'pending' AND event_type = ? AND id NOT IN (SELECT id FROM "
            "outbox_events WHERE status = 'pending' AND event_type = ? ORDER BY created_at DESC, id DESC LIMIT 1)",
            {OutboxEvent::kFinancialSnapshot, OutboxEvent::kFinancialSnapshot});
    });
}

OutboxDelivery::Counts OutboxDelivery::counts()
{
    // GROUP BY gives no row for a status without events, so the zeros set here stand for those; a
    // status not named below is left out of the counts.
    Counts c;
    legacy_.withDatabase([&](SqliteDatabase& db) {
        for (const Json& row : db.query("SELECT status, COUNT(*) AS n FROM outbox_events GROUP BY status")) {
            const QString status = JsonFields::textOr(row, "status", QString());
            const long long n = JsonFields::optionalWholeNumber(row, "n").value_or(0);
            if (status == QLatin1String("pending"))
                c.pending = n;
            else if (status == QLatin1String("delivered"))
                c.delivered = n;
            else if (status == QLatin1String("dead_letter"))
                c.deadLetter = n;
        }
    });
    return c;
}
