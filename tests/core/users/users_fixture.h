#pragma once

#include "core/cloud_seams/cashier_session.h"
#include "core/common/preferences_store.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "core/users/users_services.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "user_builder.h"

#include <gtest/gtest.h>

// The users' part of the service graph over a fresh temporary folder: the
// table store, settings, role store and user store, on a till enrolled
// while `enrolled` is set. Passwords are hashed with few iterations to keep the tests quick.
class UsersFixture : public ::testing::Test {
protected:
    static constexpr int kTestIterations = 1000;

    bool enrolled = false;
    TestGraph<UsersServices> graph{quickHashes()};
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    SettingsService& settings = graph.settings;
    SignedInUser& signedIn = graph.signedInUser;
    CashierSession& cashier = graph.cashierSession;
    RoleService& roles = graph.roles;
    UserService& users = graph.users;

    ServiceOptions quickHashes()
    {
        ServiceOptions options = testServiceOptions([this] { return enrolled; });
        options.passwordIterations = kTestIterations;
        return options;
    }

    // A user with this name, password and rights, stored directly.
    static User makeUser(const QString& username, const QString& password, RightsMap rights = {}, bool isAdmin = false)
    {
        return userWith(username, std::move(rights), isAdmin, password);
    }

    // Rows written to the table directly, as an older store or a restored
    // backup leaves them.
    void putRows(const std::vector<Json>& rows) { store.writeTable(UserService::kTable, rows); }
    std::vector<Json> rows() { return store.readTable(UserService::kTable); }
    std::vector<Json> roleRows() { return store.readTable(RoleService::kTable); }

    // The default administrator, signed in.
    void signInAdmin()
    {
        users.initializeDefaultUser();
        ASSERT_TRUE(users.authenticate(QStringLiteral("admin"), QStringLiteral("telpu")));
    }

    // Signs in a stored user through a verified sign-in.
    void signInAs(const QString& username) { ASSERT_TRUE(users.signInVerified(username)); }
};
