/*
 * Wipes the store's data folder and starts the store again on an empty one, between two forced
 * backups. A failure of the first backup ends the run before anything is deleted. A failed
 * deletion or reopening is thrown once the barrier is gone, and a failure of the defaults waits
 * until the second backup has been tried.
 */
#include "core/backup/app_data_reset.h"

#include "core/backup/backup_service.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

#include <QDir>
#include <QFileInfo>

AppDataReset::AppDataReset(SimpleDatabaseService& store, BackupService& backups, Defaults defaults)
    : store_(store),
      backups_(backups),
      defaults_(std::move(defaults))
{}

AppDataReset::Result AppDataReset::reset()
{
    Result result;
    try {
        result.before = backups_.createBackup(false, true);
    } catch (const std::exception& e) {
        throw PosError(QStringLiteral("The backup before the reset failed: ") + PosError::displayOf(e));
    }
    Log::ok(QStringLiteral("Backup before the reset of the app data: ") + result.before.fileName);

    store_.appDb();  // the folder is known once the store is open
    const QString folder = store_.dataDirectoryPath();
    // Never a relative or empty path: that would name the working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        throw PosError(QStringLiteral("The data folder is not known; nothing was reset"));

    // Remembered instead of thrown on the spot, so that the store is reopened even after a failed
    // deletion. The first failure wins; later ones do not replace it.
    std::optional<QString> failure;
    {
        // Held only to the end of this block: the defaults and the second backup work on the store
        // afterwards and need it open to table operations again.
        const SimpleDatabaseService::RestoreBarrier barrier = store_.beginRestore();
        store_.prepareForRestore();
        QDir dir(folder);
        if (dir.exists() && !dir.removeRecursively())
            failure = QStringLiteral("Some files of the data folder could not be deleted: ") + folder;
        if (!QDir().mkpath(folder) && !failure) failure = QStringLiteral("Cannot create the data folder ") + folder;
        try {
            store_.reinitializeAfterRestore();
        } catch (const std::exception& e) {
            if (!failure) failure = QStringLiteral("The store could not be opened again: ") + PosError::displayOf(e);
        }
    }
    if (failure) {
        Log::fail(QStringLiteral("Reset of the app data failed: ") + *failure);
        throw PosError(*failure);
    }
    Log::ok(QStringLiteral("All app data has been reset: ") + folder);

    std::optional<QString> noDefaults;
    if (defaults_) {
        try {
            defaults_();
        } catch (const std::exception& e) {
            noDefaults =
                QStringLiteral("The app data was reset, but its start-up defaults could not be set up again: ") +
                PosError::messageOf(e);
            Log::fail(*noDefaults);
        }
    }

    // Made whatever became of the defaults: later backups compare with it.
    try {
        // Forced, because the comparison with the previous backup would refuse an emptied store as
        // having dropped to 0 rows.
        result.after = backups_.createBackup(false, true);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("No backup of the emptied store: ") + PosError::displayOf(e));
    }
    if (noDefaults) throw PosError(*noDefaults);
    return result;
}
