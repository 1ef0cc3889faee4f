#pragma once

#include "core/common/json.h"
#include "core/backup/backup_info.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class PreferencesStore;
class SimpleDatabaseService;

// A backup refused because the data looks damaged. Its text form is the
// message alone.
class BackupValidationException : public std::runtime_error {
public:
    explicit BackupValidationException(const QString& message);
    QString message() const;
};

// Makes, lists, counts and prunes the backups: ZIP archives in the backup
// folder holding the tables (database/), the table snapshots (versions/), the
// images (images/), the migration_state keys (state/migration_state.json) and
// metadata.json. The archive is written entry by entry from files on disk, so
// a backup of any size is never held in memory.
//
// Long operations block: run them off the UI thread. Any number of instances
// may exist; createBackup runs one at a time in the process.
class BackupService {
public:
    // Hands a new backup to the upload and answers its result map (success,
    // message, and skipped when the upload is switched off).
    using Upload = std::function<Json(const BackupInfo& info, const QString& filePath)>;

    // The tables whose row counts are compared with the previous backup.
    static const QStringList& guardedTables();

    // Works on the given store and preferences, or the shared ones when null
    // (resolved at each use); uploads through the given function, or through
    // the shared OdooBackupUploadService when it is empty.
    explicit BackupService(SimpleDatabaseService* store = nullptr, PreferencesStore* preferences = nullptr,
                           Upload upload = {});

    // Validates, writes the archive, records it in the history, prunes the
    // oldest backups and uploads. Throws BackupValidationException when the
    // data looks damaged (force skips that check), PosError "Failed to create
    // backup: ..." on any other failure.
    BackupInfo createBackup(bool automatic, bool force = false);
    // The readable archives of the backup folder, newest first; an unreadable
    // one is left out with a log line.
    std::vector<BackupInfo> getAvailableBackups() const;
    // total_backups, manual_backups, automatic_backups, total_size_bytes,
    // total_size_mb and, when there is a backup, latest_backup.
    Json getBackupStatistics() const;
    // Deletes the archive of that name in the backup folder and its history
    // entries; nothing happens when there is none.
    void deleteBackup(const QString& fileName);

    bool isAutoBackupEnabled() const;
    void setAutoBackupEnabled(bool enabled);
    qint64 getMaxBackupsToKeep() const;
    void setMaxBackupsToKeep(qint64 count);

    // The folders, created when missing (the data folder is the store's).
    QString _getBackupDirectory() const;
    QString _getDatabaseDirectory() const;
    QString _getImagesDirectory() const;

    // Row counts of the guarded tables from their mirrors: 0 for a missing
    // mirror, none for one that is blank, cut off or not a JSON array.
    std::vector<std::pair<QString, std::optional<qint64>>> _currentRowCounts() const;
    // The reason to refuse a backup with these counts, none when they look sound.
    std::optional<QString> _validateAgainstPreviousBackup(
        const std::vector<std::pair<QString, std::optional<qint64>>>& counts) const;
    // Appends to / removes by file name from the backup_history preference.
    void _addToBackupHistory(const BackupInfo& info);
    void _removeFromBackupHistory(const QString& fileName);
    // Deletes the oldest backups beyond getMaxBackupsToKeep; the archives made
    // before the legacy table import are never counted or deleted.
    void _cleanupOldBackups();

private:
    SimpleDatabaseService& store() const;
    PreferencesStore& preferences() const;
    Json history() const;
    BackupInfo writeArchive(bool automatic, const std::vector<std::pair<QString, std::optional<qint64>>>& counts);
    void upload(const BackupInfo& info, const QString& path) const;

    SimpleDatabaseService* store_;
    PreferencesStore* preferences_;
    Upload upload_;
};
