#pragma once

#include "core/backup/backup_info.h"

#include <functional>
#include <optional>

class BackupService;
class SimpleDatabaseService;

// Empties the till: the data folder (the core database with every table, the
// mirrors, the snapshots and the lock file) is deleted and made again, and
// the store goes on running on it as on a first start, with the defaults a
// first start sets up. The preferences, the secure store, the backups, the
// images, the legacy database and the notifications stay.
//
// The store is closed the way a restore closes it: the restore barrier holds
// every table operation of other threads, the store forgets its connections,
// the folder is deleted and created again, and the store opens afresh on it,
// claiming the folder's lock again and keeping this till's branch and
// terminal ids. Nothing is ever written into the deleted files.
//
// Whoever calls it has checked that an administrator asked for it.
//
// Threads: any thread but one inside a table operation; it blocks (a backup,
// the file system), so run it off the UI thread.
class AppDataReset {
public:
    struct Result {
        // The backup of the data as it was before the reset.
        BackupInfo before;
        // The backup of the emptied store, none when it could not be made
        // (logged): later backups are compared with it, not with the data
        // before the reset, which they would fall far short of.
        std::optional<BackupInfo> after;
    };

    // What a fresh store is given at start-up (units of measure, the chart
    // of accounts, the default administrator and roles ...), run again on
    // the emptied store.
    using Defaults = std::function<void()>;

    AppDataReset(SimpleDatabaseService& store, BackupService& backups, Defaults defaults = {});

    // 1. A backup of the data as it is; it is made even when the data looks
    //    damaged, for it is the last copy of that data. When it fails nothing
    //    is deleted and PosError "The backup before the reset failed: ..." is
    //    thrown.
    // 2. The store is closed, the data folder deleted and made again.
    // 3. The store is opened again, also when step 2 failed part-way (what was
    //    deleted stays deleted); a failure of step 2 or 3 is thrown as PosError.
    // 4. The defaults, so that the till works on at once as after a first
    //    start.
    // 5. A backup of the emptied store (see Result::after); then a failure of
    //    step 4 is thrown as PosError "The app data was reset, but its
    //    start-up defaults could not be set up again: ..." (the next start
    //    sets them up).
    Result reset();

private:
    SimpleDatabaseService& store_;
    BackupService& backups_;
    Defaults defaults_;
};
