#pragma once

class SimpleDatabaseService;

// The start-up repairs of the partner table: customers and suppliers of
// older versions, kept in tables of their own, become partners, and delivery
// men become contractor partners. Both run at every initialisation of the
// table store (see registerPartnersRepairs) and are idempotent.
//
// Threads: any thread, as the store.
class PartnersRepairs {
public:
    static constexpr const char* kDeliveryMenMigratedKey = "delivery_men_contractors_migrated_at";

    explicit PartnersRepairs(SimpleDatabaseService& store) : store_(store) {}

    // Builds the partner table from customers and suppliers while the table
    // was never written (no partners mirror). Throws when a customer or
    // supplier id is not an integer.
    void migrateToPartners();
    // Makes every delivery man a contractor partner, once; failures are logged.
    void migrateDeliveryMenToContractors();

private:
    // Points the purchase orders, supplier payments and ledger lines of a
    // supplier whose id changed at its partner id.
    void updateSupplierReferences(long long oldId, long long newId);

    SimpleDatabaseService& store_;
};
