#pragma once

#include "core/common/json.h"
#include "core/data/record_tables.h"

class AppDatabase;

// The idempotent repairs that run over the stored tables at every start of
// the table store, and the one-time import decision for legacy JSON tables.
class StartupRepairs {
public:
    explicit StartupRepairs(RecordTables& tables);

    // Imports legacy <table>.json files once, or records a fresh install.
    // Throws when a table could not be read and no recovery copy was usable.
    static void runImportDecision(const QString& dataFolder, AppDatabase& db);

    // The repairs of every initialisation, in their order.
    void runAll();

    void migrateToPartners();
    void migrateDeliveryMenToContractors();
    void _updateSupplierReferences(long long oldId, long long newId);
    void _ensureServiceItemProduct();
    void _fixPurchaseOrderLines();
    void _fixCustomerInvoiceLines();
    void _fixPosOrderLines();
    void _removeDuplicatePaymentMethods();
    // Relinks variants whose product is missing; {"fixed": n, "notFound": n}.
    Json fixVariantAssociations();

    static constexpr const char* kDeliveryMenMigratedKey = "delivery_men_contractors_migrated_at";

private:
    bool mirrorExists(const char* table) const;
    RecordTables& tables_;
};
