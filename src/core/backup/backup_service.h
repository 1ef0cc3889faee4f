#pragma once

#include "core/backup/backup_info.h"
#include "core/common/json.h"
#include "core/common/pos_error.h"
#include "core/data/archive_extractor.h"
#include "core/data/folder_swap.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class OdooBackupUploadService;
class PreferencesStore;
class SimpleDatabaseService;

// A backup refused because the data looks damaged. Its text form is the
// message alone.
class BackupValidationException : public PosError {
public:
    using PosError::PosError;
    QString display() const override { return message(); }
};

// Makes, lists, counts, prunes, restores, imports and exports the backups:
// ZIP archives in the backup folder holding the tables (database/), the table
// snapshots (versions/), the images (images/), the migration_state keys
// (state/migration_state.json) and metadata.json. The archive is written entry
// by entry from files on disk, and a restore streams it back to disk, so a
// backup of any size is never held in memory.
//
// Threads: any thread; the long operations block, so run them off the UI
// thread. Any number of instances may exist; createBackup runs one at a time
// in the process, and so do restoreBackup and undoLastRestore.
class BackupService {
public:
    // Hands a new backup to the upload and answers its result map (success,
    // message, and skipped when the upload is switched off).
    using Upload = std::function<Json(const BackupInfo& info, const QString& filePath)>;

    // The tables whose row counts are compared with the previous backup.
    static const QStringList& guardedTables();

    // The graph's (see SharedInstance), for the registrations of the areas.
    static BackupService& instance();
    // An upload through that service.
    static Upload uploadThrough(OdooBackupUploadService& uploads);

    // Works on the given store and preferences and uploads each new backup
    // through upload (none: no upload).
    BackupService(SimpleDatabaseService& store, PreferencesStore& preferences, Upload upload);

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

    // Puts the backup of that name (in the backup folder) in place of the data
    // and images folders, keeping the replaced ones beside them as
    // <folder>.pre_restore_<stamp>, and opens the store on the restored
    // tables; this till keeps its branch and terminal ids. The archive is
    // unpacked into staging folders first, while the till carries on, and
    // every table in it is checked (name, JSON, a list of records) before the
    // swap; table operations of other threads wait only while the folders
    // are swapped. Unsafe entries are skipped with a log line. When the
    // restored data cannot be opened after all, the former folders are put
    // back. Throws PosError: "Backup file not found", a refusal of the
    // archive or of one of its tables, a failure of the archive or the file
    // system, or "Failed to restore backup: ..."; data and images are then as
    // they were, unless the message says otherwise.
    void restoreBackup(const QString& fileName);
    // Puts the newest pre-restore copy of the data folder back, keeping the
    // current one as <folder>.undone_<stamp>. Throws "No pre-restore copy
    // available to undo." when there is none.
    void undoLastRestore();
    // Copies a ZIP chosen by the user into the backup folder under its own
    // name (replacing a backup of that name), readable by this user alone,
    // records it in the history and returns it. Throws "Source file not
    // found", or the failure of copying or reading it (the copy then stays in
    // the backup folder).
    BackupInfo importBackup(const QString& sourcePath);
    // Copies the backup of that name into the folder (replacing a file of
    // that name) and returns the copy's path. Throws "Backup file not found".
    QString exportBackup(const QString& fileName, const QString& destinationFolder);

    // Makes the backup folder and every archive in it readable by this user
    // alone (modes 0700 and 0600), as the backups made from now on are: they
    // hold the password hashes and all the business's data, and older
    // versions left them open to every user. Nothing happens when there is
    // no backup folder; throws PosError naming what could not be closed.
    static void protectBackupFolder();

    bool isAutoBackupEnabled() const;
    void setAutoBackupEnabled(bool enabled);
    qint64 getMaxBackupsToKeep() const;
    void setMaxBackupsToKeep(qint64 count);

    // Tests: how folders are renamed during a restore or undo, and the caps
    // on the archive that a restore unpacks.
    void setFolderRename(FolderSwap::Rename rename) { rename_ = std::move(rename); }
    void setRestoreLimits(ArchiveExtractor::Limits limits) { restoreLimits_ = limits; }

private:
    // The folders, created when missing (the data folder is the store's; the
    // backup folder is made readable by this user alone).
    QString getBackupDirectory() const;
    QString getDatabaseDirectory() const;
    QString getImagesDirectory() const;

    // Row counts of the guarded tables from their mirrors: 0 for a missing
    // mirror, none for one that is blank, cut off or not a JSON array.
    std::vector<std::pair<QString, std::optional<qint64>>> currentRowCounts() const;
    // The reason to refuse a backup with these counts, none when they look sound.
    std::optional<QString> validateAgainstPreviousBackup(
        const std::vector<std::pair<QString, std::optional<qint64>>>& counts) const;
    // Appends to / removes by file name from the backup_history preference.
    void addToBackupHistory(const BackupInfo& info);
    void removeFromBackupHistory(const QString& fileName);
    // Deletes the oldest backups beyond getMaxBackupsToKeep; the archives made
    // before the legacy table import are never counted or deleted.
    void cleanupOldBackups();
    // The data folder's pre-restore copies, newest first.
    QStringList preRestoreCopies() const;
    // Deletes every pre-restore copy of the data folder but the two newest;
    // one that cannot be deleted stays.
    void pruneOldPreRestoreCopies();
    // The local time as 20250314_093005.
    static QString timestampSuffix();
    Json history() const;
    BackupInfo writeArchive(bool automatic, const std::vector<std::pair<QString, std::optional<qint64>>>& counts);
    void upload(const BackupInfo& info, const QString& path) const;
    // The path of a backup in the backup folder; refuses a name with a folder part.
    QString backupPath(const QString& fileName) const;
    void bringBackMigrationState(const Json& state);
    bool swapFolders(const QString& current, const QString& replacement, const QString& aside) const;
    // Refuses an archive that brings more tables than a till can hold.
    void refuseTooManyTables(const QString& fileName, const QStringList& entries) const;
    // Checks every table the archive put into the data staging folder (a
    // valid table name, not one the database keeps for itself, a sound list
    // of records) and refuses the restore at the first that fails; leaves out
    // database files. Returns the number of tables.
    int checkStagedTables(const QString& fileName, const ArchiveExtractor::Result& unpacked,
                          const QString& dataStaging) const;
    // After the restored data failed to open: the restored folder goes and
    // the former one (when there was one) comes back. Throws when it cannot.
    void putFormerFolderBack(const QString& folder, const std::optional<QString>& formerCopy, const QString& stamp,
                             const QString& reason);
    // Opens the store again after a failed restore or undo; a failure is logged.
    void reopenAfterFailure();

    SimpleDatabaseService& store_;
    PreferencesStore& preferences_;
    Upload upload_;
    FolderSwap::Rename rename_;
    ArchiveExtractor::Limits restoreLimits_;
};
