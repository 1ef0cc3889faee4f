/*
 * Hooks the purchase order line repair into the store's start-up repairs, building a short-lived
 * PurchasingRepairs on the store it is handed.
 */
#include "core/purchasing/purchasing_registration.h"

#include "core/data/simple_database_service.h"
#include "core/purchasing/purchasing_repairs.h"

void registerPurchasingRepairs()
{
    SimpleDatabaseService::registerStartupRepair(500, "fixPurchaseOrderLines", [](SimpleDatabaseService& store) {
        PurchasingRepairs(store).fixPurchaseOrderLines();
    });
}
