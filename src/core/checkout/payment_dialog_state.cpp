/*
 * Moves the payment dialog between loading, ready, saving and receipt by three flags, and answers
 * what a key or a request to leave does in each. A completion goes from beginCompletion through
 * paidOrder to completed or completionFailed.
 */
#include "core/checkout/payment_dialog_state.h"

#include <Qt>
#include <utility>

// payment_ reads the sale_ member, as the parameter is already moved from; sale_ must therefore
// stay declared before payment_.
PaymentDialogState::PaymentDialogState(CheckoutSale sale, MoneyScale scale)
    : sale_(std::move(sale)),
      payment_(sale_.total, sale_.customer.has_value(), scale)
{}

void PaymentDialogState::methodsLoaded(std::vector<PaymentMethod> methods)
{
    loading_ = false;
    payment_.setMethods(std::move(methods));
}

PaymentDialogState::Check PaymentDialogState::beginCompletion()
{
    processing_ = true;
    Check check;
    check.refusal = payment_.check(sale_.currentOrder.has_value());
    // The order is dereferenced only when the tender was not refused, which relies on check
    // refusing when told there is no current order.
    check.notStored = check.refusal == CheckoutPayment::Refusal::none && !sale_.currentOrder->id;
    if (!check.passes()) processing_ = false;
    return check;
}

PosOrder PaymentDialogState::paidOrder(const QDateTime& now) const
{
    return payment_.paidOrder(*sale_.currentOrder, now);
}

void PaymentDialogState::completed(PosOrder paid)
{
    sale_.currentOrder = std::move(paid);
    processing_ = false;
}

// Once the receipt shows, F2 and Escape are passed on, so neither can complete or cancel a saved
// sale.
PaymentDialogState::KeyStep PaymentDialogState::stepFor(int key) const
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (receipt_) return enter ? KeyStep::accept : KeyStep::pass;
    if (enter || key == Qt::Key_F2) return KeyStep::complete;
    if (key == Qt::Key_Escape) return KeyStep::cancel;
    return KeyStep::pass;
}

PaymentDialogState::Leave PaymentDialogState::leave() const
{
    if (processing_) return Leave::stay;
    if (receipt_) return Leave::accept;
    return Leave::reject;
}
