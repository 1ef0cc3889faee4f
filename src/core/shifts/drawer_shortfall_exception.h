#pragma once

#include "core/common/money.h"
#include "core/common/pos_error.h"

#include <QString>

// A cash out or an expense asked for more cash than the drawer of the shift
// should hold: its expected cash, which the close counts against. Callers
// tell it apart from other failures by its type and show what is available.
// The message writes the amount rounded once to the scale's unit.
class DrawerShortfallException : public PosError {
public:
    explicit DrawerShortfallException(double available, MoneyScale scale = MoneyScale::branch())
        : PosError(QStringLiteral("Not enough cash in the drawer: %1 available")
                       .arg(Money::fromReal(available, scale).toText())),
          available_(available)
    {}

    // The cash the drawer should hold, before the refused movement.
    double available() const { return available_; }

private:
    double available_;
};
