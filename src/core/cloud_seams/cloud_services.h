#pragma once

#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/catalog_pull_feed.h"
#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/data/data_services.h"

#include <functional>

// The cloud area's part of the service graph (see CommonServices): the
// seams between the areas and the cloud sync (the catalogue pull's feed
// among them), the older outbox and the cloud cashier signed in on this till.
struct CloudServices : virtual DataServices {
    MachineCredentials machineCredentials{secureStore};
    // Whether the till is enrolled: the options' check, else the machine's
    // credentials. The parts above hand it on too.
    std::function<bool()> enrolment = options.isEnrolled
                                          ? options.isEnrolled
                                          : std::function<bool()>([this] { return machineCredentials.enrolled(); });
    CashierSession cashierSession;
    OutboxService outbox{legacyDatabase};
    CloudOperations cloudOperations{enrolment};
    CloudCashCategories cloudCashCategories;
    CatalogPullFeed catalogPull;
    StockCache stockCache{store, enrolment};

    SharedInstalls cloudInstalls{machineCredentials,  cashierSession, outbox,    cloudOperations,
                                 cloudCashCategories, catalogPull,    stockCache};
};
