#pragma once

#include "core/payments/invoice_allocation.h"
#include "core/payments/payment.h"
#include "core/payments/payment_reconciliation.h"

#include <QString>
#include <optional>
#include <vector>

class ReconciliationService;

// What the payment match screen works on: one stored payment, what is left
// of it settled against open customer invoices or vendor bills of its
// partner. Holds the open documents with the user's ticks and amounts and
// the payment's existing settlements; the screen draws from it.
//
// Threads: load and apply read and write the store (run them off the UI
// thread); the rest is in memory.
class PaymentMatch {
public:
    explicit PaymentMatch(Payment payment) : payment_(std::move(payment)) {}

    // A payment recorded at the till for an order, or made from a vendor
    // bill: settled when it was made.
    bool autoReconciled() const;

    // What load reads: the payment's live settlements in state "reconciled"
    // and, unless those settle the whole payment (or it is auto-reconciled),
    // its partner's open documents, unticked.
    struct Loaded {
        std::vector<PaymentReconciliation> settled;
        std::vector<InvoiceAllocation> open;
    };
    static Loaded load(ReconciliationService& settlements, const Payment& payment);
    void show(Loaded loaded);

    const Payment& payment() const { return payment_; }
    const std::vector<InvoiceAllocation>& open() const { return open_; }
    const std::vector<PaymentReconciliation>& settled() const { return settled_; }

    // What is settled, ticked and left of the payment, each rounded once to
    // the branch's scale.
    double alreadyReconciled() const;
    double totalAllocated() const;
    double remaining() const;
    // Below zero by more than half a unit of the currency, counted in units
    // (ReconciliationService::isBeyond, the rule of validateAllocation):
    // 0.7 + 0.2 + 0.1 allocated of 1.00 is not over.
    bool overAllocated() const;
    bool fullyReconciled() const;

    // Ticks or unticks; a newly ticked document at 0 is offered what is
    // left of the payment, capped at its balance (nothing when nothing is
    // left); an unticked one goes back to 0.
    void select(std::size_t index, bool ticked);
    // The document's amount from the field's text; 0 when it is not a number.
    void setAmount(std::size_t index, const QString& text);

    // Why the settlement cannot be applied now: the over-allocation message,
    // else validateAllocation's; none when it can.
    std::optional<QString> refusal() const;

private:
    // What is left of the payment as the amounts add up unrounded, for the
    // rules that count within half a unit.
    double unallocated() const;

    Payment payment_;
    std::vector<InvoiceAllocation> open_;
    std::vector<PaymentReconciliation> settled_;
};
