#include "core/payments/payments_registration.h"

#include "core/data/simple_database_service.h"
#include "core/payments/payments_repairs.h"

void registerPaymentsRepairs()
{
    SimpleDatabaseService::registerStartupRepair(
        800, "removeDuplicatePaymentMethods",
        [](SimpleDatabaseService& store) { PaymentsRepairs(store).removeDuplicatePaymentMethods(); });
}
