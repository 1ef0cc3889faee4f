#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The filters of the BI report: an order is shown when its state is "paid" or
// "done" and it passes each filter that is set.
struct BiFilter {
    // date_order not before start and not after end plus one day (a range
    // picked by days runs from midnight of its first day; the added day
    // takes in the whole of its last).
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    // The cashier of the order's shift (user_name, "Unknown" for a shift
    // without one); an order whose shift is not stored matches no cashier.
    std::optional<QString> user;
    // At least one tender line of that payment_method; the order then counts
    // with all its tender lines.
    std::optional<QString> method;
};

// The shown orders of one local calendar day.
struct BiDay {
    QDate day;
    int orders = 0;      // every shown order
    int sales = 0;       // those whose amount_total is 0 or more
    double revenue = 0;  // the sum of amount_total
    double tax = 0;      // the sum of amount_tax
};

// The tendered amounts of one payment method over the shown orders.
struct BiMethodTotal {
    QString method;
    double total = 0;
};

// What the report shows for one set of filters: its days in ascending order
// and its tenders, the largest total first (equal totals in the order their
// methods were first met).
struct BiView {
    std::vector<BiDay> days;
    std::vector<BiMethodTotal> tenders;
};

// What the filter lists offer.
struct BiChoices {
    QStringList users;    // the distinct cashiers of the shifts, in ascending order
    QStringList methods;  // the name of every payment method, in table order
};
