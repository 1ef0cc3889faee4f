/*
 * Fills the callback slots of CloudOperations and CloudCashCategories with lambdas and empties
 * them again on destruction. An operation recorded on its own gets a unit opened here and then a
 * delivery is requested, while one recorded in the caller's unit is only mapped into it.
 * Deliveries run on a single worker thread, and an atomic flag folds repeated requests into one
 * waiting run.
 */
#include "core/cloud_sync/cloud_sync_seams.h"

#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_event_mapper.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

CloudSyncSeams::CloudSyncSeams(SimpleDatabaseService& store, CloudOperations& operations,
                               CloudCashCategories& cashCategories, PosEventMapper& mapper,
                               PosCloudOutboxService& outbox, const PosCloudClient& client,
                               MachineCredentials& credentials)
    : operations_(operations),
      cashCategories_(cashCategories),
      outbox_(outbox)
{
    worker_.setMaxThreadCount(1);
    operations_.setUnitRecorder(
        [&mapper](StoreUnit& unit, const CloudOperation& operation) { (void)mapper.record(unit, operation); });
    operations_.setRecorder([this, &store, &mapper](const CloudOperation& operation) {
        store.inUnit(CloudOperations::unitTables(), [&](StoreUnit& unit) { (void)mapper.record(unit, operation); });
        // Reached only once inUnit has returned; if that throws, the exception goes to the caller
        // and no delivery is requested.
        startDelivery();
    });
    operations_.setDelivery([this] { startDelivery(); });
    operations_.setSendingCheck([&outbox](const QString& clientOpId) { return outbox.isBeingSent(clientOpId); });
    cashCategories_.setFetch([&client, &credentials]() -> std::optional<Json> {
        const std::optional<QString> token = credentials.readToken();
        if (!token) return std::nullopt;
        return client.getCashCategories(*token);
    });
}

CloudSyncSeams::~CloudSyncSeams()
{
    // The slots are emptied before the worker is drained, since a recorder still in place could
    // queue another run after the wait.
    operations_.setRecorder({});
    operations_.setUnitRecorder({});
    operations_.setDelivery({});
    operations_.setSendingCheck({});
    cashCategories_.setFetch({});
    worker_.clear();
    worker_.waitForDone();
}

void CloudSyncSeams::startDelivery()
{
    // One waiting run is enough: a request during a run makes it look again.
    if (scheduled_.exchange(true)) return;
    worker_.start([this] {
        // Cleared before deliverPending, not after: otherwise a request made during the run would
        // find the flag set, return early and leave its operation waiting for a later request.
        scheduled_.store(false);
        try {
            outbox_.deliverPending();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Cloud sync: the delivery stopped: ") + PosError::messageOf(e));
        }
    });
}

bool CloudSyncSeams::waitForDeliveries(int timeoutMs) { return worker_.waitForDone(timeoutMs); }
