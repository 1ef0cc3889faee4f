/*
 * Hooks the invoice line repair into the table store's start-up; the SalesRepairs object lives
 * just for that one call.
 */
#include "core/sales/sales_registration.h"

#include "core/data/simple_database_service.h"
#include "core/sales/sales_repairs.h"

void registerSalesRepairs()
{
    SimpleDatabaseService::registerStartupRepair(600, "fixCustomerInvoiceLines", [](SimpleDatabaseService& store) {
        SalesRepairs(store).fixCustomerInvoiceLines();
    });
}
