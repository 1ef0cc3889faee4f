#pragma once

#include "core/common/pos_error.h"

// Cash was to be moved while no shift is open. Callers tell it apart from
// other failures by its type.
class NoOpenShiftException : public PosError {
public:
    static constexpr const char* kMessage = "No open shift: open a session before moving cash.";

    NoOpenShiftException() : PosError(QString::fromLatin1(kMessage)) {}
};
