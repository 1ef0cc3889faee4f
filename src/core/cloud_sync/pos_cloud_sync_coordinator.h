#pragma once

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class CatalogSyncService;
class CloudStatusFeed;
class MachineCredentials;
class PosCloudClient;
class PosCloudOutboxService;
class PosEventMapper;
class SimpleDatabaseService;
class StockSyncService;

// One round of cloud sync at a time on an enrolled till: deliver the cloud
// log, confirm accepted operations, pull the catalogue, pull branch stock,
// send the heartbeat, in that order, each step after the one before. The
// first step that fails ends the round and publishes the till offline (the
// time of the last answered heartbeat kept); an answered heartbeat publishes
// it online. The server's answer to whether a shift is open on this terminal
// is kept in migration_state (pos_cloud_server_open_shift) and refreshed on
// demand for the open-shift guard. The heartbeat's figures come from counts
// over indexed columns.
//
// A round is skipped at once when another round or a refresh runs, during
// maintenance (the sync reset) and on a till that is not enrolled; a skipped
// round changes nothing.
//
// Threads: the blocking calls run on any thread, off the UI thread; the
// flags are atomic. startTick and startStockSnapshot hand their work to a
// worker of the coordinator's own and do not wait; the destructor waits for
// it.
class PosCloudSyncCoordinator {
public:
    static constexpr const char* kServerOpenShiftKey = "pos_cloud_server_open_shift";
    static constexpr std::chrono::milliseconds kRefreshWait{5000};

    PosCloudSyncCoordinator(SimpleDatabaseService& store, PosCloudOutboxService& outbox, const PosCloudClient& client,
                            MachineCredentials& credentials, CatalogSyncService& catalog, StockSyncService& stock,
                            PosEventMapper& mapper, CloudStatusFeed& status,
                            std::chrono::milliseconds refreshWait = kRefreshWait);
    ~PosCloudSyncCoordinator();
    PosCloudSyncCoordinator(const PosCloudSyncCoordinator&) = delete;
    PosCloudSyncCoordinator& operator=(const PosCloudSyncCoordinator&) = delete;

    // One round with the application's version (sent in the heartbeat). A
    // failing step is logged and published; only a failure of that handling
    // reaches the caller.
    void syncTick(const QString& version);
    // The same on the worker; a round already waiting there is not queued twice.
    void startTick(const QString& version);

    void beginMaintenance() { maintenance_.store(true); }
    void endMaintenance() { maintenance_.store(false); }
    bool inMaintenance() const { return maintenance_.load(); }
    bool isBusy() const { return busy_.load(); }

    // Delivers the log and sends a heartbeat (waiting up to the refresh wait
    // for a running round, else answering from the stored value), then gives
    // the stored open-shift reference.
    std::optional<QString> refreshServerOpenShift(const QString& version);
    // The stored reference when it is not empty.
    std::optional<QString> serverOpenShiftRef();
    // Whether any heartbeat was ever answered (the key exists, even empty).
    bool everHeardFromServer();

    // Queues a stock snapshot and delivers the log; failures are logged.
    void emitStockSnapshot();
    void startStockSnapshot();
    // Waits until the worker is idle (tests); true when it is.
    bool waitForWorker(int timeoutMs);

private:
    void heartbeat(const QString& version);
    std::optional<long long> queuedCount();
    void publishOffline();
    // Takes the busy flag; false when it was set.
    bool takeBusy();
    void releaseBusy();

    SimpleDatabaseService& store_;
    PosCloudOutboxService& outbox_;
    const PosCloudClient& client_;
    MachineCredentials& credentials_;
    CatalogSyncService& catalog_;
    StockSyncService& stock_;
    PosEventMapper& mapper_;
    CloudStatusFeed& status_;
    std::chrono::milliseconds refreshWait_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> maintenance_{false};
    std::atomic<bool> tickWaiting_{false};
    std::mutex idleMutex_;
    std::condition_variable idle_;
    QThreadPool worker_;
};
