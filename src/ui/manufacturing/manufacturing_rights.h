#pragma once

#include <QString>

class SignedInUser;

// The right the manufacturing order screens need ("inventory.manufacturing",
// or its older name "manufacturing_orders"), and what they show without it.
class ManufacturingRights {
public:
    ManufacturingRights() = delete;

    static constexpr const char* kRight = "inventory.manufacturing";

    static bool mayUse(const SignedInUser& user);
    static QString deniedText();
};
