/*
 * Hands the cloud's pulls to the catalogue and the invoices as callbacks for as long as the object
 * lives. The callbacks hold references to the client and the receivables service, so both must
 * outlive it.
 */
#include "core/cloud_sync/cloud_pull_seams.h"

#include "core/cloud_sync/catalog_sync_service.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/receivables_sync_service.h"
#include "core/sales/customer_invoice_documents.h"

CloudPullSeams::CloudPullSeams(CatalogSyncService& catalog, const PosCloudClient& client,
                               CustomerInvoiceDocuments& invoices, ReceivablesSyncService& receivables)
    : catalog_(catalog),
      invoices_(invoices)
{
    catalog_.setSource(CatalogSyncService::Source{
        [&client](const std::optional<QString>& cursor, const QString& token) {
            return client.getCatalogFull(cursor, token);
        },
        [&client](const QString& token, long long since) { return client.getCatalogDelta(token, since); }});
    // The pull brings every open receivable of this terminal, the customer's among them.
    invoices_.setReceivablesPull([&receivables](long long) { (void)receivables.sync(); });
}

CloudPullSeams::~CloudPullSeams()
{
    // Emptied so that neither keeps a callback whose client or receivables service may be gone.
    catalog_.setSource({});
    invoices_.setReceivablesPull({});
}
