/*
 * Works out how much of one payment is settled, ticked and left, and turns ticks and typed amounts
 * into an allocation that can be checked. load reads the store, show takes over its result, and
 * select and setAmount then change the open documents in memory. The limit checks use unrounded
 * sums, while the figures for display are rounded once, so rounding errors do not pile up in the
 * checks.
 */
#include "core/payments/payment_match.h"

#include "core/common/money.h"
#include "core/payments/reconciliation_service.h"

#include <algorithm>
#include <cmath>

namespace {

// The sums as the amounts were typed and stored, for the rules that count
// within half a unit (ReconciliationService::isBeyond).
double paymentMatchSettledSum(const std::vector<PaymentReconciliation>& rows)
{
    double sum = 0;
    for (const auto& r : rows) sum += r.allocatedAmount;
    return sum;
}

double paymentMatchTickedSum(const std::vector<InvoiceAllocation>& open)
{
    double sum = 0;
    for (const auto& a : open) {
        if (a.selected) sum += a.amountToAllocate;
    }
    return sum;
}

}  // namespace

bool PaymentMatch::autoReconciled() const
{
    return payment_.referenceType == QLatin1String(ReconciliationService::kPosOrder) ||
           payment_.referenceType == QLatin1String(ReconciliationService::kPurchaseOrder);
}

PaymentMatch::Loaded PaymentMatch::load(ReconciliationService& settlements, const Payment& payment)
{
    Loaded loaded;
    // A payment without an id has no stored rows to look up, so the store is left unread.
    if (PaymentMatch(payment).autoReconciled() || !payment.id) return loaded;
    for (auto& r : settlements.getReconciliationsByPayment(*payment.id)) {
        if (r.state == QLatin1String(PaymentReconciliation::kReconciled)) loaded.settled.push_back(std::move(r));
    }
    // Once reconciled rows cover the amount, no open documents are fetched: 60.00 and 40.00
    // settled of 100.00 return here with open empty.
    if (!ReconciliationService::isBeyond(payment.amount, paymentMatchSettledSum(loaded.settled))) return loaded;
    loaded.open = settlements.getOpenInvoicesForPartner(payment.partnerId, payment.partnerType);
    return loaded;
}

void PaymentMatch::show(Loaded loaded)
{
    settled_ = std::move(loaded.settled);
    open_ = std::move(loaded.open);
}

double PaymentMatch::alreadyReconciled() const
{
    return Money::round(paymentMatchSettledSum(settled_), MoneyScale::branch());
}

double PaymentMatch::totalAllocated() const { return Money::round(paymentMatchTickedSum(open_), MoneyScale::branch()); }

double PaymentMatch::remaining() const { return Money::round(unallocated(), MoneyScale::branch()); }

double PaymentMatch::unallocated() const
{
    return payment_.amount - paymentMatchSettledSum(settled_) - paymentMatchTickedSum(open_);
}

bool PaymentMatch::overAllocated() const { return ReconciliationService::isBeyond(0, unallocated()); }

bool PaymentMatch::fullyReconciled() const
{
    return !ReconciliationService::isBeyond(payment_.amount, paymentMatchSettledSum(settled_));
}

void PaymentMatch::select(std::size_t index, bool ticked)
{
    if (index >= open_.size()) return;
    InvoiceAllocation& a = open_[index];
    a.selected = ticked;
    if (!ticked) {
        a.amountToAllocate = 0;
    } else if (a.amountToAllocate == 0) {
        // This document is already ticked but still counts as 0, so remaining() subtracts only the
        // others: with 100.00 paid, 30.00 settled and 50.00 ticked elsewhere, a balance of 45.00
        // is offered 20.00.
        a.amountToAllocate = Money::round(std::min(a.amountResidual, remaining()), MoneyScale::branch());
    }
}

void PaymentMatch::setAmount(std::size_t index, const QString& text)
{
    if (index >= open_.size()) return;
    bool ok = false;
    const double amount = text.trimmed().toDouble(&ok);
    open_[index].amountToAllocate = ok && std::isfinite(amount) ? amount : 0.0;
}

std::optional<QString> PaymentMatch::refusal() const
{
    // Comes first because its message counts earlier settlements too: 30.00 settled and 80.00
    // ticked give 110.00 against 100.00. The check below gets only the 70.00 still left.
    if (overAllocated()) {
        const int decimals = MoneyScale::branch().decimals;
        return QStringLiteral("Total allocation (") +
               QString::number(
                   Money::round(paymentMatchSettledSum(settled_) + paymentMatchTickedSum(open_), MoneyScale::branch()),
                   'f', decimals) +
               QStringLiteral(") exceeds payment amount (") + QString::number(payment_.amount, 'f', decimals) +
               QStringLiteral(")");
    }
    const auto check =
        ReconciliationService::validateAllocation(open_, payment_.amount - paymentMatchSettledSum(settled_));
    if (!check.valid) return check.error.isEmpty() ? QStringLiteral("Invalid allocation") : check.error;
    return std::nullopt;
}
