#pragma once

#include "core/users/rights_map.h"

#include <QString>
#include <QStringList>
#include <optional>

struct User;

// Who may change users and roles. The actor is the signed-in user, whose map
// holds his effective rights; none means nobody is signed in. Each check
// throws a PosError carrying the refusal when it fails.
class UserAuthority {
public:
    // A signed-in administrator or holder of the users management right.
    static void requireManager(const User* actor, const QString& refusal);
    static void requireManager(const std::optional<User>& actor, const QString& refusal);
    // A signed-in administrator.
    static void requireAdmin(const User* actor, const QString& refusal);
    static void requireAdmin(const std::optional<User>& actor, const QString& refusal);

    // The keys granted in "after" that "before" did not grant.
    static QStringList newGrants(const RightsMap& before, const RightsMap& after);
    // Refuses when the change grants a key the actor does not hold himself.
    static void requireHeld(const User& actor, const RightsMap& before, const RightsMap& after);
};
