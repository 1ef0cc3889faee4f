/*
 * Runs the shared DocumentLines repair on the table customer_invoices of the store given at
 * construction, passing the texts for its success and its failure.
 */
#include "core/sales/sales_repairs.h"

#include "core/data/document_lines.h"
#include "core/data/simple_database_service.h"

void SalesRepairs::fixCustomerInvoiceLines()
{
    DocumentLines::repairTable(store_, "customer_invoices", {},
                               QStringLiteral("✅ Fixed Customer Invoice lines: Assigned unique IDs"),
                               QStringLiteral("Error fixing Customer Invoice lines: "));
}
