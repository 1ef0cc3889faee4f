#include "core/checkout/checkout_registration.h"

#include "core/checkout/checkout_repairs.h"
#include "core/data/simple_database_service.h"

void registerCheckoutRepairs()
{
    SimpleDatabaseService::registerStartupRepair(
        700, "fixPosOrderLines", [](SimpleDatabaseService& store) { CheckoutRepairs(store).fixPosOrderLines(); });
}
