#pragma once

#include "core/backup/app_data_reset.h"

#include <QString>
#include <optional>

class RoleService;
class UserService;
struct StartupPlugins;

// The reset of the app data as the settings screen runs it: only for the
// signed-in user when he is an administrator and gives his password again;
// then the data is backed up and reset (AppDataReset).
//
// Threads: run() blocks (the password check, the backups, the file system):
// call it off the UI thread.
class ResetAppDataAction {
public:
    enum class Refusal { none, notAdministrator, wrongPassword };
    struct Outcome {
        Refusal refusal = Refusal::none;
        // Set when the reset ran.
        std::optional<AppDataReset::Result> reset;
    };

    ResetAppDataAction(UserService& users, AppDataReset& reset);

    // What the reset gives the emptied store before it returns, as a first
    // start would: the start-up defaults (the shift service's state, the
    // chart of accounts, the units of measure), then the default
    // administrator and the system roles the login screen sets up.
    static AppDataReset::Defaults freshStoreDefaults(StartupPlugins& plugins, UserService& users, RoleService& roles);

    // Whether the signed-in user may ask for the reset at all.
    bool allowed() const;
    // Refuses, changing nothing, unless the signed-in user is an active
    // administrator whose password this is; otherwise resets. A failed reset
    // throws PosError (see AppDataReset::reset).
    Outcome run(const QString& password);

private:
    UserService& users_;
    AppDataReset& reset_;
};
