#pragma once

#include "core/cloud/cashier_session.h"
#include "core/common/preferences_store.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "support/temp_data_folder.h"

// The user and role stores over a temporary folder, with the settings and
// the signed-in user they use, on a till that is not enrolled; passwords
// hash quickly. Header only: for the tests of areas that use the users.
struct UserStores {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    SettingsService settings{PreferencesStore::instance()};
    SignedInUser signedIn;
    CashierSession cashier;
    RoleService roles{store, signedIn};
    UserService users{store, roles, settings, signedIn, cashier, [] { return false; }, PasswordHasher(1000)};
};
