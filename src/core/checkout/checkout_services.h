#pragma once

#include "core/checkout/order_completion.h"
#include "core/checkout/pos_order_service.h"
#include "core/checkout/sale_stock_updates.h"
#include "core/cloud_seams/cloud_services.h"
#include "core/inventory/inventory_services.h"
#include "core/payments/payments_services.h"

// The checkout's part of the service graph (see CommonServices): the order
// store and the completion of a sale (its stock moves, entries, payments and
// cloud operation), and the stock updates after a sale.
struct CheckoutServices : virtual CloudServices, virtual InventoryServices, virtual PaymentsServices {
    OrderCompletion orderCompletion{store, productMoves, journalEntries, payments, reconciliations, cloudOperations};
    PosOrderService posOrders{store, outbox, orderCompletion};
    SaleStockUpdates saleStockUpdates{store, productMoves};

    SharedInstalls checkoutInstalls{orderCompletion, posOrders, saleStockUpdates};
};
