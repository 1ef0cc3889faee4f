#pragma once

#include "core/common/json.h"
#include "core/payments/payment_reconciliation.h"
#include "core/sales/customer_invoice.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct Partner;

// What the A4 invoice is made from: the invoice (id, name, partner_name,
// partner_phone, partner_address, date_order, amount_total, amount_tax,
// pos_reference), its lines (product_name, quantity, price_unit and, as
// price_subtotal, the line's amount with tax) and its live settlements
// (date, amount, payment_method_name: the name of the settling payment's
// method, or payment_method "Payment" when that is not known). The
// customer's phone and address come from the partner record; empty without
// one.
struct InvoicePdfInput {
    // The method's name of a stored payment; empty when it is not known.
    using MethodOf = std::function<QString(long long paymentId)>;

    Json invoice;
    Json lines;
    Json payments;

    static InvoicePdfInput of(const CustomerInvoice& invoice, const std::optional<Partner>& customer,
                              const std::vector<PaymentReconciliation>& reconciliations, const MethodOf& methodOf = {});
};
