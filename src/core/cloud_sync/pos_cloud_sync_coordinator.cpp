/*
 * Runs cloud sync rounds for the till, one at a time, and keeps the server's last word on an open
 * shift. A round and an open-shift refresh compete for the same busy flag: the round gives up at
 * once when the flag is taken, while the refresh waits a while and then falls back on the stored
 * answer. Both end in a heartbeat, which stores the server's open-shift reference and publishes
 * the till online. The start methods put the same work on a one-thread pool.
 */
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"

#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/catalog_sync_service.h"
#include "core/cloud_sync/device_agent.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_event_mapper.h"
#include "core/cloud_sync/pos_sync_state.h"
#include "core/cloud_sync/stock_sync_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"

PosCloudSyncCoordinator::PosCloudSyncCoordinator(SimpleDatabaseService& store, PosCloudOutboxService& outbox,
                                                 const PosCloudClient& client, MachineCredentials& credentials,
                                                 CatalogSyncService& catalog, StockSyncService& stock,
                                                 PosEventMapper& mapper, CloudStatusFeed& status,
                                                 std::chrono::milliseconds refreshWait)
    : store_(store),
      outbox_(outbox),
      client_(client),
      credentials_(credentials),
      catalog_(catalog),
      stock_(stock),
      mapper_(mapper),
      status_(status),
      refreshWait_(refreshWait)
{
    // With one thread, ticks and stock snapshots started here run one after the other and never
    // side by side.
    worker_.setMaxThreadCount(1);
}

PosCloudSyncCoordinator::~PosCloudSyncCoordinator()
{
    // Jobs not yet started are dropped and the running one is waited for, because each job holds a
    // bare pointer to this object.
    worker_.clear();
    worker_.waitForDone();
}

bool PosCloudSyncCoordinator::takeBusy()
{
    bool expected = false;
    return busy_.compare_exchange_strong(expected, true);
}

void PosCloudSyncCoordinator::releaseBusy()
{
    {
        // The flag is cleared under the mutex although it is atomic. Otherwise the change could
        // fall between a waiter's check and its sleep, the notification would be missed, and the
        // refresh would sit out its whole wait.
        std::lock_guard lock(idleMutex_);
        busy_.store(false);
    }
    idle_.notify_all();
}

void PosCloudSyncCoordinator::syncTick(const QString& version)
{
    if (maintenance_.load()) return;
    if (!takeBusy()) return;
    // Frees the flag on every way out, the early return below and exceptions included.
    struct Release {
        PosCloudSyncCoordinator& self;
        ~Release() { self.releaseBusy(); }
    } release{*this};
    // Checked again now that the flag is held: maintenance may have begun after the first check.
    // Whoever begins maintenance and then finds the flag free knows that no tick will get past
    // this line.
    if (maintenance_.load() || !credentials_.enrolled()) return;
    try {
        outbox_.deliverPending();
        outbox_.confirmPending();
        catalog_.sync();
        stock_.sync();
        // Last, so that the queue depth and sequence number it reports reflect the delivery just
        // made.
        heartbeat(version);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync tick failed: ") + PosError::messageOf(e));
        publishOffline();
    }
}

void PosCloudSyncCoordinator::startTick(const QString& version)
{
    // The exchange must stay last in this chain. If an earlier test returned after it had set the
    // flag, no job would exist to clear it and no later tick would start.
    if (busy_.load() || maintenance_.load() || tickWaiting_.exchange(true)) return;
    worker_.start([this, version] {
        // Cleared before the round: this flag covers only the wait in the queue, and the busy flag
        // covers the run.
        tickWaiting_.store(false);
        try {
            syncTick(version);
        } catch (const std::exception& e) {
            Log::fail(QStringLiteral("Cloud sync tick error: ") + PosError::messageOf(e));
        }
    });
}

std::optional<long long> PosCloudSyncCoordinator::queuedCount()
{
    try {
        return static_cast<long long>(
            store_.countRecords(PosCloudOutboxService::kTable, "status", PosSyncState::kQueued));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PosCloudSyncCoordinator::publishOffline()
{
    const std::optional<PosCloudStatus> current = status_.current();
    PosCloudStatus offline;
    offline.online = false;
    if (current) offline.lastHeartbeatAt = current->lastHeartbeatAt;
    // When the store cannot be counted, the depth last published stands in, or 0 if nothing was
    // published yet.
    offline.queueDepth = queuedCount().value_or(current ? current->queueDepth : 0);
    status_.publish(offline);
}

void PosCloudSyncCoordinator::heartbeat(const QString& version)
{
    const std::optional<QString> token = credentials_.readToken();
    // Without a token nothing is sent, stored or published.
    if (!token || token->isEmpty()) return;
    const long long queueDepth =
        static_cast<long long>(store_.countRecords(PosCloudOutboxService::kTable, "status", PosSyncState::kQueued));
    // The newest sequence number the service has had: the highest seq of a
    // row that is no longer queued, read from the seq index.
    RecordPageQuery newest;
    newest.orderBy = "seq";
    newest.descending = true;
    newest.where = {RecordCondition{"status", RecordCondition::Op::NotEqual, PosSyncState::kQueued}};
    // With rows 1 to 10 stored and 9 and 10 still queued, this finds 8; with no such row the
    // figure is 0.
    newest.limit = 1;
    const RecordPage page = store_.findPage(PosCloudOutboxService::kTable, newest);
    const long long lastAckedSeq =
        page.records.empty() ? 0 : JsonFields::optionalWholeNumber(page.records.front(), "seq").value_or(0);
    const long long terminalsOnline = static_cast<long long>(
        store_.countMatching("api_clients", {RecordCondition{"active", RecordCondition::Op::OneOf, Json::array({1})}}));

    PosCloudClient::Heartbeat beat;
    beat.version = version;
    beat.lastAckedSeq = lastAckedSeq;
    beat.osVersion = DeviceAgent::osVersion();
    beat.platform = DeviceAgent::platform();
    beat.queueDepth = queueDepth;
    beat.terminalRef = store_.branch().terminalId();
    beat.terminalsOnline = terminalsOnline;
    const Json reply = client_.heartbeat(beat, *token);

    const Json& openShift = reply.is_object() ? JsonFields::valueOf(reply, "open_shift_ref") : reply;
    // Anything but text is stored as an empty string, which still creates the key. That is how
    // "answered, no open shift" differs from "never answered".
    store_.setMigrationState(QString::fromLatin1(kServerOpenShiftKey),
                             openShift.is_string() ? QString::fromStdString(openShift.get<std::string>()) : QString());
    PosCloudStatus online;
    online.online = true;
    online.lastHeartbeatAt = Clock::now();
    online.queueDepth = queueDepth;
    status_.publish(online);
}

std::optional<QString> PosCloudSyncCoordinator::refreshServerOpenShift(const QString& version)
{
    bool took = false;
    {
        std::unique_lock lock(idleMutex_);
        // A round under way is waited for, up to the refresh wait.
        took = idle_.wait_for(lock, refreshWait_, [this] { return takeBusy(); });
    }
    if (!took) return serverOpenShiftRef();
    try {
        if (credentials_.enrolled()) {
            // Delivered first, so that shift operations still queued here can reach the server
            // before it is asked.
            outbox_.deliverPending();
            heartbeat(version);
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Open-shift refresh failed (using cached state): ") + PosError::messageOf(e));
    }
    releaseBusy();
    return serverOpenShiftRef();
}

std::optional<QString> PosCloudSyncCoordinator::serverOpenShiftRef()
{
    const std::optional<QString> stored = store_.migrationState(QString::fromLatin1(kServerOpenShiftKey));
    if (!stored || stored->isEmpty()) return std::nullopt;
    return stored;
}

bool PosCloudSyncCoordinator::everHeardFromServer()
{
    return store_.migrationState(QString::fromLatin1(kServerOpenShiftKey)).has_value();
}

void PosCloudSyncCoordinator::emitStockSnapshot()
{
    if (!credentials_.enrolled()) return;
    try {
        (void)mapper_.emitStockSnapshotFromLocalCatalog();
        // Runs even when no new snapshot was written, so one already waiting is sent.
        outbox_.deliverPending();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud stock snapshot failed: ") + PosError::messageOf(e));
    }
}

void PosCloudSyncCoordinator::startStockSnapshot()
{
    worker_.start([this] { emitStockSnapshot(); });
}

bool PosCloudSyncCoordinator::waitForWorker(int timeoutMs) { return worker_.waitForDone(timeoutMs); }
