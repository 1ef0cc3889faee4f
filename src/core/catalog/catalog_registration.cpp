/*
 * Hands the store a start-up repair; being a friend of CatalogRepairs lets this function's lambda
 * call the private method.
 */
#include "core/catalog/catalog_registration.h"

#include "core/catalog/catalog_repairs.h"
#include "core/data/simple_database_service.h"

void registerCatalogRepairs()
{
    SimpleDatabaseService::registerStartupRepair(400, "ensureServiceItemProduct", [](SimpleDatabaseService& store) {
        CatalogRepairs(store).ensureServiceItemProduct();
    });
}
