#pragma once

#include "core/cloud_seams/pos_reset_report.h"
#include "core/cloud_seams/pos_sync_reset_service.h"
#include "core/common/json.h"

#include <atomic>
#include <functional>
#include <optional>

class MachineCredentials;
class PosCloudClient;
class PosCloudOutboxService;
class PosCloudSyncCoordinator;
class ReceivablesSyncService;
class SimpleDatabaseService;

// The sync reset of a till whose cloud sync looks stuck: with the periodic
// round held off (maintenance), it checks that the server answers and takes
// the machine token, delivers and confirms what it can, classifies every
// operation of the cloud log, sets aside for review the accepted ones the
// server never confirmed, clears the review flag of those since settled,
// and refreshes the open receivables. It deletes nothing and changes
// nothing but review flags.
//
// Threads: any, off the UI thread (it blocks for its requests); one reset at
// a time.
class CloudSyncResetService : public PosSyncResetService {
public:
    static constexpr long long kQuarantineAfterConfirms = 4;
    static constexpr std::size_t kPageSize = 500;

    CloudSyncResetService(SimpleDatabaseService& store, PosCloudOutboxService& outbox, const PosCloudClient& client,
                          MachineCredentials& credentials, PosCloudSyncCoordinator& coordinator,
                          ReceivablesSyncService& receivables);

    PosResetReport inspect() override;
    PosResetReport reconcile() override;

    static PosResetOperation classifyRow(const Json& row);
    // An accepted operation confirmed in vain at least five times, whose
    // last error says the server does not have it (or says nothing).
    static bool shouldQuarantine(const Json& row);

private:
    // None when the server is usable.
    std::optional<PosResetAbort> probe(const QString& token);
    // Every row of the log in sequence order, a page at a time.
    void forEachRow(const std::function<void(const Json&)>& fn);

    SimpleDatabaseService& store_;
    PosCloudOutboxService& outbox_;
    const PosCloudClient& client_;
    MachineCredentials& credentials_;
    PosCloudSyncCoordinator& coordinator_;
    ReceivablesSyncService& receivables_;
    std::atomic<bool> running_{false};
};
