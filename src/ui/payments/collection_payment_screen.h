#pragma once

#include "core/payments/payment_form_state.h"
#include "ui/payments/payment_form_screen.h"

// The collection at the till: a customer pays open invoices. The customer is
// found by search, the open invoices come with the receivables pull, the
// ticked ones are settled in full. CONFIRM stores the posted inbound payment,
// its settlement and the collection's drawer movement (a cash-like method, a
// shift open) or cloud operation, all in one unit off the UI thread, then
// prints the receipt voucher.
//
// The right to collect ("pos.financial.debts" or "pos.financial.all") is
// tested again as CONFIRM runs. A cash-like method needs an open shift.
class CollectionPaymentScreen : public PaymentFormScreen {
    Q_OBJECT
public:
    explicit CollectionPaymentScreen(Services services, QWidget* parent = nullptr);

protected:
    PaymentFormState& state() override { return state_; }
    const PaymentFormState& state() const override { return state_; }
    PaymentFormState::Save check() const override;
    // The collection has no parts of its own.
    void addParts(Place, QBoxLayout*) override {}

private:
    CollectionPaymentState state_;
};
