#pragma once

#include "core/printing/zatca_receipt_state.h"

#include <QString>

// Decides whether a sale receipt carries the tax authority's QR code.
// Stateless; any thread.
class ZatcaReceiptRules {
public:
    ZatcaReceiptRules() = delete;

    // local when the switch is on and the VAT number is not blank; none
    // otherwise. Never signed.
    static ZatcaReceiptState evaluate(const QString& vatNumber, bool enableZatca);
};
