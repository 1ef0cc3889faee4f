/*
 * Keeps the running split of one amount due: the lines added so far, the selected method and the
 * text of the amount field. A line goes in only after every check in addPaymentLine has passed,
 * and adding or removing one then updates the selection and the amount text to match. What remains
 * is worked out afresh from the lines on each call, so no stored balance can drift from them.
 */
#include "core/payments/split_payment_state.h"

#include <algorithm>
#include <cmath>

SplitPaymentState::SplitPaymentState(double totalAmount, std::vector<PaymentMethod> paymentMethods, bool hasCustomer,
                                     MoneyScale scale)
    : total_(totalAmount),
      scale_(scale),
      methods_(std::move(paymentMethods)),
      hasCustomer_(hasCustomer),
      amountText_(amountText(totalAmount, scale))
{
    // With no methods the selection stays empty, and addPaymentLine answers methodRequired.
    if (!methods_.empty()) selected_ = methods_.front();
}

bool SplitPaymentState::isUsed(const PaymentMethod& method) const
{
    // The id is tested before it is read; a method without one counts as unused.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const PaymentLine& line) { return method.id && line.paymentMethodId == *method.id; });
}

bool SplitPaymentState::selectMethod(long long methodId)
{
    for (const auto& method : availablePaymentMethods()) {
        if (method.id == methodId) {
            selected_ = method;
            return true;
        }
    }
    return false;
}

double SplitPaymentState::linesSum() const
{
    double sum = 0;
    for (const auto& line : lines_) sum += line.amount;
    return sum;
}

double SplitPaymentState::totalPaid() const { return Money::round(linesSum(), scale_); }

double SplitPaymentState::remainingAmount() const { return Money::round(total_ - linesSum(), scale_); }

double SplitPaymentState::remainingUnits() const { return scale_.unitsIn(total_ - linesSum()); }

bool SplitPaymentState::isFullyPaid() const
{
    const double units = remainingUnits();
    // With 10.00 due at two decimals, lines of 9.99 leave one unit and do not pay it, while 10.01
    // leaves minus one and does.
    return units < 1 && units >= -1;
}

std::vector<PaymentMethod> SplitPaymentState::availablePaymentMethods() const
{
    std::vector<PaymentMethod> out;
    for (const auto& method : methods_) {
        if (!isUsed(method)) out.push_back(method);
    }
    return out;
}

bool SplitPaymentState::needsCustomer(const PaymentMethod& method)
{
    return method.requiresCustomer || method.type == QLatin1String(PaymentMethod::kCustomerAccount);
}

QString SplitPaymentState::amountText(double amount, MoneyScale scale)
{
    return QString::number(Money::round(amount, scale), 'f', scale.decimals);
}

SplitPaymentState::Refusal SplitPaymentState::addPaymentLine()
{
    if (!selected_) return Refusal::methodRequired;
    if (needsCustomer(*selected_) && !hasCustomer_) return Refusal::customerRequired;
    if (isUsed(*selected_)) return Refusal::methodAlreadyUsed;
    bool ok = false;
    const double amount = amountText_.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount) || amount <= 0) return Refusal::invalidAmount;
    // With 10.00 due and 6.00 in lines, 4.01 is one unit over and passes, but 4.02 is refused.
    if (scale_.unitsIn(amount - (total_ - linesSum())) > 1) return Refusal::exceedsRemaining;

    lines_.push_back(PaymentLine{selected_->id.value_or(0), selected_->name, amount});
    const auto available = availablePaymentMethods();
    if (available.empty()) {
        selected_.reset();
    } else if (isUsed(*selected_)) {
        selected_ = available.front();
    }
    amountText_ = canAddLine() ? amountText(remainingAmount(), scale_) : QString();
    return Refusal::none;
}

void SplitPaymentState::removePaymentLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    const auto available = availablePaymentMethods();
    // The selection is empty here once the last free method was used up; a selection still
    // standing is kept.
    if (!selected_ && !available.empty()) selected_ = available.front();
    amountText_ = amountText(lines_.empty() ? total_ : remainingAmount(), scale_);
}
