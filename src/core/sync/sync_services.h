#pragma once

#include "core/checkout/checkout_services.h"
#include "core/sales/sales_services.h"
#include "core/settings/settings_services.h"
#include "core/sync/cloud_pull_seams.h"
#include "core/sync/cloud_sync_seams.h"
#include "core/sync/pos_cloud_client.h"
#include "core/sync/pos_cloud_config.h"
#include "core/sync/pos_cloud_outbox_service.h"
#include "core/sync/pos_event_mapper.h"
#include "core/sync/receivables_sync_service.h"
#include "core/sync/stock_sync_service.h"

// The cloud sync's part of the service graph (see CommonServices): the
// client of the cloud service (at the options' address, else the built-in
// one), the cloud log with its delivery and confirmation, the event mapper,
// the pulls of the catalogue, branch stock and receivables, and the seams of
// the lower areas filled with them. The sync round that runs the pulls on a
// timer is not part of it yet: sync and syncFullNow are called by their users.
struct SyncServices : virtual CheckoutServices, virtual SalesServices, virtual SettingsServices {
    PosCloudClient cloudClient{options.cloudApiUrl.isEmpty() ? PosCloudConfig::apiUrl() : options.cloudApiUrl,
                               options.cloudTimeout.value_or(PosCloudClient::kTimeout)};
    PosCloudOutboxService cloudOutbox{store, cloudClient, machineCredentials};
    PosEventMapper eventMapper{store, cloudOutbox, cashierSession};
    CloudSyncSeams cloudSeams{store,       cloudOperations, cloudCashCategories, eventMapper,
                              cloudOutbox, cloudClient,     machineCredentials};
    StockSyncService stockSync{store, machineCredentials, cloudClient, settings, currencyFormat, stockCache};
    ReceivablesSyncService receivablesSync{store, machineCredentials, cloudClient, customerInvoices};
    CloudPullSeams pullSeams{catalogSync, cloudClient, customerInvoiceDocuments, receivablesSync};

    SharedInstalls syncInstalls{cloudClient, cloudOutbox, eventMapper};
};
