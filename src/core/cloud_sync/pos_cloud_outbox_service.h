#pragma once

#include "core/common/json.h"
#include "core/data/record_page.h"

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class MachineCredentials;
class PosCloudClient;
class SimpleDatabaseService;
class StoreUnit;

// The cloud log of an enrolled till (table pos_cloud_outbox): every business
// fact the till reports to the cloud service is one operation, with a client
// operation id (UUID version 4) and a sequence number that never repeats on
// this till, taken in the transaction that inserts it.
//
// Delivery sends the queued operations in sequence order, in batches of
// kBatchSize: the oldest queued operation goes first, and nothing overtakes
// it while it waits for its retry, so the service sees the numbers in
// order. A batch that fails (network, time-out, refusal, an answer that
// cannot be read) keeps its rows queued with back-off and ends the run; one
// whose token is refused is parked for five minutes and ends the run too.
// Confirmation then asks, operation by operation, whether each accepted
// operation has reached the ERP, at most kConfirmPerRun per run, each with
// its own back-off. An operation the service answers it does not know (404)
// at two polls in a row it has lost: the service applies an operation once
// per client id, so the row is queued again as it stands and sent again in
// its place in the sequence (what a resend cannot settle is left to the sync
// reset's review). Rows are reached only through the table's indexed
// columns, a page at a time.
//
// An operation may be written under a key that names the business change
// it reports: a key already stored is not written again.
//
// The machine token is read from the credentials for each run; it goes only
// into the requests' Authorization header, never into a row or a log line.
//
// Threads: any thread. deliverPending and confirmPending block for their
// requests (run them off the UI thread) and are single-flight across
// threads: a call while a run of its kind is under way returns at once (a
// delivery asked for meanwhile makes the running one look again before it
// ends).
class PosCloudOutboxService {
public:
    static constexpr const char* kTable = "pos_cloud_outbox";
    static constexpr const char* kSeqCounterKey = "pos_cloud_seq_counter";
    static constexpr std::size_t kBatchSize = 200;
    static constexpr std::size_t kConfirmPerRun = 100;

    struct Counts {
        int accepted = 0;
        int dead = 0;
        int failed = 0;
        int posted = 0;
        int queued = 0;
        // Operations of a financial kind still queued, accepted or failed.
        int unconfirmedFinancial = 0;
    };

    PosCloudOutboxService(SimpleDatabaseService& store, const PosCloudClient& client, MachineCredentials& credentials);

    // Writes one queued operation inside the caller's unit, which holds
    // kTable: the payload object as JSON text, the next sequence number and
    // the time now in UTC. With a key that a stored operation carries
    // already, nothing is written and that operation's client id comes
    // back. A clientOpId given is the operation's id; else a new UUID.
    // Sends nothing.
    QString writeEvent(StoreUnit& unit, const QString& opType, const Json& payload, const QString& terminalRef,
                       const std::optional<QString>& shiftRef, const QString& operationKey = {},
                       const std::optional<QString>& clientOpId = std::nullopt);
    // The same in a unit of its own.
    QString writeEvent(const QString& opType, const Json& payload, const QString& terminalRef,
                       const std::optional<QString>& shiftRef = std::nullopt, const QString& operationKey = {});

    // The client id of the operation stored under this key, inside the
    // caller's unit; none for an empty key or one not stored.
    std::optional<QString> storedUnder(StoreUnit& unit, const QString& operationKey);

    void deliverPending();
    void confirmPending();

    // Whether the operation of this client id is in the batch being sent
    // now (CloudOperations' sending check). The batch is taken under the
    // log's write lock: a unit that holds it and sees the operation queued
    // and not being sent may take it back before it goes.
    bool isBeingSent(const QString& clientOpId) const;

    std::optional<Json> getByClientOpId(const QString& clientOpId);
    Counts counts();
    // Whether a stock snapshot waits to be sent (a new one is not written then).
    bool hasQueuedSnapshot();

    // A row still queued becomes "dead" with "discarded_locally".
    void discard(const QString& clientOpId);
    // A row that is not final gets the reason and, the first time, the time.
    void flagForReview(const QString& clientOpId, const QString& reason);
    void clearReviewFlag(const QString& clientOpId);

    // The local partner id in a customer reference ("c-12" or "12"); none
    // for an empty one or one that is not an integer above 0.
    static std::optional<long long> localPartnerIdFromRef(const std::optional<QString>& ref);
    // The back-off after the attempts-th failed send, and before the
    // (n+1)-th status query, in milliseconds.
    static qint64 retryDelayMs(long long attempts);
    static qint64 confirmDelayMs(long long confirmAttempts);

private:
    struct RunFlag;
    // The first rows in sequence order that meet the conditions.
    std::vector<Json> firstRows(const std::vector<RecordCondition>& where, std::size_t limit);
    void deliverRun(const QString& token);
    // False when the batch failed or was parked: the run ends.
    bool deliverBatch(const std::vector<Json>& rows, const QString& token);
    // The rows still queued, as stored now, marked as being sent.
    std::vector<Json> startSending(const std::vector<Json>& rows);
    void storeAcks(const std::vector<Json>& rows, const Json& answer);
    void failRows(const std::vector<Json>& rows, const QString& error);
    void parkRows(const std::vector<Json>& rows);
    // True when the service has lost the operation and the row is queued
    // to be sent again.
    bool confirmOne(const Json& row, const QString& token);
    void onPosted(const Json& row, const Json& odooId);
    void storeSignedZatcaQr(const Json& row, const QString& qr);
    void rewriteOlderRows();
    // Changes the row of this client id in a unit, when change accepts it.
    void changeRow(const QString& clientOpId, const std::function<std::optional<Json>(const Json&)>& change);
    // The text with the machine token blanked out, should a service echo it.
    static QString withoutSecret(const QString& text, const QString& token);

    SimpleDatabaseService& store_;
    const PosCloudClient& client_;
    MachineCredentials& credentials_;
    std::atomic<bool> delivering_{false};
    std::atomic<bool> deliverAgain_{false};
    std::atomic<bool> confirming_{false};
    std::atomic<bool> rewritten_{false};
    mutable std::mutex sendingMutex_;
    std::set<QString> sending_;
};
