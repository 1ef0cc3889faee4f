/*
 * Hands the table store a start-up repair that runs BiOrdersIndex::ensure on the database that
 * withDatabase passes in.
 */
#include "core/dashboard/bi_registration.h"

#include "core/dashboard/bi_orders_index.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"

void registerBiRepairs()
{
    SimpleDatabaseService::registerStartupRepair(151, "biOrdersIndex", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { BiOrdersIndex::ensure(db); });
    });
}
