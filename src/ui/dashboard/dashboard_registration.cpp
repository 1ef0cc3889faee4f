/*
 * Registers a factory that builds a new BiAnalyticsScreen at each call, on references to the given
 * services.
 */
#include "ui/dashboard/dashboard_registration.h"

#include "ui/dashboard/bi_analytics_screen.h"
#include "ui/shell/menu_screens.h"

void registerDashboardScreens(BiFigures& figures, CurrencyFormat& currency)
{
    MenuScreens::registerScreen(QStringLiteral("BiAnalyticsScreen"),
                                [&figures, &currency] { return new BiAnalyticsScreen(figures, currency); });
}
