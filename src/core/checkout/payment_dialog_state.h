#pragma once

#include "core/checkout/checkout_payment.h"
#include "core/checkout/checkout_sale.h"
#include "core/checkout/pos_order.h"
#include "core/common/money.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the till's payment dialog holds, without widgets: the sale being paid
// and its tender, whether the offered methods are still loading, whether a
// completion is saving and whether the receipt view has taken over; and the
// rules of its keys and of its close. A completion runs once at a time and
// never after the sale was completed; while one saves the dialog cannot be
// left, and once the receipt shows, leaving it means the sale was saved.
//
// Threads: one thread at a time.
class PaymentDialogState {
public:
    // What a completion's checks found before anything is saved: the
    // tender's refusal, or an order that was never stored.
    struct Check {
        CheckoutPayment::Refusal refusal = CheckoutPayment::Refusal::none;
        bool notStored = false;
        bool passes() const { return refusal == CheckoutPayment::Refusal::none && !notStored; }
    };
    // What a key does: complete, close accepted, cancel, or what a dialog does with it.
    enum class KeyStep { complete, accept, cancel, pass };
    // What a request to leave does: nothing, close accepted, or close rejected.
    enum class Leave { stay, accept, reject };

    PaymentDialogState(CheckoutSale sale, MoneyScale scale = MoneyScale::branch());

    const CheckoutSale& sale() const { return sale_; }
    const CheckoutPayment& payment() const { return payment_; }
    CheckoutPayment& payment() { return payment_; }

    bool isLoading() const { return loading_; }
    // The methods were read: they are offered (none on an error, loading ends either way).
    void methodsLoaded(std::vector<PaymentMethod> methods);
    void methodsFailed() { loading_ = false; }
    // "Open payment methods" is offered while no method is, once loaded.
    bool offersMethodsHelp() const { return !loading_ && payment_.methods().empty(); }

    bool isProcessing() const { return processing_; }
    bool isShowingReceipt() const { return receipt_; }
    // A completion may begin: none runs and the sale is not completed.
    bool mayComplete() const { return !processing_ && !receipt_; }
    // Begins a completion and makes its checks; a completion that does not
    // pass them ends at once.
    Check beginCompletion();
    // The order as it is saved, paid now; only after checks that passed.
    PosOrder paidOrder(const QDateTime& now) const;
    long long orderId() const { return *sale_.currentOrder->id; }
    // The save failed: the payment may be tried again.
    void completionFailed() { processing_ = false; }
    // The save stored paid: the sale holds it.
    void completed(PosOrder paid);
    // The receipt view takes the dialog over.
    void showReceipt() { receipt_ = true; }
    // The split is offered only before the sale is completed.
    bool maySplit() const { return !receipt_; }

    KeyStep stepFor(int key) const;
    Leave leave() const;

private:
    CheckoutSale sale_;
    CheckoutPayment payment_;
    bool loading_ = true;
    bool processing_ = false;
    bool receipt_ = false;
};
