#pragma once

#include "core/cloud_seams/cashier_session.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "core/users/users_services.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

// The user and role stores of a test's service graph (the users' part and
// the Parts given) over a temporary folder, with the settings and the
// signed-in user they use, on a till that is not enrolled; passwords hash
// quickly. Header only: for the tests of areas that use the users.
template <typename... Parts>
struct UserStoresOf {
    TestGraph<UsersServices, Parts...> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    SettingsService& settings = graph.settings;
    SignedInUser& signedIn = graph.signedInUser;
    CashierSession& cashier = graph.cashierSession;
    RoleService& roles = graph.roles;
    UserService& users = graph.users;
};

using UserStores = UserStoresOf<>;
