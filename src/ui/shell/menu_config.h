#pragma once

#include "ui/shell/menu_item.h"

#include <vector>

class UserService;

// The menu tree of the back office: the eight applications of the launcher,
// their entries and screens, with the access right each needs, and the one
// rule by which the launcher and the frame offer an entry.
class MenuConfig {
public:
    // A fresh tree on every call; labels are read when asked for, so they
    // follow the language active then. Screen builders come from
    // MenuScreens. Nothing is filtered here.
    static std::vector<MenuItem> mainMenu();

    // Whether the entry leads to a registered screen: its own or one below it.
    static bool isAvailable(const MenuItem& item);
    // The rule of every reader: "logout" always; any other entry when it
    // leads to a registered screen and carries no key or the signed-in user
    // holds it.
    static bool isOffered(const MenuItem& item, const UserService& users);
    // The children of `item` that are offered, in order.
    static std::vector<const MenuItem*> offeredChildren(const MenuItem& item, const UserService& users);
    // The screen an application opens: firstNavigable over the offered
    // entries only, so that a screen the user has no right to is never
    // reached through a tap on its application.
    static const MenuItem* firstOffered(const MenuItem& item, const UserService& users);
    // Whether some entry of the tree opens `screen` with every entry above
    // it offered: the user may reach that screen through the menu.
    static bool offersScreen(const QString& screen, const UserService& users);
};
