#pragma once

#include <QDateTime>
#include <QString>

// An open document offered for settlement (a customer invoice, a vendor bill
// or a point-of-sale order) with the amount of a payment to settle against
// it and whether it is ticked. Held in memory only; only ticked allocations
// take part in a validation or a settlement, whatever their amount.
struct InvoiceAllocation {
    QString invoiceType;  // "customer_invoice", "purchase_order" or "pos_order"
    long long invoiceId = 0;
    QString invoiceName;
    QDateTime invoiceDate;  // the invoice date, the bill's or the order's order date
    double amountTotal = 0.0;
    double amountPaid = 0.0;      // what was already paid when it was offered
    double amountResidual = 0.0;  // amountTotal less amountPaid, fixed when it was offered
    double amountToAllocate = 0.0;
    bool selected = false;
};
