#pragma once

#include "core/cloud_seams/cloud_services.h"
#include "core/data/data_services.h"
#include "core/settings/settings_services.h"
#include "core/users/password_hasher.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"

// The users' part of the service graph (see CommonServices): the signed-in
// user and the user and role stores that check against him.
struct UsersServices : virtual DataServices, virtual SettingsServices, virtual CloudServices {
    SignedInUser signedInUser;
    RoleService roles{store, signedInUser};
    UserService users{store,
                      roles,
                      settings,
                      signedInUser,
                      cashierSession,
                      enrolment,
                      PasswordHasher(options.passwordIterations.value_or(PasswordHasher::kDefaultIterations))};

    SharedInstalls usersInstalls{signedInUser, roles, users};
};
