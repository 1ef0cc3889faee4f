/*
 * Checks the guards that decide who may manage users and which rights one user may hand to
 * another. Each guard throws a PosError when it refuses and returns quietly otherwise, so the
 * tests look for a throw, and in places for the exact message. The actors are built in memory with
 * chosen rights and an admin flag; no store or sign-in is involved.
 */
#include "core/users/user_authority.h"
#include "core/common/pos_error.h"
#include "user_builder.h"

#include <gtest/gtest.h>

namespace {

User actor(RightsMap rights, bool isAdmin = false) { return userWith("actor", std::move(rights), isAdmin); }

}  // namespace

TEST(UserAuthority, ManagersAndAdministrators)
{
    const QString refusal = QStringLiteral("refused");
    const User admin = actor({}, true);
    const User manager = actor({{"settings.users_management", true}});
    // The key without its "settings." prefix counts as the same right.
    const User legacyManager = actor({{"users_management", true}});
    const User cashier = actor({{"pos.access", true}, {"settings.users_management", false}});

    // A null actor is refused with the same exception type.
    EXPECT_THROW(UserAuthority::requireManager(nullptr, refusal), PosError);
    EXPECT_NO_THROW(UserAuthority::requireManager(&admin, refusal));
    EXPECT_NO_THROW(UserAuthority::requireManager(&manager, refusal));
    EXPECT_NO_THROW(UserAuthority::requireManager(&legacyManager, refusal));
    try {
        UserAuthority::requireManager(&cashier, refusal);
        // Reached only if the guard let the cashier through; his entry for the right is false,
        // which counts as not holding it.
        FAIL() << "a cashier manages no users";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), refusal);
    }

    EXPECT_THROW(UserAuthority::requireAdmin(nullptr, refusal), PosError);
    EXPECT_THROW(UserAuthority::requireAdmin(&manager, refusal), PosError);
    EXPECT_NO_THROW(UserAuthority::requireAdmin(&admin, refusal));
}

TEST(UserAuthority, NobodyGrantsWhatHeDoesNotHold)
{
    // pos.reports is listed but false, so he does not hold it.
    const User manager = actor({{"settings.users_management", true}, {"pos_access", true}, {"pos.reports", false}});
    struct Case {
        const char* what;
        RightsMap before;
        RightsMap after;
        bool allowed;
    };
    // Only keys that are true in after and were not already granted in before need to be held.
    // With pos.reports true on both sides nothing new is granted, so the change passes although
    // the manager lacks the right.
    const std::vector<Case> cases{
        {"granting a held key", {}, {{"pos_access", true}}, true},
        {"granting the alias partner of a held key", {}, {{"pos.access", true}}, true},
        {"granting a key not held", {}, {{"pos.reports", true}}, false},
        {"keeping a grant he does not hold", {{"pos.reports", true}}, {{"pos.reports", true}}, true},
        {"taking a right away", {{"pos.reports", true}}, {{"pos.reports", false}}, true},
        {"a false entry grants nothing", {}, {{"pos.reports", false}}, true},
    };
    for (const auto& c : cases) {
        if (c.allowed) {
            EXPECT_NO_THROW(UserAuthority::requireHeld(manager, c.before, c.after)) << c.what;
        } else {
            EXPECT_THROW(UserAuthority::requireHeld(manager, c.before, c.after), PosError) << c.what;
        }
    }
    // The admin flag alone is enough: this actor's own rights map is empty.
    EXPECT_NO_THROW(UserAuthority::requireHeld(actor({}, true), {}, User::getAdminAccessRights()));
    try {
        UserAuthority::requireHeld(manager, {},
                                   {{"pos.reports", true}, {"analytics.view", true}, {"pos_access", true}});
        FAIL();
    } catch (const PosError& e) {
        // The message names the missing keys in the order given and leaves out pos_access, which
        // the manager holds.
        EXPECT_EQ(e.message(), "You cannot grant rights you do not hold: pos.reports, analytics.view");
    }
}
