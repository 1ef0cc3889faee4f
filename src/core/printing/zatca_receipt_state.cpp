/*
 * Maps each state to a fixed text.
 */
#include "core/printing/zatca_receipt_state.h"

QString toString(ZatcaReceiptState state)
{
    switch (state) {
        case ZatcaReceiptState::Local:
            return QStringLiteral("ZatcaReceiptState.local");
        case ZatcaReceiptState::Signed:
            return QStringLiteral("ZatcaReceiptState.signed");
        // Leaves the switch for the last return, which also serves values outside the enum.
        case ZatcaReceiptState::None:
            break;
    }
    return QStringLiteral("ZatcaReceiptState.none");
}
