#pragma once

#include "ui/sales/invoice_screen_services.h"

// Makes the customer invoices list reachable from the menu tree
// ("CustomerInvoicesScreen"). Called once by the application before the
// first window is shown; the services outlive every window.
void registerSalesScreens(InvoiceScreenServices services);
