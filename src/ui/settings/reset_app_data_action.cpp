/*
 * Lets the app data be reset only after two checks: the signed-in user is an administrator, and
 * the password given verifies as his. Then AppDataReset does the work and its result travels back
 * in the Outcome. A separate function builds the defaults that refill an emptied store.
 */
#include "ui/settings/reset_app_data_action.h"

#include "core/common/log.h"
#include "core/shell/app_startup.h"
#include "core/shell/startup_plugins.h"
#include "core/users/role_service.h"
#include "core/users/user_service.h"

ResetAppDataAction::ResetAppDataAction(UserService& users, AppDataReset& reset) : users_(users), reset_(reset) {}

AppDataReset::Defaults ResetAppDataAction::freshStoreDefaults(StartupPlugins& plugins, UserService& users,
                                                              RoleService& roles)
{
    // Holds references, so the three services must outlive the returned function.
    return [&plugins, &users, &roles] {
        AppStartup::runDefaults(plugins);
        users.initializeDefaultUser();
        roles.initializeDefaultRoles();
    };
}

bool ResetAppDataAction::allowed() const
{
    const auto user = users_.currentUser();
    return user && user->isAdmin;
}

ResetAppDataAction::Outcome ResetAppDataAction::run(const QString& password)
{
    // Read afresh for each run: an earlier answer of allowed() is not relied on.
    const auto signedIn = users_.currentUser();
    if (!signedIn || !signedIn->isAdmin) {
        Log::stop(QStringLiteral("Reset of the app data refused: no administrator is signed in"));
        return {Refusal::notAdministrator, std::nullopt};
    }
    const auto verified = users_.verifyCredentials(signedIn->username, password);
    // The id must match too, so credentials that resolve to another account are refused.
    if (!verified || verified->id != signedIn->id || !verified->isAdmin) {
        Log::stop(QStringLiteral("Reset of the app data refused: the password of ") + signedIn->username +
                  QStringLiteral(" did not match"));
        return {Refusal::wrongPassword, std::nullopt};
    }
    Log::info(QStringLiteral("Reset of the app data asked for by ") + signedIn->username);
    return {Refusal::none, reset_.reset()};
}
