#pragma once

#include "core/common/json.h"
#include "core/shifts/method_total.h"

#include <QSet>
#include <QString>
#include <vector>

// The money figures of one shift: the tenders of its paid orders per payment
// method, its opening cash and the sums of its cash movements. Every figure
// of the drawer (the expected cash of a close, the drawer screen's lines, the
// till's close dialog) is read from here: expectedCash is the one rule.
// Plain sums, no rounding.
struct SessionTotals {
    // One entry per method that has tenders, by name in code-unit order.
    std::vector<MethodTotal> methods;
    double openingCash = 0;
    // Movements of type "in" that are not collections.
    double cashIn = 0;
    // Movements of type "out" that are not collections (cash outs and expenses).
    double cashOut = 0;
    // Movements of kind "collection".
    double collections = 0;
    // The part of collections whose movements have no cloud operation.
    double collectionsWithoutCloudOp = 0;

    // The tender part from order summaries (maps of "state" and "payments",
    // each payment a map of "payment_method" and "amount"): only orders in
    // state "paid" or "done" count; a method is cash when cashMethodNames
    // holds its name lower-cased. The movement sums are 0.
    static SessionTotals fromOrders(const QSet<QString>& cashMethodNames, const std::vector<Json>& orders,
                                    double openingCash);
    // The same methods and opening cash with the four movement sums worked
    // out from the movements' maps (CashMovement::toJson).
    SessionTotals withMovements(const std::vector<Json>& movements) const;

    // Collected plus refunded over the cash methods.
    double cashCollected() const;
    // Refunded over the cash methods (0 or negative).
    double cashRefunds() const;
    // Collected plus refunded over every method.
    double netCollected() const;
    // openingCash + cashCollected + collections + cashIn - cashOut.
    double expectedCash() const;
};
