#pragma once

#include "core/payments/settled_documents.h"

#include <functional>
#include <memory>

class CustomerInvoiceService;
class ReconciliationService;

// Plugs the customer invoices into the settlement of payments while it
// lives (ReconciliationService::setDocuments with "customer_invoice"): the
// settlement finds a customer's invoices and one invoice through the invoice
// store's indexed rows and stores their paid amount and payment state inside
// its unit.
//
// Before a customer's invoices are offered, the receivables pull (when one
// is set) brings that customer's cloud invoices up to date; until one is,
// the invoices are offered as stored.
class CustomerInvoiceDocuments {
public:
    // Brings the partner's cloud invoices up to date; a failure reaches the
    // settlement's caller.
    using ReceivablesPull = std::function<void(long long partnerId)>;

    CustomerInvoiceDocuments(ReconciliationService& settlements, CustomerInvoiceService& invoices);
    ~CustomerInvoiceDocuments();
    CustomerInvoiceDocuments(const CustomerInvoiceDocuments&) = delete;
    CustomerInvoiceDocuments& operator=(const CustomerInvoiceDocuments&) = delete;

    // Set before other threads start.
    void setReceivablesPull(ReceivablesPull pull);

private:
    class Store;

    ReconciliationService& settlements_;
    std::shared_ptr<Store> store_;
};
