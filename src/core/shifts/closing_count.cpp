/*
 * Parses a typed closing count and compares it with the expected cash; check relies on amountOf,
 * so refusal and amount agree.
 */
#include "core/shifts/closing_count.h"

#include <cmath>

ClosingCount::Refusal ClosingCount::check(const QString& text)
{
    // Blank text is caught first, since amountOf alone would make it notANumber.
    if (text.trimmed().isEmpty()) return Refusal::required;
    return amountOf(text) ? Refusal::none : Refusal::notANumber;
}

std::optional<double> ClosingCount::amountOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool ClosingCount::matches(double counted, Money expected)
{
    return std::abs(expected.scale().unitsIn(counted - expected.toReal())) <= 1;
}
