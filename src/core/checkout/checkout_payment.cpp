/*
 * Keeps the state of one payment and derives the tendered amount and change from it. Selecting a
 * method, typing an amount or setting a split ends in calculateChange, which writes amountPaid_
 * and change_; check and paidOrder then read these. A split takes precedence over the chosen
 * method and the typed text throughout. paidOrder does no checking of its own, so check belongs
 * before it.
 */
#include "core/checkout/checkout_payment.h"

#include "core/common/check.h"
#include "core/common/json_fields.h"
#include "core/payments/split_payment_state.h"

#include <algorithm>
#include <cmath>

CheckoutPayment::CheckoutPayment(double total, bool hasCustomer, MoneyScale scale)
    : total_(total),
      hasCustomer_(hasCustomer),
      scale_(scale),
      amountPaid_(total)
{}

std::vector<PaymentMethod> CheckoutPayment::offeredMethods(const std::vector<Json>& rows,
                                                           std::optional<long long> configId)
{
    std::vector<PaymentMethod> out;
    for (const Json& row : rows) {
        // Parsed before the active test, so an unreadable row throws even if it is inactive, while
        // config_ids is looked at for active rows alone.
        PaymentMethod method = PaymentMethod::fromMap(row);
        if (!method.isActive) continue;
        if (configId && !PaymentMethod::offeredOnConfiguration(row, *configId)) continue;
        out.push_back(std::move(method));
    }
    return out;
}

void CheckoutPayment::setMethods(std::vector<PaymentMethod> methods)
{
    methods_ = std::move(methods);
    // An earlier choice survives a new list, even one that no longer offers it: selected_ is a
    // copy, not a position in methods_.
    if (selected_ || methods_.empty()) return;
    const auto cash = std::find_if(methods_.begin(), methods_.end(),
                                   [](const PaymentMethod& m) { return m.name.toLower() == QLatin1String("cash"); });
    selected_ = cash != methods_.end() ? *cash : methods_.front();
}

void CheckoutPayment::selectMethod(std::size_t index)
{
    // A position outside the list leaves choice and change as they were.
    if (index >= methods_.size()) return;
    selected_ = methods_[index];
    calculateChange();
}

void CheckoutPayment::setAmountText(const QString& text)
{
    amountText_ = text;
    calculateChange();
}

bool CheckoutPayment::selectedIsOnAccount() const
{
    return selected_ && selected_->type == QLatin1String(PaymentMethod::kCustomerAccount);
}

bool CheckoutPayment::amountFieldEnabled() const { return split_.empty() && !selectedIsOnAccount(); }

void CheckoutPayment::setSplit(std::vector<PaymentLine> lines)
{
    if (lines.empty()) return;
    split_ = std::move(lines);
    calculateChange();
}

void CheckoutPayment::calculateChange()
{
    // The order of the cases is the precedence: split, then customer's account, then the typed
    // text. The text is kept while it is overruled.
    if (!split_.empty()) {
        amountPaid_ = 0;
        for (const auto& line : split_) amountPaid_ += line.amount;
        change_ = amountPaid_ - total_;
        return;
    }
    if (selectedIsOnAccount()) {
        amountPaid_ = total_;
        change_ = 0;
        return;
    }
    const QString text = amountText_.trimmed();
    if (text.isEmpty()) {
        // An empty field means paid exactly, so the change is 0.
        amountPaid_ = total_;
    } else {
        bool ok = false;
        const double typed = text.toDouble(&ok);
        amountPaid_ = ok && std::isfinite(typed) ? typed : 0;
    }
    change_ = amountPaid_ - total_;
}

bool CheckoutPayment::reaches(double tendered, double due, MoneyScale scale)
{
    // Overpaying makes the difference negative and passes. At two decimals, 9.99 tendered of 10.00
    // is one unit short and fails.
    return scale.unitsIn(due - tendered) <= 0.5;
}

bool CheckoutPayment::tenderNeedsCustomer() const
{
    if (split_.empty()) return selected_ && SplitPaymentState::needsCustomer(*selected_);
    // A split line left on the customer's account needs a customer to owe it.
    return std::any_of(split_.begin(), split_.end(), [this](const PaymentLine& line) {
        // A split line is tied to its method by id to learn the type, so setMethods must have
        // supplied the methods first.
        return std::any_of(methods_.begin(), methods_.end(), [&](const PaymentMethod& m) {
            return m.id == line.paymentMethodId && m.type == QLatin1String(PaymentMethod::kCustomerAccount);
        });
    });
}

CheckoutPayment::Refusal CheckoutPayment::check(bool hasOrder) const
{
    // The first failing check decides the message, so a missing method is reported before a
    // missing customer or a short amount.
    if (split_.empty() && !selected_) return Refusal::methodRequired;
    if (!hasCustomer_ && tenderNeedsCustomer()) return Refusal::customerRequired;
    if (!reaches(amountPaid_, total_, scale_)) return Refusal::insufficientAmount;
    if (!hasOrder) return Refusal::noOrder;
    return Refusal::none;
}

QString CheckoutPayment::messageOf(Refusal refusal)
{
    switch (refusal) {
        case Refusal::none:
            return {};
        case Refusal::methodRequired:
            return QStringLiteral("Payment method is required");
        case Refusal::customerRequired:
            return QStringLiteral("Customer Account payment method requires a customer selection");
        case Refusal::insufficientAmount:
            return QStringLiteral("Insufficient amount");
        case Refusal::noOrder:
            return QStringLiteral("There is no order to complete");
    }
    // The switch has no default, so a new Refusal value without a case ends up here and fails the
    // check.
    VAXEL_CHECK(!"a refusal without its message");
    return {};
}

PosOrder CheckoutPayment::paidOrder(const PosOrder& order, const QDateTime& now) const
{
    // The order records at most the total and the excess as returned: 50 tendered of 20 gives 20
    // paid and 30 returned.
    const double paid = amountPaid_ <= total_ ? amountPaid_ : total_;
    const double returned = amountPaid_ > total_ ? amountPaid_ - total_ : change_;
    PosOrder out = order;
    auto tender = [&now](const QString& method, double amount) {
        PosPaymentLine line;
        line.paymentMethod = method;
        line.amount = amount;
        line.paymentReference = QString();
        line.createdAt = now;
        return line;
    };
    if (!split_.empty()) {
        // Split lines keep their full amounts: 30 and 20 against a total of 45 are stored as 30
        // and 20, while the order shows 45 paid and 5 returned.
        for (const auto& line : split_) out.payments.push_back(tender(line.paymentMethodName, line.amount));
    } else {
        out.payments.push_back(tender(selected_ ? selected_->name : QString(), paid));
    }
    out.state = QStringLiteral("paid");
    out.dateOrder = now;
    out.amountPaid = paid;
    out.amountReturn = returned;
    out.updatedAt = now;
    return out;
}

std::optional<QString> CheckoutPayment::paymentLabel() const
{
    if (!split_.empty()) return QString::fromLatin1(kSplitLabel);
    if (selected_) return selected_->name;
    return std::nullopt;
}
