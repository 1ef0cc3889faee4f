#pragma once

#include "core/common/json.h"
#include "core/payments/customer_collection.h"

#include <vector>

class CashMovementService;
class ReconciliationService;

// Plugs the open shift's cash drawer into the settlement of customer
// payments while it lives: a cash-like collection becomes a movement of kind
// "collection" of the open shift, with its cloud operation for the invoices
// the cloud knows, inside the settlement's store unit. While no shift is
// open it takes nothing, and the settlement goes on to the cloud. A payment
// undone takes its collection out of the drawer again while that shift is
// open (CashMovementService::withdrawCollection).
class CollectionDrawer {
public:
    CollectionDrawer(ReconciliationService& settlements, CashMovementService& movements);
    ~CollectionDrawer();
    CollectionDrawer(const CollectionDrawer&) = delete;
    CollectionDrawer& operator=(const CollectionDrawer&) = delete;

    // The movement's allocations: "invoice_odoo_id" (null for a local
    // invoice), "invoice" and "amount" of each entry, in order.
    static std::vector<Json> allocationsOf(const CustomerCollection& collection);

private:
    ReconciliationService& settlements_;
};
