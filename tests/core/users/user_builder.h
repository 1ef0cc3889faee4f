#pragma once

#include "core/users/user.h"

// A user record for tests: the name, rights, admin flag and password given,
// the rest filled in.
inline User userWith(const QString& username, RightsMap rights = {}, bool isAdmin = false,
                     const QString& password = QString())
{
    User u;
    u.username = username;
    u.password = password;
    u.name = username.toUpper();
    u.email = username + QStringLiteral("@example.com");
    u.isAdmin = isAdmin;
    u.accessRights = std::move(rights);
    return u;
}
