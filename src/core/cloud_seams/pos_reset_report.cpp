/*
 * Counts a report's operations by disposition, or by whether unresolved ones move money, scanning
 * the list anew at each call.
 */
#include "core/cloud_seams/pos_reset_report.h"

#include <algorithm>

int PosResetReport::countOf(PosResetDisposition disposition) const
{
    return static_cast<int>(std::count_if(operations.begin(), operations.end(),
                                          [&](const PosResetOperation& op) { return op.disposition == disposition; }));
}

int PosResetReport::unresolvedFinancial() const
{
    // A preserved sale, a quarantined payment and a completed payment, all affecting money, give
    // 2.
    return static_cast<int>(std::count_if(operations.begin(), operations.end(), [](const PosResetOperation& op) {
        return op.affectsMoney &&
               (op.disposition == PosResetDisposition::preserved || op.disposition == PosResetDisposition::quarantined);
    }));
}
