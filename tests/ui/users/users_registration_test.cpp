/*
 * Registers the user and role pages, follows the menu tree down to their two entries and checks
 * that each entry builds the right page. It then signs in an administrator and a clerk in turn to
 * see what the menu offers them. The screen registry is reached through static calls and outlives
 * a test, so the fixture empties both entries afterwards.
 */
#include "ui/users/users_registration.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "ui/users/roles_management_screen.h"
#include "ui/users/users_screen.h"
#include "users_fixture.h"

#include <memory>

namespace {

class UsersRegistration : public UsersFixture {
protected:
    void TearDown() override
    {
        // An empty builder replaces each registered one. This runs even when an ASSERT ends the
        // test early, so later tests do not meet these pages.
        for (const char* name : {"UsersScreen", "RolesManagementScreen"})
            MenuScreens::registerScreen(QString::fromLatin1(name), {});
        UsersFixture::TearDown();
    }
};

// Looks at direct children only and returns nullptr when none has the id. The pointer leads into
// parent.children, so the tree must outlive it.
const MenuItem* child(const MenuItem& parent, const char* id)
{
    for (const MenuItem& item : parent.children)
        if (item.id == QLatin1String(id)) return &item;
    return nullptr;
}

}  // namespace

TEST_F(UsersRegistration, TheUsersAndSecurityEntriesOpenTheirPages)
{
    registerUsersScreens();
    const std::vector<MenuItem> tree = MenuConfig::mainMenu();
    const auto settingsApp =
        std::find_if(tree.begin(), tree.end(), [](const MenuItem& item) { return item.id == "settings_app"; });
    ASSERT_NE(settingsApp, tree.end());
    const MenuItem* group = child(*settingsApp, "users_security");
    ASSERT_NE(group, nullptr);
    const MenuItem* usersEntry = child(*group, "users_management");
    const MenuItem* rolesEntry = child(*group, "roles_management");
    ASSERT_TRUE(usersEntry && rolesEntry);
    EXPECT_TRUE(MenuConfig::isAvailable(*usersEntry));
    EXPECT_TRUE(MenuConfig::isAvailable(*rolesEntry));

    // The built page has no parent here, so the test owns it and deletes it.
    const std::unique_ptr<QWidget> usersPage(usersEntry->screenBuilder());
    EXPECT_NE(qobject_cast<UsersScreen*>(usersPage.get()), nullptr);
    const std::unique_ptr<QWidget> rolesPage(rolesEntry->screenBuilder());
    EXPECT_NE(qobject_cast<RolesManagementScreen*>(rolesPage.get()), nullptr);

    // The Settings application of an administrator now opens on the users.
    addAdmin();
    signIn(QStringLiteral("admin"));
    const MenuItem* first = MenuConfig::firstOffered(*settingsApp, users);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, "users_management");

    // Without the users right the group is not offered.
    addUser({QStringLiteral("clerk"), QStringLiteral("Clerk"), {}, false, {"system.settings"}});
    signIn(QStringLiteral("clerk"));
    EXPECT_FALSE(MenuConfig::isOffered(*group, users));
}
