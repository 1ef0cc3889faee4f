#pragma once

#include "core/common/pos_error.h"

#include <QString>

// A cash out or an expense asked for more cash than the drawer of the shift
// should hold: its expected cash, which the close counts against. Callers
// tell it apart from other failures by its type and show what is available.
class DrawerShortfallException : public PosError {
public:
    explicit DrawerShortfallException(double available)
        : PosError(QStringLiteral("Not enough cash in the drawer: %1 available").arg(available, 0, 'f', 2)),
          available_(available)
    {}

    // The cash the drawer should hold, before the refused movement.
    double available() const { return available_; }

private:
    double available_;
};
