#include "core/shifts/shift_cash_analysis.h"

ShiftCashAnalysis ShiftCashAnalysis::of(const PosSession& session, const SessionTotals& totals)
{
    ShiftCashAnalysis analysis;
    analysis.openingCash = session.cashRegisterBalanceStart;
    analysis.closingCash = totals.expectedCash();
    analysis.counted = session.cashRegisterBalanceEnd.has_value();
    if (session.cashRegisterDifference) {
        analysis.difference = *session.cashRegisterDifference;
    } else if (session.cashRegisterBalanceEnd) {
        analysis.difference = *session.cashRegisterBalanceEnd - analysis.closingCash;
    }
    return analysis;
}
