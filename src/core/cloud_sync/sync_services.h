#pragma once

#include "core/checkout/checkout_services.h"
#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_sync/catalog_sync_service.h"
#include "core/cloud_sync/cloud_pull_seams.h"
#include "core/cloud_sync/cloud_sync_reset_service.h"
#include "core/cloud_sync/cloud_sync_seams.h"
#include "core/cloud_sync/cloud_sync_service.h"
#include "core/cloud_sync/older_cloud_api.h"
#include "core/cloud_sync/outbox_delivery.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_config.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"
#include "core/cloud_sync/pos_event_mapper.h"
#include "core/cloud_sync/pos_inventory_service.h"
#include "core/cloud_sync/receivables_sync_service.h"
#include "core/cloud_sync/stock_sync_service.h"
#include "core/sales/sales_services.h"
#include "core/settings/settings_services.h"
#include "core/shell/server_config.h"

// The cloud sync's part of the service graph (see CommonServices): the
// client of the cloud service (at the options' address, else the built-in
// one), the cloud log with its delivery and confirmation, the event mapper,
// the pulls of the catalogue, branch stock and receivables, the seams of the
// lower areas filled with them, the sync round that the timers start, the
// older cloud account with its outbox delivery, the sync reset and the sync
// inventory.
struct SyncServices : virtual CheckoutServices, virtual SalesServices, virtual SettingsServices {
    PosCloudClient cloudClient{options.cloudApiUrl.isEmpty() ? PosCloudConfig::apiUrl() : options.cloudApiUrl,
                               options.cloudTimeout.value_or(PosCloudClient::kTimeout)};
    PosCloudOutboxService cloudOutbox{store, cloudClient, machineCredentials};
    PosEventMapper eventMapper{store, cloudOutbox, cashierSession};
    CloudSyncSeams cloudSeams{store,       cloudOperations, cloudCashCategories, eventMapper,
                              cloudOutbox, cloudClient,     machineCredentials};
    CatalogSyncService catalogSync{store, machineCredentials, catalogPull};
    StockSyncService stockSync{store, machineCredentials, cloudClient, settings, currencyFormat, stockCache};
    ReceivablesSyncService receivablesSync{store, machineCredentials, cloudClient, customerInvoices};
    CloudPullSeams pullSeams{catalogSync, cloudClient, customerInvoiceDocuments, receivablesSync};
    // The cloud status the sync round publishes.
    CloudStatusFeed cloudStatus;
    OutboxDelivery outboxDelivery{legacyDatabase, outbox};
    OlderCloudApi olderCloudApi{options.olderCloudOrigin.isEmpty() ? ServerConfig::baseUrl()
                                                                   : options.olderCloudOrigin};
    CloudSyncService cloudAccount{settings, olderCloudApi, outboxDelivery};
    PosCloudSyncCoordinator syncCoordinator{store,       cloudOutbox, cloudClient, machineCredentials,
                                            catalogSync, stockSync,   eventMapper, cloudStatus};
    CloudSyncResetService syncReset{store,           cloudOutbox,    cloudClient, machineCredentials,
                                    syncCoordinator, receivablesSync};
    PosInventoryService syncInventory{store, machineCredentials, cloudStatus};

    SharedInstalls syncInstalls{cloudClient, cloudOutbox, eventMapper};
};
