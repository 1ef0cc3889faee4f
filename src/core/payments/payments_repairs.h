#pragma once

class SimpleDatabaseService;

// The start-up repair of the payment methods (see registerPaymentsRepairs):
// duplicates that older catalogue pulls left are removed.
//
// Threads: any thread, as the store.
class PaymentsRepairs {
public:
    explicit PaymentsRepairs(SimpleDatabaseService& store) : store_(store) {}

private:
    friend void registerPaymentsRepairs();
    void removeDuplicatePaymentMethods();

    SimpleDatabaseService& store_;
};
