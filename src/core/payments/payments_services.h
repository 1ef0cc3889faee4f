#pragma once

#include "core/accounting/accounting_services.h"
#include "core/cloud/cloud_services.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"

// The payments' part of the service graph (see CommonServices).
struct PaymentsServices : virtual AccountingServices, virtual CloudServices {
    PaymentService payments{store, journalEntries};
    ReconciliationService reconciliations{store, payments,
                                          options.reconcilesWithCloud ? options.reconcilesWithCloud : enrolment};

    SharedInstalls paymentsInstalls{payments, reconciliations};
};
