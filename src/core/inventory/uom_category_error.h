#pragma once

#include "core/common/pos_error.h"

// A conversion between units of two different categories (a piece into
// kilograms): no quantity or price can be expressed across them.
class UomCategoryError : public PosError {
public:
    using PosError::PosError;
};
