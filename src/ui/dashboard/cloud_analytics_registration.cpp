/*
 * Registers a factory that builds a new DashboardScreen at each call; it keeps references to both
 * services but its own copy of the sign-in function.
 */
#include "ui/dashboard/cloud_analytics_registration.h"

#include "ui/dashboard/dashboard_screen.h"
#include "ui/shell/menu_screens.h"

void registerCloudAnalyticsScreens(AnalyticsService& analytics, SignedInUser& signedIn,
                                   std::function<bool(const QString& email, const QString& password)> signInAccount)
{
    MenuScreens::registerScreen(QStringLiteral("DashboardScreen"), [&analytics, &signedIn, signInAccount] {
        return new DashboardScreen(DashboardScreen::Services{analytics, signedIn, signInAccount});
    });
}
