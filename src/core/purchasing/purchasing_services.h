#pragma once

#include "core/payments/payments_services.h"
#include "core/purchasing/purchase_order_documents.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/users/users_services.h"

// The purchasing part of the service graph (see CommonServices): the store
// of vendor bills, plugged into the settlement of supplier payments.
struct PurchasingServices : virtual PaymentsServices, virtual UsersServices {
    PurchaseOrderService purchaseOrders{store, signedInUser};
    PurchaseOrderDocuments purchaseOrderDocuments{reconciliations, purchaseOrders};

    SharedInstalls purchasingInstalls{purchaseOrders};
};
