#pragma once

#include "core/common/json.h"
#include "core/common/time.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One tender of a point-of-sale order: the name of the payment method as the
// cashier chose it and the amount tendered with it (negative on a refund).
struct PosPaymentLine {
    std::optional<long long> id;
    std::optional<long long> orderId;
    QString paymentMethod;
    double amount = 0;
    std::optional<QString> paymentReference;
    QDateTime createdAt = Clock::now();

    // Throws FormatError without "payment_method" or for a value of the wrong kind.
    static PosPaymentLine fromJson(const Json& json);
    // "id", "order_id", "payment_method", "amount", "payment_reference", "created_at".
    Json toJson() const;
};
