#pragma once

#include <memory>

class PurchaseOrderService;
class ReconciliationService;

// Plugs the vendor bills into the settlement of supplier payments while it
// lives (ReconciliationService::setDocuments with "purchase_order"): the
// settlement finds a supplier's bills and one bill through the bill store's
// indexed rows, read as PurchaseOrder, and stores a bill's paid amount and
// payment state by merging them into its row inside the settlement's unit,
// every other key of the row unchanged.
class PurchaseOrderDocuments {
public:
    PurchaseOrderDocuments(ReconciliationService& settlements, PurchaseOrderService& bills);
    ~PurchaseOrderDocuments();
    PurchaseOrderDocuments(const PurchaseOrderDocuments&) = delete;
    PurchaseOrderDocuments& operator=(const PurchaseOrderDocuments&) = delete;

private:
    class Store;

    ReconciliationService& settlements_;
    std::shared_ptr<Store> store_;
};
