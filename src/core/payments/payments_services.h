#pragma once

#include "core/accounting/accounting_services.h"
#include "core/cloud_seams/cloud_services.h"
#include "core/payments/cloud_customer_payments.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"

// The payments' part of the service graph (see CommonServices).
struct PaymentsServices : virtual AccountingServices, virtual CloudServices {
    PaymentService payments{store, journalEntries};
    ReconciliationService reconciliations{store, payments,
                                          options.reconcilesWithCloud ? options.reconcilesWithCloud : enrolment};
    // What a customer payment settles of cloud invoices goes to the cloud.
    CloudCustomerPayments cloudCustomerPayments{reconciliations, cloudOperations};

    SharedInstalls paymentsInstalls{payments, reconciliations};
};
