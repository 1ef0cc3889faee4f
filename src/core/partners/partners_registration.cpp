/*
 * Hands the table store two start-up steps; the one at 300 works on the partner table that the one
 * at 200 builds, so their order matters.
 */
#include "core/partners/partners_registration.h"

#include "core/data/simple_database_service.h"
#include "core/partners/partners_repairs.h"

void registerPartnersRepairs()
{
    SimpleDatabaseService::registerStartupRepair(
        200, "migrateToPartners", [](SimpleDatabaseService& store) { PartnersRepairs(store).migrateToPartners(); });
    SimpleDatabaseService::registerStartupRepair(
        300, "migrateDeliveryMenToContractors",
        [](SimpleDatabaseService& store) { PartnersRepairs(store).migrateDeliveryMenToContractors(); });
}
