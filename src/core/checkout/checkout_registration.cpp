/*
 * Hands the table store three named repairs with their order numbers; nothing is repaired during
 * the call itself, since the lambdas run when the store invokes them with itself as argument, the
 * two index repairs working through its database handle.
 */
#include "core/checkout/checkout_registration.h"

#include "core/checkout/checkout_repairs.h"
#include "core/checkout/order_chips_index.h"
#include "core/checkout/sold_products_index.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"

void registerCheckoutRepairs()
{
    SimpleDatabaseService::registerStartupRepair(150, "soldProductsIndex", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { SoldProductsIndex::ensure(db); });
    });
    SimpleDatabaseService::registerStartupRepair(153, "orderChipsIndex", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { OrderChipsIndex::ensure(db); });
    });
    SimpleDatabaseService::registerStartupRepair(
        700, "fixPosOrderLines", [](SimpleDatabaseService& store) { CheckoutRepairs(store).fixPosOrderLines(); });
}
