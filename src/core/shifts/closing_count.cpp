#include "core/shifts/closing_count.h"

#include <cmath>

namespace {

// A margin over the unit keeps binary fractions (120.01 - 120 =
// 0.01000000000000512) from refusing an exact unit.
constexpr double kBinaryMargin = 1e-9;

}  // namespace

ClosingCount::Refusal ClosingCount::check(const QString& text)
{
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

bool ClosingCount::matches(double counted, double expected, double unit)
{
    return std::abs(counted - expected) <= unit + kBinaryMargin;
}
