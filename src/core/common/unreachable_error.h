#pragma once

#include "core/common/pos_error.h"

// A remote service that could not be reached: no connection, or no whole
// answer within the time-out. The HTTP client throws it for those failures
// only; any answer, whatever its status, is not one.
class UnreachableError : public PosError {
public:
    using PosError::PosError;
};
