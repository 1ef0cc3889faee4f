#pragma once

#include <QDateTime>
#include <QString>

// The figures of the shift open on this till, as the cloud sign-in screen
// and the cloud launcher show them.
struct PosOpenShiftSummary {
    QDateTime openedAt;
    QString openedBy;
    long long paidOrders = 0;
    double taken = 0;
    long long draftOrders = 0;
    QString currencySymbol;
};
