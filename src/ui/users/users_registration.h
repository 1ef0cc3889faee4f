#pragma once

// Registers the users and roles pages with the menu tree (UsersScreen,
// RolesManagementScreen), over the shared stores. The application calls it
// once at start.
void registerUsersScreens();
