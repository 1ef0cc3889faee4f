/*
 * Hands two start-up repairs to the table store as callbacks. Nothing is repaired during
 * registration itself, and each callback works on the store that it is given when it runs.
 */
#include "core/payments/payments_registration.h"

#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/payments/payment_chips_index.h"
#include "core/payments/payments_repairs.h"

void registerPaymentsRepairs()
{
    SimpleDatabaseService::registerStartupRepair(152, "paymentChipsIndex", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { PaymentChipsIndex::ensure(db); });
    });
    SimpleDatabaseService::registerStartupRepair(
        800, "removeDuplicatePaymentMethods",
        [](SimpleDatabaseService& store) { PaymentsRepairs(store).removeDuplicatePaymentMethods(); });
}
