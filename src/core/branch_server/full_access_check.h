#pragma once

#include <QString>
#include <functional>

class SignedInUser;

// The branch server's settings belong to those with the right
// "settings.full_access": the pairing, revocation and enrolment check it
// again as they run, whoever opened the screen.
class FullAccessCheck {
public:
    static constexpr const char* kRight = "settings.full_access";
    static constexpr const char* kRefusal = "You do not have permission to change the system configuration";

    FullAccessCheck() = delete;

    // Throws PosError (kRefusal) and logs who was refused what, unless the
    // signed-in user holds the right.
    static void require(const SignedInUser& signedIn, const QString& action);
    // The same check as a permission to hand on (the signed-in user is asked
    // when it runs).
    static std::function<void()> requirement(const SignedInUser& signedIn, const QString& action);
};
