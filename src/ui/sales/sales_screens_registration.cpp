#include "ui/sales/sales_screens_registration.h"

#include "ui/sales/customer_invoices_screen.h"
#include "ui/shell/menu_screens.h"

void registerSalesScreens(InvoiceScreenServices services)
{
    MenuScreens::registerScreen(QStringLiteral("CustomerInvoicesScreen"),
                                [services] { return new CustomerInvoicesScreen(services); });
}
