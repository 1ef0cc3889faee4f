/*
 * Decides whether an actor may make a change, throwing a PosError when not. The optional overloads
 * forward to the pointer ones, where an absent user becomes null and is refused like one lacking
 * the right.
 */
#include "core/users/user_authority.h"

#include "core/common/pos_error.h"
#include "core/users/access_rights.h"
#include "core/users/user.h"

void UserAuthority::requireManager(const User* actor, const QString& refusal)
{
    if (!actor || !AccessRights::check(*actor, QStringLiteral("settings.users_management"))) throw PosError(refusal);
}

void UserAuthority::requireManager(const std::optional<User>& actor, const QString& refusal)
{
    requireManager(actor ? &*actor : nullptr, refusal);
}

void UserAuthority::requireAdmin(const User* actor, const QString& refusal)
{
    if (!actor || !actor->isAdmin) throw PosError(refusal);
}

void UserAuthority::requireAdmin(const std::optional<User>& actor, const QString& refusal)
{
    requireAdmin(actor ? &*actor : nullptr, refusal);
}

// Taking a right away is no grant: from {a: true, b: true} to {a: true, b: false, c: true} only c
// is returned.
QStringList UserAuthority::newGrants(const RightsMap& before, const RightsMap& after)
{
    QStringList granted;
    for (const auto& [key, value] : after) {
        if (value && !before.granted(key)) granted << key;
    }
    return granted;
}

void UserAuthority::requireHeld(const User& actor, const RightsMap& before, const RightsMap& after)
{
    // An administrator may grant any right, whatever his map holds.
    if (actor.isAdmin) return;
    // Gathers the missing rights first, so that the refusal names them together instead of
    // stopping at the first.
    QStringList missing;
    for (const auto& key : newGrants(before, after)) {
        if (!AccessRights::check(actor, key)) missing << key;
    }
    if (!missing.isEmpty()) {
        throw PosError(QStringLiteral("You cannot grant rights you do not hold: ") +
                       missing.join(QStringLiteral(", ")));
    }
}
