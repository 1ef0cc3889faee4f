/*
 * Hands the menu a builder with its own Services copy; each call makes a new screen.
 */
#include "ui/backup/data_recovery_registration.h"

#include "ui/shell/menu_screens.h"

void registerDataRecoveryScreen(DataRecoveryScreen::Services services)
{
    MenuScreens::registerScreen(QStringLiteral("DataRecoveryScreen"),
                                [services] { return new DataRecoveryScreen(services); });
}
