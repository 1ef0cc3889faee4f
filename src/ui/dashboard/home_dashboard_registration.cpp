/*
 * Ties the menu's screen name to a builder that keeps its own copy of the services struct.
 */
#include "ui/dashboard/home_dashboard_registration.h"

#include "ui/dashboard/pos_dashboard_screen.h"
#include "ui/shell/menu_screens.h"

void registerHomeDashboard(PosDashboardServices services)
{
    MenuScreens::registerScreen(QStringLiteral("PosDashboardScreen"),
                                [services] { return new PosDashboardScreen(services); });
}
