#pragma once

#include "core/common/money.h"

#include <QString>
#include <optional>

// The cash a cashier counted at a shift's close, as typed: blanks around a
// number are accepted, an empty text or one that is not a finite number is
// refused. At the till the count closes only when it agrees with the cash
// the drawer should hold within one unit of the currency (0.01 at two
// decimals, 0.001 at three).
struct ClosingCount {
    enum class Refusal { none, required, notANumber };

    // Why the text is no count; none when it is one.
    static Refusal check(const QString& text);
    // The counted amount; none when the text is refused.
    static std::optional<double> amountOf(const QString& text);
    // Whether counted, as typed, is at most one unit of expected's scale
    // away from it: the distance is counted in those units, so that a binary
    // fraction such as 120.01 - 120 counts as the whole unit it stands for.
    static bool matches(double counted, Money expected);
};
