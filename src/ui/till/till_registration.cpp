#include "ui/till/till_registration.h"

#include "ui/shell/menu_screens.h"
#include "ui/till/till_cash_setup.h"
#include "ui/till/vaxel_pos_screen.h"

void registerTillScreens()
{
    MenuScreens::registerScreen(QStringLiteral("VaxelPOSScreen"), [] { return new VaxelPOSScreen; });
    TillCashSetup::registerSetup();
}
