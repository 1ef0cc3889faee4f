/*
 * Connects the vendor bills to the settlement service through an adapter that turns stored bills
 * into settlement documents. The constructor registers it and the destructor takes it away, so
 * both services must outlive this object.
 */
#include "core/purchasing/purchase_order_documents.h"

#include "core/payments/reconciliation_service.h"
#include "core/payments/settled_documents.h"
#include "core/purchasing/purchase_order_service.h"

class PurchaseOrderDocuments::Store : public SettledDocuments {
public:
    explicit Store(PurchaseOrderService& bills) : bills_(bills) {}

    std::vector<std::string> tables() const override { return PurchaseOrderService::unitTables(); }

    std::vector<Document> ofPartner(long long partnerId) override
    {
        std::vector<Document> out;
        for (const auto& bill : bills_.getOrdersByPartner(partnerId)) out.push_back(documentOf(bill, bill.orderDate));
        return out;
    }

    std::optional<Document> find(long long id) override
    {
        const auto bill = bills_.getOrderById(id);
        return bill ? std::optional<Document>(documentOf(*bill, bill->orderDate)) : std::nullopt;
    }

    // Works through the settlement's unit, not bills_, so the paid amount is stored or dropped
    // together with the settlement.
    void setPaid(StoreUnit& unit, long long id, double amountPaid, const QString& paymentState) override
    {
        mergePaid(unit, PurchaseOrderService::kTable, id, amountPaid, paymentState);
    }

private:
    PurchaseOrderService& bills_;
};

PurchaseOrderDocuments::PurchaseOrderDocuments(ReconciliationService& settlements, PurchaseOrderService& bills)
    : settlements_(settlements),
      store_(std::make_shared<Store>(bills))
{
    settlements_.setDocuments(QString::fromLatin1(ReconciliationService::kPurchaseOrder), store_);
}

// Null unregisters the adapter, which holds a reference to the bill service; a registration left
// behind would keep using it.
PurchaseOrderDocuments::~PurchaseOrderDocuments()
{
    settlements_.setDocuments(QString::fromLatin1(ReconciliationService::kPurchaseOrder), nullptr);
}
