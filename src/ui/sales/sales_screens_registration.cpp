/*
 * Registers one factory for each sales list; each lambda holds its own copy of the services, so it
 * can build a new screen at every call.
 */
#include "ui/sales/sales_screens_registration.h"

#include "ui/sales/customer_invoices_screen.h"
#include "ui/sales/sale_orders_screen.h"
#include "ui/shell/menu_screens.h"

void registerSalesScreens(InvoiceScreenServices invoices, SaleOrderScreenServices orders)
{
    MenuScreens::registerScreen(QStringLiteral("CustomerInvoicesScreen"),
                                [invoices] { return new CustomerInvoicesScreen(invoices); });
    MenuScreens::registerScreen(QStringLiteral("SaleOrdersScreen"), [orders] { return new SaleOrdersScreen(orders); });
}
