#include "ui/dashboard/cloud_analytics_registration.h"

#include "ui/dashboard/dashboard_screen.h"
#include "ui/shell/menu_screens.h"

void registerCloudAnalyticsScreens(AnalyticsService& analytics, SignedInUser& signedIn)
{
    MenuScreens::registerScreen(QStringLiteral("DashboardScreen"), [&analytics, &signedIn] {
        return new DashboardScreen(DashboardScreen::Services{analytics, signedIn});
    });
}
