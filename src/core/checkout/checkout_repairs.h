#pragma once

class SimpleDatabaseService;

// The start-up repair of the point-of-sale orders (see registerCheckoutRepairs):
// every line gets an id unique in the table and names its order.
//
// Threads: any thread, as the store.
class CheckoutRepairs {
public:
    explicit CheckoutRepairs(SimpleDatabaseService& store) : store_(store) {}

private:
    friend void registerCheckoutRepairs();
    void fixPosOrderLines();

    SimpleDatabaseService& store_;
};
