#pragma once

#include "core/l10n/localizations_scope.h"
#include "snack_text.h"
#include "support/user_stores.h"
#include "ui/shell/frame_services.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

// The user and role stores with the four system roles, and helpers to store
// users and sign one in; the graph holds the Parts given too.
template <typename... Parts>
class UsersFixtureOf : public ::testing::Test, protected UserStoresOf<Parts...> {
protected:
    using UserStoresOf<Parts...>::graph;
    using UserStoresOf<Parts...>::home;
    using UserStoresOf<Parts...>::store;
    using UserStoresOf<Parts...>::settings;
    using UserStoresOf<Parts...>::signedIn;
    using UserStoresOf<Parts...>::cashier;
    using UserStoresOf<Parts...>::roles;
    using UserStoresOf<Parts...>::users;

    void SetUp() override { roles.initializeDefaultRoles(); }
    void TearDown() override { users.logout(); }

    struct NewUser {
        QString username;
        QString name = {};
        QString email = {};
        bool admin = false;
        QStringList rights = {};
        std::optional<int> roleId = std::nullopt;
        bool active = true;
    };

    // Stores the user (without a signed-in user) and returns his id.
    int addUser(const NewUser& spec)
    {
        User user;
        user.username = spec.username;
        user.name = spec.name.isEmpty() ? spec.username : spec.name;
        user.email = spec.email.isEmpty() ? spec.username + QStringLiteral("@example.com") : spec.email;
        user.password = QStringLiteral("secret");
        user.isAdmin = spec.admin;
        user.isActive = spec.active;
        user.roleId = spec.roleId;
        for (const QString& key : spec.rights) user.accessRights.set(key, true);
        return users.createVerifiedUser(user);
    }
    int addAdmin(const QString& username = QStringLiteral("admin"),
                 const QString& name = QStringLiteral("Administrator"))
    {
        return addUser({username, name, username + QStringLiteral("@example.com"), true});
    }
    void signIn(const QString& username) { ASSERT_TRUE(users.signInVerified(username)); }
    int roleId(const QString& name)
    {
        const auto role = roles.getRoleByName(name);
        return role && role->id ? *role->id : 0;
    }

    std::vector<User> storedUsers()
    {
        std::vector<User> out;
        for (const Json& row : users.getAllUsers()) out.push_back(User::fromJson(row));
        return out;
    }
    std::optional<User> stored(const QString& username) { return users.getUserByUsername(username); }

    // What the frames of the screens use; for a graph with the shell's part.
    FrameServices frameServices() { return {users, graph.notifications, graph.versions}; }

    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
};

using UsersFixture = UsersFixtureOf<>;
