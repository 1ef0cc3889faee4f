#pragma once

#include "core/inventory/inventory_services.h"
#include "core/payments/payments_services.h"
#include "core/purchasing/purchase_order_actions.h"
#include "core/purchasing/purchase_order_documents.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/purchasing/supplier_return_service.h"
#include "core/users/users_services.h"

// The purchasing part of the service graph (see CommonServices): the store
// of vendor bills, plugged into the settlement of supplier payments, and
// what the bill details do to them; the supplier returns drawn on them.
struct PurchasingServices : virtual InventoryServices, virtual PaymentsServices, virtual UsersServices {
    PurchaseOrderService purchaseOrders{store, signedInUser};
    PurchaseOrderDocuments purchaseOrderDocuments{reconciliations, purchaseOrders};
    PurchaseOrderActions purchaseOrderActions{store,    purchaseOrders,  productMoves, journalEntries,
                                              payments, reconciliations, signedInUser};
    SupplierReturnService supplierReturns{store, purchaseOrders, productMoves, journalEntries, signedInUser};

    SharedInstalls purchasingInstalls{purchaseOrders, supplierReturns};
};
