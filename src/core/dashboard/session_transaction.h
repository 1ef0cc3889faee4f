#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>

// One sale of a cashier session.
struct SessionTransaction {
    QString orderId;
    double amount = 0;
    QString paymentMethod;
    QDateTime createdAt;

    static SessionTransaction fromJson(const Json& json);
};
