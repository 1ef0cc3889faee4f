#pragma once

// Registers the partner area's start-up repairs with the table store:
// migrateToPartners (order 200), then migrateDeliveryMenToContractors (300).
void registerPartnersRepairs();
