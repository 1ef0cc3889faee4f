#pragma once

#include "core/checkout/checkout_services.h"
#include "core/sync/cloud_sync_seams.h"
#include "core/sync/pos_cloud_client.h"
#include "core/sync/pos_cloud_config.h"
#include "core/sync/pos_cloud_outbox_service.h"
#include "core/sync/pos_event_mapper.h"

// The cloud sync's part of the service graph (see CommonServices): the
// client of the cloud service (at the options' address, else the built-in
// one), the cloud log with its delivery and confirmation, the event mapper,
// and the seams of the lower areas filled with them.
struct SyncServices : virtual CheckoutServices {
    PosCloudClient cloudClient{options.cloudApiUrl.isEmpty() ? PosCloudConfig::apiUrl() : options.cloudApiUrl,
                               options.cloudTimeout.value_or(PosCloudClient::kTimeout)};
    PosCloudOutboxService cloudOutbox{store, cloudClient, machineCredentials};
    PosEventMapper eventMapper{store, cloudOutbox, cashierSession};
    CloudSyncSeams cloudSeams{store,       cloudOperations, cloudCashCategories, eventMapper,
                              cloudOutbox, cloudClient,     machineCredentials};

    SharedInstalls syncInstalls{cloudClient, cloudOutbox, eventMapper};
};
