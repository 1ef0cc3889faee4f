#pragma once

#include "ui/sales/invoice_screen_services.h"
#include "ui/sales/sale_order_screen_services.h"

// Makes the customer invoices list ("CustomerInvoicesScreen") and the sale
// orders list ("SaleOrdersScreen") reachable from the menu tree. Called once
// by the application before the first window is shown; the services outlive
// every window.
void registerSalesScreens(InvoiceScreenServices invoices, SaleOrderScreenServices orders);
