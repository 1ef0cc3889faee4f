/*
 * Registers a builder function under a name for each of the three settings screens; a screen is
 * created only when its builder is called. The main settings screen takes its services from their
 * singletons, the two printer pages from the struct passed in.
 */
#include "ui/settings/settings_registration.h"

#include "core/backup/backup_service.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/startup_plugins.h"
#include "core/shell/version_check_service.h"
#include "core/users/role_service.h"
#include "core/users/user_service.h"
#include "ui/settings/local_printer_settings_screen.h"
#include "ui/settings/network_printers_screen.h"
#include "ui/settings/reset_app_data_action.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/menu_screens.h"

#include <QDesktopServices>

void registerSettingsScreens(PrinterScreenServices printers)
{
    // Captures nothing: the instances are looked up each time a screen is built, not at
    // registration.
    MenuScreens::registerScreen(QStringLiteral("SettingsScreen"), [] {
        return new SettingsScreen(SettingsScreen::Services{
            SettingsService::instance(), UserService::instance(), BackupService::instance(),
            SimpleDatabaseService::instance(), NotificationService::instance(), VersionCheckService::instance(),
            [] { return MachineCredentials::isEnrolled(); },
            [](const QUrl& url) { return QDesktopServices::openUrl(url); }, FilePickers::system(),
            ResetAppDataAction::freshStoreDefaults(StartupPlugins::instance(), UserService::instance(),
                                                   RoleService::instance())});
    });
    // The struct is captured by value because the parameter ends with this function. Its members
    // are references, so the copy still refers to the caller's services, which must outlive the
    // registered builder.
    MenuScreens::registerScreen(QStringLiteral("LocalPrinterSettingsScreen"), [printers] {
        return new LocalPrinterSettingsScreen(printers.localPrinters, printers.networkPrinters, printers.settings,
                                              printers.printQueue);
    });
    MenuScreens::registerScreen(QStringLiteral("NetworkPrintersScreen"), [printers] {
        return new NetworkPrintersScreen(printers.networkPrinters, printers.printQueue);
    });
}
