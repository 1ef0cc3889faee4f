#pragma once

#include "core/common/json.h"
#include "core/payments/payment_reconciliation.h"
#include "core/sales/customer_invoice.h"

#include <optional>
#include <vector>

struct Partner;

// What the A4 invoice is made from: the invoice (id, name, partner_name,
// partner_phone, partner_address, date_order, amount_total, amount_tax,
// pos_reference), its lines (product_name, quantity, price_unit and, as
// price_subtotal, the line's amount with tax) and its live settlements
// (date, amount, payment_method "Payment"). The customer's phone and address
// come from the partner record; empty without one.
struct InvoicePdfInput {
    Json invoice;
    Json lines;
    Json payments;

    static InvoicePdfInput of(const CustomerInvoice& invoice, const std::optional<Partner>& customer,
                              const std::vector<PaymentReconciliation>& reconciliations);
};
