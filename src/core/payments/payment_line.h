#pragma once

#include "core/common/json.h"

#include <QString>

// One method-and-amount line of a payment split over several methods, as the
// split payment dialog makes it and the payment keeps it.
struct PaymentLine {
    long long paymentMethodId = 0;
    QString paymentMethodName;
    double amount = 0.0;

    // Requires the integer "payment_method_id", the text
    // "payment_method_name" and the number "amount"; throws a FormatError
    // naming the field otherwise.
    static PaymentLine fromMap(const Json& map);
    // The three keys in that order.
    Json toMap() const;

    bool operator==(const PaymentLine&) const = default;
};
