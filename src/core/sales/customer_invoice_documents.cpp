/*
 * Lets the payment settlement work with customer invoices through a general document interface.
 * The inner Store turns each invoice into a Document and writes paid amounts back in the
 * settlement's unit; the outer object registers that Store when built and withdraws it when
 * destroyed.
 */
#include "core/sales/customer_invoice_documents.h"

#include "core/payments/reconciliation_service.h"
#include "core/sales/customer_invoice_service.h"

class CustomerInvoiceDocuments::Store : public SettledDocuments {
public:
    explicit Store(CustomerInvoiceService& invoices) : invoices_(invoices) {}

    ReceivablesPull pull;

    std::vector<std::string> tables() const override { return CustomerInvoiceService::unitTables(); }

    std::vector<Document> ofPartner(long long partnerId) override
    {
        // Pulls before reading, so the list below includes what the pull stored. If the pull
        // throws, no list is given.
        if (pull) pull(partnerId);
        std::vector<Document> out;
        for (const auto& invoice : invoices_.getInvoicesByPartner(partnerId)) out.push_back(documentOf(invoice));
        return out;
    }

    std::optional<Document> find(long long id) override
    {
        const auto invoice = invoices_.getInvoiceById(id);
        return invoice ? std::optional<Document>(documentOf(*invoice)) : std::nullopt;
    }

    void setPaid(StoreUnit& unit, long long id, double amountPaid, const QString& paymentState) override
    {
        mergePaid(unit, CustomerInvoiceService::kTable, id, amountPaid, paymentState);
    }

private:
    static Document documentOf(const CustomerInvoice& invoice)
    {
        // The qualified name is needed, as this function hides the base's of the same name. The
        // base fills the common fields, and the ones below are added from the invoice.
        Document d = SettledDocuments::documentOf(invoice, invoice.invoiceDate);
        d.externalId = invoice.externalId;
        d.pulledAmountPaid = invoice.pulledAmountPaid;
        d.pulledAt = invoice.pulledAt;
        return d;
    }

    CustomerInvoiceService& invoices_;
};

CustomerInvoiceDocuments::CustomerInvoiceDocuments(ReconciliationService& settlements, CustomerInvoiceService& invoices)
    : settlements_(settlements),
      store_(std::make_shared<Store>(invoices))
{
    // The Store keeps a reference to the invoice service, so that service must outlive whoever
    // still holds the Store.
    settlements_.setDocuments(QString::fromLatin1(ReconciliationService::kCustomerInvoice), store_);
}

CustomerInvoiceDocuments::~CustomerInvoiceDocuments()
{
    settlements_.setDocuments(QString::fromLatin1(ReconciliationService::kCustomerInvoice), nullptr);
}

void CustomerInvoiceDocuments::setReceivablesPull(ReceivablesPull pull) { store_->pull = std::move(pull); }
