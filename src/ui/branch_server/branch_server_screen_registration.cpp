/*
 * Hands the menu a factory that keeps its own copy of the services and builds a new screen per
 * call.
 */
#include "ui/branch_server/branch_server_screen_registration.h"

#include "ui/shell/menu_screens.h"

void registerBranchServerScreen(BranchServerScreen::Services services)
{
    MenuScreens::registerScreen(QStringLiteral("BranchServerScreen"),
                                [services] { return new BranchServerScreen(services); });
}
