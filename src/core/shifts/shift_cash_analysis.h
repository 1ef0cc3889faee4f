#pragma once

#include "core/shifts/pos_session.h"
#include "core/shifts/session_totals.h"

// The cash analysis of one shift, as the shift details and its sales report
// show it: the opening cash, the cash the drawer should hold (the one
// expected-cash rule, SessionTotals::expectedCash, as the close uses) and
// the difference of the count from it. For a closed shift the difference is
// the one its close stored, so that a printed difference never contradicts
// the close; a count stored without one is held against the expected cash;
// without a count it is 0. The stored amounts are read at the totals' scale.
struct ShiftCashAnalysis {
    Money openingCash;
    Money closingCash;
    Money difference;
    // Whether the shift's cash was counted (the difference and closing rows show).
    bool counted = false;

    static ShiftCashAnalysis of(const PosSession& session, const SessionTotals& totals);
};
