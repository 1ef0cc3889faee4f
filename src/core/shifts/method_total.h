#pragma once

#include "core/common/money.h"

#include <QString>

// The tenders of one payment method in one shift.
struct MethodTotal {
    // The payment method's name as the tenders carry it.
    QString method;
    // Whether the method's cash stays in the drawer.
    bool isCash = false;
    // The sum of its positive tenders (0 or more).
    Money collected;
    // The sum of its negative tenders, refunds paid out (0 or less).
    Money refunded;

    Money net() const { return collected + refunded; }
};
