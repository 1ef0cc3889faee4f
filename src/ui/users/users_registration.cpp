/*
 * Ties two screen names to factories; each call builds a new screen on the shared service
 * instances and returns it as a raw pointer, leaving its ownership to the caller.
 */
#include "ui/users/users_registration.h"

#include "core/users/role_service.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/users/roles_management_screen.h"
#include "ui/users/users_screen.h"

void registerUsersScreens()
{
    MenuScreens::registerScreen(QStringLiteral("UsersScreen"),
                                [] { return new UsersScreen(UserService::instance(), RoleService::instance()); });
    MenuScreens::registerScreen(QStringLiteral("RolesManagementScreen"),
                                [] { return new RolesManagementScreen(RoleService::instance()); });
}
