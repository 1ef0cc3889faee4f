/*
 * Trims the VAT number first, so spaces alone give None.
 */
#include "core/printing/zatca_receipt_rules.h"

ZatcaReceiptState ZatcaReceiptRules::evaluate(const QString& vatNumber, bool enableZatca)
{
    return enableZatca && !vatNumber.trimmed().isEmpty() ? ZatcaReceiptState::Local : ZatcaReceiptState::None;
}
