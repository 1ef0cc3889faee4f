#pragma once

#include "core/cloud_seams/outbox_event.h"
#include "core/common/http_client.h"
#include "core/common/json.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

class DatabaseService;
class OutboxService;

// The delivery of the older event outbox (outbox_events, written through
// OutboxService) to the older cloud service.
//
// It sends the due events (pending, their retry time reached) oldest first
// by created_at, kBatchSize to a request, until none is left or a request
// fails; the service's answer decides each event: processed, duplicate and
// conflict mark it delivered (a conflict whose server value differs from
// what was sent writes that value as a new event of the same kind), anything
// else leaves it to be sent again; a refused token parks the batch for five
// minutes; any other failure counts a failed try with back-off, and the
// fifth makes an unprotected event a dead letter. Old dead letters are
// purged around each delivery. Events are found through the indexes on
// (status, next_retry_at) and (status, created_at).
//
// Threads: any; the legacy database takes turns under its lock.
// deliverPending blocks for its requests (run it off the UI thread) and runs
// one at a time: a call while one runs returns at once.
class OutboxDelivery {
public:
    static constexpr std::size_t kBatchSize = 200;
    static constexpr long long kMaxAttempts = 5;
    static constexpr qint64 kAuthStaleMs = 300'000;
    static constexpr qint64 kDeadLetterAgeMs = 2'592'000'000LL;
    static constexpr long long kDeadLetterCap = 500;

    // Sends one request body with the token; an answer of any status comes
    // back, a transport failure throws.
    using Sender = std::function<HttpResponse(const QByteArray& body, const QString& token)>;

    struct Counts {
        long long pending = 0;
        long long delivered = 0;
        long long deadLetter = 0;
    };

    OutboxDelivery(DatabaseService& legacy, OutboxService& outbox);

    // Purges, sends every due event in batches, purges again. With an empty
    // token (no account signed in) nothing is sent, and of the pending
    // financial snapshots only the newest is kept: each holds the figures of
    // its moment, the latest standing for those before it.
    void deliverPending(const QString& token, const Sender& send);
    // The first due events, oldest first by created_at.
    std::vector<OutboxEvent> getPendingEvents(std::size_t limit = kBatchSize);
    // Deletes unprotected dead letters older than 30 days, then the oldest of
    // them beyond the newest 500.
    void purgeDeadLetter();
    Counts counts();

    // The wait before the next try after n failed ones.
    static qint64 retryDelayMs(long long failedBefore);

private:
    // The due events after (createdAt, id), oldest first.
    std::vector<OutboxEvent> dueAfter(long long createdAt, const QString& id, std::size_t limit);
    // False when the batch failed or was parked: the delivery ends.
    bool deliverBatch(const std::vector<OutboxEvent>& batch, const QString& token, const Sender& send);
    void applyResults(const std::vector<OutboxEvent>& batch, const Json& results);
    void markFailed(const std::vector<OutboxEvent>& batch, const QString& error);
    void markAuthStale(const std::vector<OutboxEvent>& batch);
    void ensureIndexes();
    void dropSupersededSnapshots();

    DatabaseService& legacy_;
    OutboxService& outbox_;
    std::atomic<bool> delivering_{false};
    std::atomic<bool> indexed_{false};
};
