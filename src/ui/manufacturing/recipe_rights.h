#pragma once

#include <QString>

class SignedInUser;

// The right the recipe screens need ("inventory.recipes", or its older
// name "recipes"), and what they show without it.
class RecipeRights {
public:
    RecipeRights() = delete;

    static constexpr const char* kRight = "inventory.recipes";

    static bool mayUse(const SignedInUser& user);
    static QString deniedText();
};
