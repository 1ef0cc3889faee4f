#include "ui/settings/settings_registration.h"

#include "core/backup/backup_service.h"
#include "core/cloud/machine_credentials.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/startup_plugins.h"
#include "core/shell/version_check_service.h"
#include "core/users/role_service.h"
#include "core/users/user_service.h"
#include "ui/settings/reset_app_data_action.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/menu_screens.h"

#include <QDesktopServices>

void registerSettingsScreens()
{
    MenuScreens::registerScreen(QStringLiteral("SettingsScreen"), [] {
        return new SettingsScreen(SettingsScreen::Services{
            SettingsService::instance(), UserService::instance(), BackupService::instance(),
            SimpleDatabaseService::instance(), NotificationService::instance(), VersionCheckService::instance(),
            [] { return MachineCredentials::isEnrolled(); },
            [](const QUrl& url) { return QDesktopServices::openUrl(url); }, FilePickers::system(),
            ResetAppDataAction::freshStoreDefaults(StartupPlugins::instance(), UserService::instance(),
                                                   RoleService::instance())});
    });
}
