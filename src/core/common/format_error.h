#pragma once

#include "core/common/pos_error.h"

// A stored record that cannot be read: a required field is missing or holds
// a value of the wrong kind. what() names the field.
class FormatError : public PosError {
public:
    using PosError::PosError;
};
