#pragma once

#include <QString>

// What saving an order in a new state sets off, by its stored (old) state
// and its new one. Completed orders are "paid" and "done"; open ones
// "draft" and "for_delivery".
//
//   old                        new           completion  cloud operation
//   "draft", "for_delivery",   "paid"        yes         paid (or refunded)
//     "cancelled"              "done"        yes         paid (or refunded)
//   "done"                     "paid"        no          paid (or refunded)
//   "draft", "for_delivery"    "cancelled"   no          voided
//   "paid", "done"             "cancelled"   refused: a completed order is refunded, never cancelled
//   "paid", "done"             any open      refused: a completed order never goes back to an open state
//   any other pair                           no          none
//
// The completion writes only what the order does not have yet, so running
// it on an order that was completed before (a cancelled order that an
// earlier version had completed) adds nothing twice.
struct OrderTransition {
    enum class Cloud { none, paid, voided };

    bool refused = false;    // the save is refused, nothing is written
    bool completes = false;  // the completion runs before the save
    Cloud cloud = Cloud::none;

    static OrderTransition of(const QString& oldState, const QString& newState);
    static bool isCompleted(const QString& state);
};
