#pragma once

class SimpleDatabaseService;

// The start-up repair of the customer invoices (see registerSalesRepairs):
// every line gets an id unique in the table.
//
// Threads: any thread, as the store.
class SalesRepairs {
public:
    explicit SalesRepairs(SimpleDatabaseService& store) : store_(store) {}

private:
    friend void registerSalesRepairs();
    void fixCustomerInvoiceLines();

    SimpleDatabaseService& store_;
};
