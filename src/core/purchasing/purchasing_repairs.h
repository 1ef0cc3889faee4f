#pragma once

class SimpleDatabaseService;

// The start-up repair of the purchase orders (see registerPurchasingRepairs):
// every line gets an id unique in the table, and lines of older versions
// their current field names.
//
// Threads: any thread, as the store.
class PurchasingRepairs {
public:
    explicit PurchasingRepairs(SimpleDatabaseService& store) : store_(store) {}

private:
    friend void registerPurchasingRepairs();
    void fixPurchaseOrderLines();

    SimpleDatabaseService& store_;
};
