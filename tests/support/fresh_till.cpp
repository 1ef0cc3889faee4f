/*
 * Gives both tables' rows to the store directly; the product has the fixed id 1.
 */
#include "fresh_till.h"

#include "core/data/simple_database_service.h"

void writeFreshTillTables(SimpleDatabaseService& store)
{
    store.writeTable("partners", {});
    store.writeTable("products", {Json{{"id", 1}, {"name", "Service Item"}, {"default_code", "SERVICE"}}});
}
