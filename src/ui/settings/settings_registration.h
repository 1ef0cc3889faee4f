#pragma once

class LocalPrinterService;
class NetworkPrinterService;
class PrintQueue;
class SettingsService;

// The services the settings' printer pages work with.
struct PrinterScreenServices {
    NetworkPrinterService& networkPrinters;
    LocalPrinterService& localPrinters;
    SettingsService& settings;
    PrintQueue& printQueue;
};

// Makes the settings screens reachable from the menu tree ("SettingsScreen",
// "LocalPrinterSettingsScreen", "NetworkPrintersScreen"). Called once by the
// application before the first window is shown; the services outlive every
// window.
void registerSettingsScreens(PrinterScreenServices printers);
