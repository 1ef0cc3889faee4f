#include "ui/settings/settings_registration.h"

#include "ui/settings/local_printer_settings_screen.h"
#include "ui/settings/network_printers_screen.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/menu_screens.h"

void registerSettingsScreens(PrinterScreenServices printers)
{
    MenuScreens::registerScreen(QStringLiteral("SettingsScreen"), [] { return new SettingsScreen; });
    MenuScreens::registerScreen(QStringLiteral("LocalPrinterSettingsScreen"), [printers] {
        return new LocalPrinterSettingsScreen(printers.localPrinters, printers.networkPrinters, printers.settings,
                                              printers.printQueue);
    });
    MenuScreens::registerScreen(QStringLiteral("NetworkPrintersScreen"), [printers] {
        return new NetworkPrintersScreen(printers.networkPrinters, printers.printQueue);
    });
}
