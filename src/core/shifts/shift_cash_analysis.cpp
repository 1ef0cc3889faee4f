/*
 * Sets a shift's stored cash amounts beside the expected cash worked out from its totals, all at
 * one scale so that they can be subtracted.
 */
#include "core/shifts/shift_cash_analysis.h"

ShiftCashAnalysis ShiftCashAnalysis::of(const PosSession& session, const SessionTotals& totals)
{
    const MoneyScale scale = totals.scale();
    ShiftCashAnalysis analysis;
    analysis.openingCash = Money::fromReal(session.cashRegisterBalanceStart, scale);
    analysis.closingCash = totals.expectedCash();
    analysis.difference = Money::zero(scale);
    analysis.counted = session.cashRegisterBalanceEnd.has_value();
    if (session.cashRegisterDifference) {
        analysis.difference = Money::fromReal(*session.cashRegisterDifference, scale);
    } else if (session.cashRegisterBalanceEnd) {
        // A count of 95 against an expected 100 gives -5: a shortage is negative.
        analysis.difference = Money::fromReal(*session.cashRegisterBalanceEnd, scale) - analysis.closingCash;
    }
    return analysis;
}
