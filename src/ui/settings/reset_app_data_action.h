#pragma once

#include "core/backup/app_data_reset.h"

#include <QString>
#include <optional>

class UserService;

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
