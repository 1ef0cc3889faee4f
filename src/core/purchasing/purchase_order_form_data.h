#pragma once

#include "core/common/json.h"
#include "core/partners/partner.h"
#include "core/purchasing/bill_scan_catalog.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class PartnerStore;
class ProductSyncService;
class PurchaseOrderService;
class SettingsService;
class SimpleDatabaseService;

// What the bill form reads as it opens (and again after a new supplier):
// the units, the taxes, the suppliers, the number a new bill is suggested,
// and the products with their scanner look-ups. Read off the UI thread.
struct PurchaseOrderFormData {
    struct Sources {
        SimpleDatabaseService& store;
        PartnerStore& partners;
        ProductSyncService& products;
        const SettingsService& settings;
        PurchaseOrderService& bills;
    };

    std::vector<Json> units;  // as PurchaseOrderFormState::unitsOf gives them
    std::vector<Json> taxes;
    std::vector<Partner> suppliers;
    QString suggestedNumber;  // empty when none was asked for
    std::shared_ptr<const BillScanCatalog> scan;
    // The first failure of the number, the products or the settings; the
    // rest is what could be read.
    std::optional<QString> error;

    // Units that cannot be read fall back to the built-in two, taxes and
    // suppliers that cannot be read to none (each logged).
    static PurchaseOrderFormData load(const Sources& sources, bool suggestNumber);
};
