#pragma once

#include <QThreadPool>
#include <atomic>

class CloudCashCategories;
class CloudOperations;
class MachineCredentials;
class PosCloudClient;
class PosCloudOutboxService;
class PosEventMapper;
class SimpleDatabaseService;

// Plugs the cloud sync into the seams of the lower areas while it lives: the
// recorders of CloudOperations (through the event mapper, in the caller's
// unit or in one of its own), its delivery (the outbox's, on a worker
// thread of its own, never waited for) and the cash categories' fetch.
//
// Threads: build and destroy it on one thread; the seams it fills are
// called from any. Its destructor takes the seams back and waits for a
// delivery under way.
class CloudSyncSeams {
public:
    CloudSyncSeams(SimpleDatabaseService& store, CloudOperations& operations, CloudCashCategories& cashCategories,
                   PosEventMapper& mapper, PosCloudOutboxService& outbox, const PosCloudClient& client,
                   MachineCredentials& credentials);
    ~CloudSyncSeams();
    CloudSyncSeams(const CloudSyncSeams&) = delete;
    CloudSyncSeams& operator=(const CloudSyncSeams&) = delete;

    // Starts the outbox's delivery on the worker without waiting for it.
    void startDelivery();
    // Waits until no delivery is under way or queued (tests); true when none is.
    bool waitForDeliveries(int timeoutMs);

private:
    CloudOperations& operations_;
    CloudCashCategories& cashCategories_;
    PosCloudOutboxService& outbox_;
    QThreadPool worker_;
    std::atomic<bool> scheduled_{false};
};
