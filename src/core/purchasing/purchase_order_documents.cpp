#include "core/purchasing/purchase_order_documents.h"

#include "core/common/json.h"
#include "core/data/store_unit.h"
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
        for (const auto& bill : bills_.getOrdersByPartner(partnerId)) out.push_back(documentOf(bill));
        return out;
    }

    std::optional<Document> find(long long id) override
    {
        const auto bill = bills_.getOrderById(id);
        return bill ? std::optional<Document>(documentOf(*bill)) : std::nullopt;
    }

    void setPaid(StoreUnit& unit, long long id, double amountPaid, const QString& paymentState) override
    {
        unit.table(PurchaseOrderService::kTable)
            .merge(id, Json{{"amount_paid", amountPaid}, {"payment_state", paymentState}});
    }

private:
    static Document documentOf(const PurchaseOrder& bill)
    {
        Document d;
        d.id = bill.id.value_or(0);
        d.name = bill.name;
        d.date = bill.orderDate;
        d.state = bill.state;
        d.paymentState = bill.paymentState;
        d.amountTotal = bill.amountTotal;
        d.amountPaid = bill.amountPaid;
        return d;
    }

    PurchaseOrderService& bills_;
};

PurchaseOrderDocuments::PurchaseOrderDocuments(ReconciliationService& settlements, PurchaseOrderService& bills)
    : settlements_(settlements),
      store_(std::make_shared<Store>(bills))
{
    settlements_.setDocuments(QString::fromLatin1(ReconciliationService::kPurchaseOrder), store_);
}

PurchaseOrderDocuments::~PurchaseOrderDocuments()
{
    settlements_.setDocuments(QString::fromLatin1(ReconciliationService::kPurchaseOrder), nullptr);
}
