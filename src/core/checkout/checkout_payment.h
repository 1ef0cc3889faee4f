#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/json.h"
#include "core/common/money.h"
#include "core/payments/payment_line.h"
#include "core/payments/payment_method.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The tender of one checkout, as the payment dialog edits it: the methods
// offered, the chosen method, the typed amount or a split over several
// methods, the amount tendered and the change; the checks a completion makes
// before anything is saved, and the paid order it saves.
//
// Amounts are kept unrounded; only what is shown is rounded. The amount due
// is reached within half a unit of the currency (MoneyScale).
//
// Threads: one thread at a time.
class CheckoutPayment {
public:
    static constexpr const char* kSplitLabel = "Split Payment";

    // Why a completion does not go on, in the order the checks are made.
    enum class Refusal {
        none,
        methodRequired,      // neither a method nor a split
        customerRequired,    // a tender that needs a customer, and the order has none
        insufficientAmount,  // tendered below the amount due less the tolerance
        noOrder,             // there is no order to save the payment into
    };

    // The payment of total, nothing selected yet: the tendered amount is
    // the total and the change 0.
    CheckoutPayment(double total, bool hasCustomer, MoneyScale scale = MoneyScale::branch());

    // A tender reaches the amount due when it is short of it by less than
    // this: half a unit of the scale (half a cent at two decimals).
    static double tolerance(MoneyScale scale) { return scale.halfUnit(); }
    // Whether the tendered amount reaches the due: short of it by at most
    // half a unit, the shortfall counted in units (MoneyScale::unitsIn), so
    // that 1.005 tendered of 1.01 is half a cent short, as written.
    static bool reaches(double tendered, double due, MoneyScale scale);
    MoneyScale scale() const { return scale_; }

    // The active methods of the rows (PaymentMethod::fromMap; only is_active
    // 1), in stored order, and with configId set only those whose row's
    // config_ids, when it is a non-empty list, holds configId (each entry
    // taken as a number, truncated). Throws FormatError for a row that
    // cannot be read or a config_ids entry, met before a match, that is not a
    // number.
    static std::vector<PaymentMethod> offeredMethods(const std::vector<Json>& rows, std::optional<long long> configId);

    // The methods offered; when none is selected yet, selects the first named
    // "cash" in any case, else the first. Does not recompute the change.
    void setMethods(std::vector<PaymentMethod> methods);
    const std::vector<PaymentMethod>& methods() const { return methods_; }
    const std::optional<PaymentMethod>& selectedMethod() const { return selected_; }
    // Selects the offered method at that position and recomputes the change.
    void selectMethod(std::size_t index);

    // The amount field's text; recomputes the change.
    void setAmountText(const QString& text);
    const QString& amountText() const { return amountText_; }
    // The field is open to typing only without a split and while the chosen
    // method is not the customer's account.
    bool amountFieldEnabled() const;

    // A non-empty split replaces the current one and recomputes the change;
    // an empty one changes nothing.
    void setSplit(std::vector<PaymentLine> lines);
    const std::vector<PaymentLine>& split() const { return split_; }
    bool isSplit() const { return !split_.empty(); }

    double total() const { return total_; }
    double amountPaid() const { return amountPaid_; }
    double change() const { return change_; }
    // The change counted in units of the scale (MoneyScale::unitsIn): its
    // sign as written, 0 for the binary remainder of 0.7 + 0.2 + 0.1 of 1.
    double changeUnits() const { return scale_.unitsIn(change_); }
    // The tendered amount and the change: the split's sum; the total on the
    // customer's account; else the field's number (the total when empty, 0
    // when not a finite number).
    void calculateChange();

    // The checks of a completion, in order. With hasOrder false a tender
    // that passes every other check is still refused.
    Refusal check(bool hasOrder) const;
    // The English message of a refusal (none for Refusal::none).
    static QString messageOf(Refusal refusal);

    // The order paid: state "paid", the amount paid (at most the total), the
    // amount returned, the order's tenders followed by the new ones (one per
    // split line, else one of the chosen method for the amount paid), and
    // dateOrder and updatedAt now (a sale is dated when it is paid; its
    // draft's opening stays in createdAt). Everything else stays as it is.
    PosOrder paidOrder(const PosOrder& order, const QDateTime& now) const;

    // "Split Payment" with a split, else the chosen method's name; none
    // without either.
    std::optional<QString> paymentLabel() const;

private:
    bool selectedIsOnAccount() const;
    bool tenderNeedsCustomer() const;

    double total_;
    bool hasCustomer_;
    MoneyScale scale_;
    std::vector<PaymentMethod> methods_;
    std::optional<PaymentMethod> selected_;
    QString amountText_;
    std::vector<PaymentLine> split_;
    double amountPaid_;
    double change_ = 0;
};
