/*
 * Closes a shift and then, when automatic backups are switched on, makes one more backup. The
 * steps run strictly in turn and fill one Outcome: a close that returns false or throws ends the
 * run before the extra backup, while a backup that throws is only recorded beside the finished
 * close.
 */
#include "core/shifts/shift_close_with_backup.h"

#include "core/backup/backup_service.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/shifts/pos_session_service.h"

ShiftCloseWithBackup::Outcome ShiftCloseWithBackup::run(PosSessionService& sessions, BackupService& backups,
                                                        long long shiftId, double countedCash,
                                                        const std::optional<QString>& notes, ParkedDrafts parked)
{
    // Starts with closeError empty, which closed() reads as closed, so a path that gives up on the
    // close must fill closeError before it returns.
    Outcome outcome;
    Log::info(QStringLiteral("=== Starting session close process ==="));
    try {
        if (!sessions.closeSession(shiftId, countedCash, notes, parked)) {
            outcome.closeError = QStringLiteral("Session not found");
            return outcome;
        }
        Log::info(QStringLiteral("Session closed successfully"));
        outcome.backupTried = backups.isAutoBackupEnabled();
    } catch (const std::exception& e) {
        outcome.closeError = PosError::displayOf(e);
        return outcome;
    }
    Log::info(QStringLiteral("Auto backup enabled: ") +
              (outcome.backupTried ? QStringLiteral("true") : QStringLiteral("false")));
    if (!outcome.backupTried) {
        Log::info(QStringLiteral("Auto backup is disabled or check returned false"));
        return outcome;
    }
    Log::info(QStringLiteral("Starting automatic backup..."));
    try {
        Log::info(QStringLiteral("Calling createBackup..."));
        // backupFile is set only once createBackup has returned, so a throw leaves it without a
        // value.
        outcome.backupFile = backups.createBackup(true).fileName;
        Log::ok(QStringLiteral("Backup created successfully: ") + *outcome.backupFile);
    } catch (const std::exception& e) {
        // Kept out of closeError, so closed() stays true when only the extra backup failed.
        outcome.backupError = PosError::displayOf(e);
        Log::fail(QStringLiteral("ERROR: Backup creation failed"));
        Log::error(QStringLiteral("Error: ") + outcome.backupError);
    }
    return outcome;
}
