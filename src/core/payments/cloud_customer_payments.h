#pragma once

#include "core/cloud_seams/cloud_operations.h"
#include "core/payments/customer_collection.h"

class ReconciliationService;

// Plugs the cloud into the settlement of customer payments while it lives:
// what a payment settled of cloud invoices is queued as the operation
// "customer.payment" inside the settlement's store unit, keyed by the
// payment, and its delivery starts once the unit has committed. A payment
// undone takes its operation back while it has not been sent; once it has,
// the undoing is refused.
class CloudCustomerPayments {
public:
    static constexpr const char* kOperationType = "customer.payment";

    CloudCustomerPayments(ReconciliationService& settlements, CloudOperations& cloud);
    ~CloudCustomerPayments();
    CloudCustomerPayments(const CloudCustomerPayments&) = delete;
    CloudCustomerPayments& operator=(const CloudCustomerPayments&) = delete;

    // The operation of a collection: keyed "customer.payment:payment-" and
    // the payment id; its input holds "payment_id", "customer_local_ref",
    // "memo" (the payment reference, left out when empty), "amount" (the
    // cloud amount) and "allocations" ({"invoice_odoo_id", "amount"} of each
    // entry the cloud knows), from which the cloud's event mapper builds
    // the payload.
    static CloudOperation operationOf(const CustomerCollection& collection);
    // "customer.payment:payment-" and the payment's id.
    static QString keyOf(long long paymentId);

private:
    ReconciliationService& settlements_;
};
