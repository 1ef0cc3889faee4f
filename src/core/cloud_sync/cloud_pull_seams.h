#pragma once

class CatalogSyncService;
class CustomerInvoiceDocuments;
class PosCloudClient;
class ReceivablesSyncService;

// Plugs the cloud's pulls into the seams of the lower areas while it lives:
// the catalogue pull's pages (the client's catalogue calls) and the
// receivables pull that the customer invoices await before the settlement
// lists a customer's invoices.
//
// Threads: build and destroy it on one thread, before and after the others.
class CloudPullSeams {
public:
    CloudPullSeams(CatalogSyncService& catalog, const PosCloudClient& client, CustomerInvoiceDocuments& invoices,
                   ReceivablesSyncService& receivables);
    ~CloudPullSeams();
    CloudPullSeams(const CloudPullSeams&) = delete;
    CloudPullSeams& operator=(const CloudPullSeams&) = delete;

private:
    CatalogSyncService& catalog_;
    CustomerInvoiceDocuments& invoices_;
};
