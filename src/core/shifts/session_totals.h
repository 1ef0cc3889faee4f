#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/shifts/method_total.h"

#include <QSet>
#include <QString>
#include <vector>

// The money figures of one shift: the tenders of its paid orders per payment
// method, its opening cash and the sums of its cash movements. Every figure
// of the drawer (the expected cash of a close, the drawer screen's lines, the
// till's close dialog) is read from here: expectedCash is the one rule.
//
// Every figure is an amount of one scale, the opening cash's: each stored
// amount is read once into it (rounded to its unit, which leaves an amount
// stored with the currency's decimals as it is), and the sums are exact.
struct SessionTotals {
    // One entry per method that has tenders, by name in code-unit order.
    std::vector<MethodTotal> methods;
    Money openingCash;
    // Movements of type "in" that are not collections.
    Money cashIn;
    // Movements of type "out" that are not collections (cash outs and expenses).
    Money cashOut;
    // Movements of kind "collection".
    Money collections;
    // The part of collections whose movements have no cloud operation.
    Money collectionsWithoutCloudOp;

    // The tender part from order summaries (maps of "state" and "payments",
    // each payment a map of "payment_method" and "amount"): only orders in
    // state "paid" or "done" count; a method is cash when cashMethodNames
    // holds its name lower-cased. The movement sums are 0. The amounts are
    // read at scale. Throws PosError for an amount beyond what Money holds.
    static SessionTotals fromOrders(const QSet<QString>& cashMethodNames, const std::vector<Json>& orders,
                                    double openingCash, MoneyScale scale = MoneyScale::branch());
    // The same methods and opening cash with the four movement sums worked
    // out from the movements' maps (CashMovement::toJson), at scale().
    SessionTotals withMovements(const std::vector<Json>& movements) const;

    // The scale of every figure: the opening cash's.
    MoneyScale scale() const { return openingCash.scale(); }
    // Collected plus refunded over the cash methods.
    Money cashCollected() const;
    // Refunded over the cash methods (0 or negative).
    Money cashRefunds() const;
    // Collected plus refunded over every method.
    Money netCollected() const;
    // openingCash + cashCollected + collections + cashIn - cashOut.
    Money expectedCash() const;
};
