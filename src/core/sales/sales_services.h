#pragma once

#include "core/inventory/inventory_services.h"
#include "core/payments/payments_services.h"
#include "core/sales/customer_invoice_actions.h"
#include "core/sales/customer_invoice_documents.h"
#include "core/sales/customer_invoice_service.h"
#include "core/sales/sale_order_service.h"
#include "core/users/users_services.h"

// The sales documents' part of the service graph (see CommonServices): the
// customer invoices, plugged into the settlement of payments, and what the
// invoice screens do to them; the quotations and sale orders.
struct SalesServices : virtual InventoryServices, virtual PaymentsServices, virtual UsersServices {
    CustomerInvoiceService customerInvoices{store};
    CustomerInvoiceDocuments customerInvoiceDocuments{reconciliations, customerInvoices};
    CustomerInvoiceActions customerInvoiceActions{store,    customerInvoices, productMoves, journalEntries,
                                                  payments, reconciliations,  signedInUser};

    SaleOrderService saleOrders{store, customerInvoices, signedInUser};

    SharedInstalls salesInstalls{customerInvoices, saleOrders};
};
