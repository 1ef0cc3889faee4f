#include "ui/settings/settings_registration.h"

#include "ui/settings/settings_screen.h"
#include "ui/shell/menu_screens.h"

void registerSettingsScreens()
{
    MenuScreens::registerScreen(QStringLiteral("SettingsScreen"), [] { return new SettingsScreen; });
}
