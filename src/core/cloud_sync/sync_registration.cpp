/*
 * Stores callbacks in the periodic tasks and the start-up plugins that hold the coordinator and
 * the account by reference, so both must outlive any later call of them.
 */
#include "core/cloud_sync/sync_registration.h"

#include "core/cloud_sync/cloud_sync_service.h"
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"
#include "core/shell/periodic_work.h"
#include "core/shell/startup_plugins.h"

void registerSyncRound(StartupPlugins& plugins, PosCloudSyncCoordinator& coordinator, CloudSyncService& account)
{
    // The current tasks are read, three of them replaced and the set stored again, so the other
    // tasks keep their callbacks.
    PeriodicWork::Tasks tasks = PeriodicWork::tasks();
    tasks.syncTick = [&coordinator](const QString& version) { coordinator.startTick(version); };
    tasks.outboxDelivery = [&account](const QString& token) { account.startDelivery(token); };
    tasks.stockSnapshot = [&coordinator] { coordinator.startStockSnapshot(); };
    PeriodicWork::setTasks(std::move(tasks));
    plugins.cloudService = [&account] { account.start(); };
    plugins.connectionStatus = [&account](StartupPlugins::ConnectionHandler handler) {
        QObject::connect(&account, &CloudSyncService::connectionChanged, &account, std::move(handler),
                         Qt::QueuedConnection);
    };
}
