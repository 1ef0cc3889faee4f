#pragma once

#include "core/common/money.h"
#include "core/payments/payment_line.h"
#include "core/payments/payment_method.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

// The split of one order's payment over several methods, as the split
// payment dialog edits it: one line per method, in the order they were
// added, until the lines add up to the amount due: short of it by less than
// one unit of the currency (a cent at two decimals) or over it by at most one.
// What remains is counted in the currency's units (MoneyScale::unitsIn), so
// that 0.01 + 0.04 of 0.06 leaves the cent it stands for.
//
// Threads: one thread at a time.
class SplitPaymentState {
public:
    // Why a line was not added, in the order the checks are made.
    enum class Refusal {
        none,
        methodRequired,     // no method selected
        customerRequired,   // the method needs a customer and the order has none
        methodAlreadyUsed,  // a line uses the method already
        invalidAmount,      // not a number above zero
        exceedsRemaining,   // above what remains plus the tolerance
    };

    // The first method is selected and the amount field holds the amount due.
    SplitPaymentState(double totalAmount, std::vector<PaymentMethod> paymentMethods, bool hasCustomer,
                      MoneyScale scale = MoneyScale::branch());

    // A line may exceed what remains by this, and lines over the amount due
    // by as much still pay it: one unit of the scale.
    double tolerance() const { return scale_.unit(); }

    double totalAmount() const { return total_; }
    const std::vector<PaymentLine>& lines() const { return lines_; }
    const std::optional<PaymentMethod>& selectedMethod() const { return selected_; }
    const QString& amountText() const { return amountText_; }
    void setAmountText(const QString& text) { amountText_ = text; }
    // Selects the available method of that id; false (nothing changes) when
    // no available method has it.
    bool selectMethod(long long methodId);

    // What the lines add up to and what remains of the amount due, each
    // rounded once to the scale; what remains is negative when the lines
    // exceed the amount due.
    double totalPaid() const;
    double remainingAmount() const;
    // What remains is less than one unit and the lines exceed the amount due
    // by at most one.
    bool isFullyPaid() const;
    // The methods no line uses, in the order they were given.
    std::vector<PaymentMethod> availablePaymentMethods() const;
    // Whether "Add" may be pressed: something remains to be paid, counted in units.
    bool canAddLine() const { return remainingUnits() > 0; }
    // Whether the split may be handed back.
    bool canComplete() const { return isFullyPaid() && !lines_.empty(); }

    // Adds a line of the selected method and the typed amount, or says why
    // not (adding nothing). After a line the selection moves to the first
    // available method when the selected one is used up, and the amount field
    // holds what remains (empty when nothing does).
    Refusal addPaymentLine();
    // Removes the line at that position (nothing for a position past the end).
    void removePaymentLine(std::size_t index);

    // Whether a tender of the method needs an order with a customer: the
    // method says so, or it leaves the amount on the customer's account.
    static bool needsCustomer(const PaymentMethod& method);
    // The amount as the field shows it: rounded once to the scale, with its decimals.
    static QString amountText(double amount, MoneyScale scale);

private:
    bool isUsed(const PaymentMethod& method) const;
    // The lines' amounts added as typed, and what remains of the amount due
    // in units of the scale from that sum: the rules count within a unit.
    double linesSum() const;
    double remainingUnits() const;

    double total_;
    MoneyScale scale_;
    std::vector<PaymentMethod> methods_;
    bool hasCustomer_;
    std::vector<PaymentLine> lines_;
    std::optional<PaymentMethod> selected_;
    QString amountText_;
};
