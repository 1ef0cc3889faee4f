/*
 * Makes, lists, prunes, imports, exports and restores zip archives of the till's tables, snapshots
 * and images. A backup gathers its content into a staging folder as one table operation and
 * compresses it afterwards. A restore goes the other way: it unpacks beside the live folders,
 * checks the tables, then closes the store behind a barrier, swaps the folders and opens the store
 * again. The former data folder stays beside the new one, which is what an undo brings back.
 * Backups and restores have a lock each, and the history of backups lives in the preferences.
 */
#include "core/backup/backup_service.h"

#include "core/backup/odoo_backup_upload_service.h"
#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/json_to_sqlite_migrator.h"
#include "core/data/repair_marks.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_error.h"
#include "core/data/sqlite_transaction.h"
#include "core/data/table_export.h"
#include "core/data/table_mirror.h"
#include "core/data/zip_reader.h"
#include "core/data/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <mutex>

namespace {

const QString kManual = QStringLiteral("manual");
const QString kAutomatic = QStringLiteral("automatic");
const QString kMetadataEntry = QStringLiteral("metadata.json");
const QString kStateEntry = QStringLiteral("state/migration_state.json");
const QString kPreImportPrefix = QStringLiteral("pre_sqlite_");
// The fastest deflate level, at the price of somewhat larger archives.
constexpr int kDeflateLevel = 1;
// This and the three suffixes below are put after the path of the live folder, so staging,
// set-aside, undone and failed folders lie beside it and not inside it, where a swap would carry
// them along.
const QString kStaging = QStringLiteral(".restoring");
const QString kPreRestore = QStringLiteral(".pre_restore_");
const QString kUndone = QStringLiteral(".undone_");
const QString kFailedRestore = QStringLiteral(".failed_restore_");
const QString kDatabasePrefix = QStringLiteral("database/");
// This till's identity, which a restored backup of another till never changes.
const QStringList kIdentityKeys{QStringLiteral("branch_id"), QStringLiteral("terminal_id")};
constexpr int kPreRestoreCopiesKept = 2;

// One backup at a time in the process: two at once could take the same name.
std::mutex& backupMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One restore or undo at a time in the process: they share the staging folders.
std::mutex& restoreMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Succeeds when the folder is already there, and hands the path back so that a call can stand in
// for the path itself.
QString ensureDir(const QString& path)
{
    if (!QDir().mkpath(path)) throw PosError(QStringLiteral("Cannot create the folder ") + path);
    return path;
}

// A plain file name: no folder part, so that it can only name a file of the
// backup folder itself.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/') &&
           !name.contains('\\');
}

// Copies a file over the target whole, or leaves the target as it was.
void copyReplacing(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    // Canonical paths see through links and different spellings of one path. Without this test,
    // importing a file that already lies in the backup folder would copy it over itself.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) return;  // already in place
    const auto cannotCopy = [&](const QString& reason) {
        return PosError(QStringLiteral("Cannot copy ") + source + QStringLiteral(" to ") + target +
                        QStringLiteral(": ") + reason);
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw cannotCopy(in.errorString());
    // QSaveFile writes to a temporary file and renames it over the target on commit. Each throw
    // below leaves before the commit, so the unfinished copy is dropped and an existing target
    // keeps its content.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) throw cannotCopy(out.errorString());
    // Copies in pieces of 1 MiB (1 << 20 bytes), so that the size of an archive does not decide
    // how much memory is used.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) throw cannotCopy(in.errorString());
        if (got == 0) break;
        if (out.write(buffer.constData(), got) != got) throw cannotCopy(out.errorString());
    }
    if (!out.commit()) throw cannotCopy(out.errorString());
}

// Clean-up only: the result of the deletion is not reported, as the callers have already finished
// the swap or are handling another failure. Where the folder must really be gone, makeEmptyFolder
// is used, which throws.
void removeFolder(const QString& path)
{
    if (QFileInfo::exists(path)) QDir(path).removeRecursively();
}

// An empty folder in place of whatever is there; a private one is readable
// only by this user.
void makeEmptyFolder(const QString& path, bool isPrivate = false)
{
    if (QFileInfo::exists(path) && !QDir(path).removeRecursively())
        throw PosError(QStringLiteral("Cannot remove the folder ") + path);
    if (!isPrivate) {
        ensureDir(path);
    } else if (!AppPaths::makePrivateFolder(path)) {
        throw PosError(QStringLiteral("Cannot create the folder ") + path);
    }
}

// The file name of a table entry (database/<table>.json at the top of the
// folder), empty for any other entry.
QString tableFileOfEntry(const QString& entry)
{
    // For example "database/products.json" gives "products.json", while
    // "database/old/products.json" and "images/products.json" give an empty name.
    if (!entry.startsWith(kDatabasePrefix)) return {};
    const QString name = entry.mid(kDatabasePrefix.size());
    if (name.contains(QLatin1Char('/')) || !JsonToSqliteMigrator::isLegacyTableFile(name)) return {};
    return name;
}

// Whether a table file of this name would be refused by a restore: a backup
// never holds one.
bool isUnrestorableTableFile(const QString& fileName)
{
    QString name = fileName;
    // Brings a previous copy down to its table file first: "products.json.bak" loses 4 characters
    // and becomes "products.json". The name check below then drops the 5 characters of ".json" and
    // looks at "products".
    if (TableMirror::isPreviousCopy(name)) name.chop(4);  // <table>.json.bak
    if (!JsonToSqliteMigrator::isLegacyTableFile(name)) return false;
    return JsonToSqliteMigrator::tableNameProblem(name.chopped(5)).has_value();
}

// backup_<stamp>.zip, or backup_<stamp>_2.zip ... when that name is taken.
QString freeArchiveName(const QDir& folder, const QDateTime& now)
{
    const QString base = QStringLiteral("backup_") + Time::fileStamp(now);
    QString name = base + QStringLiteral(".zip");
    // Looking for a free name and writing the file later are two steps; backupMutex, held by
    // createBackup around both, keeps another backup in this process from choosing the same name
    // in between.
    for (int n = 2; QFileInfo::exists(folder.absoluteFilePath(name)); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".zip");
    return name;
}

// The archive's content, gathered into a staging folder of hard links (or
// copies) and exports, so that files replaced or removed while the archive
// is written leave it whole.
class ArchiveContent {
public:
    explicit ArchiveContent(const QString& stagingDir) : staging_(stagingDir) {}

    // A link to the file under the staging folder; none when the file is gone.
    std::optional<QString> stage(const QString& source, const QString& entryName)
    {
        // Staged files go under "files/", apart from "tables" and migration_state.json, so an
        // entry name cannot collide with the exports.
        const QString target = staging_.absoluteFilePath(QStringLiteral("files/") + entryName);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw PosError(QStringLiteral("Cannot create the folder for ") + target);
        // Links first and asks about existence only after a failure. A file that vanished after
        // the folder was listed is therefore left out of the archive, while one that exists but
        // cannot be read stops the backup.
        if (TableMirror::linkOrCopy(source, target)) return target;
        if (!QFileInfo::exists(source)) return std::nullopt;
        throw PosError(QStringLiteral("Cannot read ") + source);
    }

    // The folder the tables are exported to, created when missing.
    QString tablesFolder() const
    {
        const QString folder = staging_.absoluteFilePath(QStringLiteral("tables"));
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create the folder ") + folder);
        return folder;
    }
    QString stateFile() const { return staging_.absoluteFilePath(QStringLiteral("migration_state.json")); }

private:
    QDir staging_;
};

}  // namespace

// The tables whose row counts are stored with a backup and compared by the next one. A sharp fall
// in one of them is taken as a sign of damaged data.
const QStringList& BackupService::guardedTables()
{
    static const QStringList tables{QStringLiteral("pos_orders"), QStringLiteral("pos_sessions"),
                                    QStringLiteral("payments"), QStringLiteral("products")};
    return tables;
}

BackupService& BackupService::instance() { return SharedInstance<BackupService>::get(); }

// The returned function keeps a reference to the upload service, so that service must outlive the
// BackupService the function is given to.
BackupService::Upload BackupService::uploadThrough(OdooBackupUploadService& uploads)
{
    return [&uploads](const BackupInfo& info, const QString& filePath) { return uploads.uploadBackup(info, filePath); };
}

BackupService::BackupService(SimpleDatabaseService& store, PreferencesStore& preferences, Upload upload)
    : store_(store),
      preferences_(preferences),
      upload_(std::move(upload))
{}

// Creates the folder when it is missing and applies the private access again on each call, so
// callers need no set-up step before it.
QString BackupService::getBackupDirectory() const
{
    const QString folder = AppPaths::backupsDir();
    if (!AppPaths::makePrivateFolder(folder)) throw PosError(QStringLiteral("Cannot create the folder ") + folder);
    return folder;
}

// Tightens the access of a backup folder that may already hold files; a missing folder is not
// created. A file that cannot be changed is only noted at first, so that the remaining files are
// still handled before the names are reported in one exception. Symbolic links are passed over.
void BackupService::protectBackupFolder()
{
    const QString folder = AppPaths::backupsDir();
    if (!QFileInfo::exists(folder)) return;
    if (!AppPaths::makePrivateFolder(folder)) throw PosError(QStringLiteral("Not a folder: ") + folder);
    QStringList open;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!AppPaths::makePrivateFile(file.absoluteFilePath())) open << file.fileName();
    }
    if (!open.isEmpty())
        throw PosError(QStringLiteral("These backups stay readable by others: ") + open.join(QStringLiteral(", ")));
}

QString BackupService::getDatabaseDirectory() const
{
    store_.appDb();  // the folder is known once the store is open
    return store_.dataDirectoryPath();
}

QString BackupService::getImagesDirectory() const { return ensureDir(AppPaths::imagesDir()); }

// Enabled until a value has been stored.
bool BackupService::isAutoBackupEnabled() const
{
    return preferences_.getBool(QStringLiteral("auto_backup_enabled")).value_or(true);
}

void BackupService::setAutoBackupEnabled(bool enabled)
{
    preferences_.setBool(QStringLiteral("auto_backup_enabled"), enabled);
}

// Ten until a value has been stored. The number is returned as stored, even when negative;
// cleanupOldBackups is what raises it to at least 0.
qint64 BackupService::getMaxBackupsToKeep() const
{
    return preferences_.getInt(QStringLiteral("max_backups_to_keep")).value_or(10);
}

void BackupService::setMaxBackupsToKeep(qint64 count)
{
    preferences_.setInt(QStringLiteral("max_backups_to_keep"), count);
}

// Counts come from the mirror files and not from the database, so the mirrors must have been
// flushed before, as createBackup does. A table without a usable count stays in the list with
// none, which validateAgainstPreviousBackup reports as unreadable.
std::vector<std::pair<QString, std::optional<qint64>>> BackupService::currentRowCounts() const
{
    const TableMirror mirrors(getDatabaseDirectory());
    std::vector<std::pair<QString, std::optional<qint64>>> counts;
    for (const QString& table : guardedTables()) {
        const auto count = mirrors.recordCount(table.toStdString());
        counts.emplace_back(table, count ? std::optional<qint64>(*count) : std::nullopt);
    }
    return counts;
}

// Returns the reason why the present data looks damaged, or none when it may be backed up. Nothing
// is thrown for a suspicious count; createBackup turns the reason into an exception.
std::optional<QString> BackupService::validateAgainstPreviousBackup(
    const std::vector<std::pair<QString, std::optional<qint64>>>& counts) const
{
    QStringList unreadable;
    for (const auto& [table, count] : counts) {
        if (!count) unreadable << table;
    }
    if (!unreadable.isEmpty())
        return QStringLiteral("table(s) unreadable or truncated: ") + unreadable.join(QStringLiteral(", "));

    const std::vector<BackupInfo> backups = getAvailableBackups();
    // The list is sorted newest first, so this finds the latest backup that recorded counts.
    // Archives without metadata or without row counts are passed over, and when none is left there
    // is nothing to compare with.
    const auto reference =
        std::find_if(backups.begin(), backups.end(), [](const BackupInfo& b) { return !b.rowCounts.empty(); });
    if (reference == backups.end()) return std::nullopt;

    for (const auto& [table, count] : counts) {
        const std::optional<qint64> earlier = reference->rowCount(table);
        // A table the earlier backup did not record, or recorded with 0 rows, gives no basis for a
        // fall.
        if (!earlier || !count || *earlier == 0) continue;
        if (*count == 0) {
            return table + QStringLiteral(" dropped to 0 rows (was %1 in ").arg(*earlier) + reference->fileName +
                   QLatin1Char(')');
        }
        // The limit is strict: after 100 rows, 50 are accepted and 49 are refused. Growth is never
        // refused.
        if (static_cast<double>(*count) < static_cast<double>(*earlier) * 0.5)
            return table +
                   QStringLiteral(" shrank from %1 to %2 rows (more than %3%)").arg(*earlier).arg(*count).arg(50);
    }
    return std::nullopt;
}

// Checks, writes, records and prunes under one lock, then uploads. With force the damage check is
// skipped, although the counts are still taken and stored in the archive.
BackupInfo BackupService::createBackup(bool automatic, bool force)
{
    // The lock is held until the function returns, the upload included, and std::mutex is not
    // recursive. An upload function that called createBackup on the same thread would therefore
    // never get through.
    const std::lock_guard<std::mutex> oneAtATime(backupMutex());
    BackupInfo info;
    QString path;
    try {
        // The mirrors, their copies and the snapshots catch up with the tables first.
        store_.flushMirrors();
        const auto counts = currentRowCounts();
        if (!force) {
            if (const auto reason = validateAgainstPreviousBackup(counts)) {
                throw BackupValidationException(
                    QStringLiteral("Refusing to create backup — the database looks damaged: ") + *reason +
                    QStringLiteral(". Existing backups were left untouched. Recover the data first, or call "
                                   "createBackup(force: true) to keep this state anyway."));
            }
        }
        info = writeArchive(automatic, counts);
        path = QDir(getBackupDirectory()).absoluteFilePath(info.fileName);
        addToBackupHistory(info);
        // Comes after the archive is written, so the new backup counts among those to keep.
        cleanupOldBackups();
    } catch (const BackupValidationException&) {
        // Passed on unchanged and caught ahead of the general handler, so that callers can tell a
        // refusal over damaged data from a backup that failed.
        throw;
    } catch (const std::exception& e) {
        throw PosError(QStringLiteral("Failed to create backup: ") + QString::fromUtf8(e.what()));
    }
    // Outside the try block: by now the backup exists on disk, and upload only logs a failure
    // reported by the service or thrown as a standard exception.
    upload(info, path);
    return info;
}

// Works in two phases. Under withDatabase it exports the tables and links the other files into the
// staging folder, noting pairs of entry name and file; after that it compresses those pairs
// without occupying the store. The metadata goes in last, as its table and image counts are known
// only once the gathering is done.
BackupInfo BackupService::writeArchive(bool automatic,
                                       const std::vector<std::pair<QString, std::optional<qint64>>>& counts)
{
    const QDir backups(getBackupDirectory());
    const QString imagesDir = getImagesDirectory();
    const QDateTime now = Clock::now();
    const QString fileName = freeArchiveName(backups, now);
    const QString zipPath = backups.absoluteFilePath(fileName);

    // Must live until the zip is closed, since the entries point at files in it; its destructor
    // then removes it, also when an exception is thrown. As a folder it is not picked up by
    // getAvailableBackups, which lists files only.
    QTemporaryDir staging(backups.absoluteFilePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        throw PosError(QStringLiteral("Cannot create a staging folder in ") + backups.absolutePath());
    ArchiveContent content(staging.path());

    // Everything the archive holds is gathered as one table operation, so that
    // a restore cannot swap the folders half-way; the archive is then written
    // from the staging folder alone.
    std::vector<std::pair<QString, QString>> entries;  // entry name, file
    qint64 tables = 0;
    qint64 images = 0;
    store_.withDatabase([&](AppDatabase& db) {
        const QDir data(store_.dataDirectoryPath());
        const TableMirror mirrors(data.absolutePath());

        // Tables as the database holds them now: rows written one at a time
        // never reach the mirrors. A table that is empty and was never
        // written keeps having no file, as before the backup.
        std::map<QString, QString> exported;  // table -> export file
        for (const TableExport::Table& table : TableExport::write(db, content.tablesFolder(), content.stateFile())) {
            // A table whose name a restore would refuse is dropped here as well: checkStagedTables
            // rejects a whole archive over one such name.
            if ((table.rows == 0 && !mirrors.exists(table.name)) ||
                JsonToSqliteMigrator::tableNameProblem(QString::fromStdString(table.name)))
                QFile::remove(table.file);
            else
                exported.emplace(QString::fromStdString(table.name), table.file);
        }

        auto addStaged = [&](const QString& entry, const QString& source) {
            const auto staged = content.stage(source, entry);
            if (staged) entries.emplace_back(entry, *staged);
            return staged.has_value();
        };
        // Goes through the files of the data folder and keeps mirrors and their previous copies;
        // anything else there, such as the database itself, does not match and stays out.
        for (const QFileInfo& file : data.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QString name = file.fileName();
            const std::optional<QString> table = TableMirror::tableOfFile(name);
            if (!table && !TableMirror::isPreviousCopy(name)) continue;
            if (isUnrestorableTableFile(name)) continue;  // a file the import left alone
            const QString entry = QStringLiteral("database/") + name;
            // A fresh export takes the place of the mirror file under the same entry name. Erasing
            // it from the map leaves there only tables without a mirror file, so the loop after
            // this one adds no entry twice. A previous copy never has an export and is staged
            // without being counted as a table.
            const auto it = table ? exported.find(*table) : exported.end();
            if (it != exported.end()) {
                entries.emplace_back(entry, it->second);
                exported.erase(it);
                ++tables;
            } else if (addStaged(entry, file.absoluteFilePath()) && table) {
                ++tables;
            }
        }
        // What is left has rows in the database but no mirror file, so without this loop those
        // tables would be missing from the archive.
        for (const auto& [table, file] : exported) {
            entries.emplace_back(QStringLiteral("database/") + TableMirror::fileName(table.toStdString()), file);
            ++tables;
        }

        const QDir versions(data.absoluteFilePath(QStringLiteral("versions")));
        if (versions.exists()) {
            for (const QFileInfo& file : versions.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                addStaged(QStringLiteral("versions/") + file.fileName(), file.absoluteFilePath());
            // Snapshots of mirrors by pages: a folder of pages each.
            for (const QFileInfo& folder : versions.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                // Only folders recognised as snapshots are taken, and their pages keep the folder
                // name in the entry, so that pages of different snapshots cannot overwrite each
                // other.
                if (!TableMirror::isSnapshotEntry(folder)) continue;
                for (const QString& page : TableMirror::filesAt(folder.absoluteFilePath()))
                    addStaged(
                        QStringLiteral("versions/") + folder.fileName() + QLatin1Char('/') + QFileInfo(page).fileName(),
                        page);
            }
        }

        const QDir imagesRoot(imagesDir);
        QStringList imageFiles;
        QDirIterator it(imagesDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) imageFiles << it.next();
        // The iterator promises no order; sorting makes the order of the image entries depend on
        // their paths alone.
        imageFiles.sort();
        for (const QString& file : imageFiles) {
            if (addStaged(QStringLiteral("images/") + imagesRoot.relativeFilePath(file), file)) ++images;
        }
        entries.emplace_back(kStateEntry, content.stateFile());
    });

    ZipWriter zip(zipPath);
    zip.setDeflateLevel(kDeflateLevel);
    zip.setEntryTime(now);
    for (const auto& [entry, file] : entries) zip.addFile(entry, file);
    Json rowCounts = Json::object();
    for (const auto& [table, count] : counts) {
        // A count can be missing here only in a forced backup, since the check would have refused
        // it otherwise. It is left out and not written as 0, so the archive does not claim the
        // table was empty.
        if (count) rowCounts[table.toStdString()] = *count;
    }
    const Json metadata{{"created_at", Time::toLocalIso(now)},
                        {"type", automatic ? kAutomatic : kManual},
                        {"tables_count", tables},
                        {"images_count", images},
                        {"row_counts", rowCounts},
                        {"version", "1.1.0"}};
    zip.addData(kMetadataEntry, QByteArray::fromStdString(metadata.dump()));
    // Closed before the size is read below, because the archive is complete only then.
    zip.close();

    BackupInfo info;
    info.fileName = fileName;
    info.createdAt = now;
    info.fileSizeBytes = QFileInfo(zipPath).size();
    info.type = automatic ? kAutomatic : kManual;
    info.tablesCount = tables;
    info.imagesCount = images;
    for (const auto& [table, count] : counts) info.rowCounts.emplace_back(table, count.value_or(0));
    return info;
}

// Tells three outcomes apart: success and failure are logged, a result marked as skipped passes
// silently. A message goes to the log only, so the caller of createBackup learns nothing of a
// failed upload.
void BackupService::upload(const BackupInfo& info, const QString& path) const
{
    if (!upload_) return;
    try {
        const Json result = upload_(info, path);
        if (result.value("success", false)) {
            Log::ok(QStringLiteral("Backup uploaded to Odoo: ") + info.fileName);
        } else if (!result.value("skipped", false)) {
            Log::warn(QStringLiteral("Backup upload failed: ") + QString::fromStdString(result.value("message", "")));
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error uploading backup: ") + QString::fromUtf8(e.what()));
    }
}

// Reads the metadata of the archives in the folder and returns them newest first. The damage
// check, the statistics and the pruning all rely on that order. A file that cannot be read as a
// backup is logged and left out, so one broken archive does not hide the others.
std::vector<BackupInfo> BackupService::getAvailableBackups() const
{
    const QDir folder(getBackupDirectory());
    std::vector<BackupInfo> backups;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!file.absoluteFilePath().endsWith(QLatin1String(".zip"))) continue;
        try {
            const ZipReader zip(file.absoluteFilePath());
            std::optional<QByteArray> metadata;
            if (zip.contains(kMetadataEntry))
                metadata = zip.read(kMetadataEntry, ArchiveExtractor::kSmallEntryMaxBytes);
            // An archive without metadata.json still appears, dated by the time its file was last
            // modified.
            backups.push_back(BackupInfo::fromMetadata(file.fileName(), file.size(), file.lastModified(), metadata));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Error reading backup file ") + file.absoluteFilePath() + QStringLiteral(": ") +
                      QString::fromUtf8(e.what()));
        }
    }
    // Being stable, the sort leaves backups of the same time in the order of their names.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const BackupInfo& a, const BackupInfo& b) { return a.createdAt > b.createdAt; });
    return backups;
}

// Counts as automatic whatever is not marked "manual", so the two numbers always add up to the
// total. The latest_backup key is absent when there are no backups.
Json BackupService::getBackupStatistics() const
{
    const std::vector<BackupInfo> backups = getAvailableBackups();
    qint64 manual = 0;
    qint64 bytes = 0;
    for (const BackupInfo& b : backups) {
        if (b.type == kManual) ++manual;
        bytes += b.fileSizeBytes;
    }
    Json stats{{"total_backups", static_cast<qint64>(backups.size())},
               {"manual_backups", manual},
               {"automatic_backups", static_cast<qint64>(backups.size()) - manual},
               {"total_size_bytes", bytes},
               {"total_size_mb", sizeInMB(bytes)}};
    if (!backups.empty()) stats["latest_backup"] = Time::toLocalIso(backups.front().createdAt);
    return stats;
}

// A name with a folder part and a file that does not exist are both ignored without an error. The
// history entry goes only after the file has been removed, so a failed deletion leaves the two in
// agreement.
void BackupService::deleteBackup(const QString& fileName)
{
    if (!isPlainFileName(fileName)) return;
    const QString path = QDir(getBackupDirectory()).absoluteFilePath(fileName);
    if (!QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.remove())
        throw PosError(QStringLiteral("Cannot delete ") + path + QStringLiteral(": ") + file.errorString());
    removeFromBackupHistory(fileName);
}

// No stored history gives an empty list, but text that is not a JSON array throws. The two methods
// below write back what they get from here, so treating damaged text as empty would overwrite it.
Json BackupService::history() const
{
    const std::optional<QString> text = preferences_.getString(QStringLiteral("backup_history"));
    if (!text) return Json::array();
    Json list = JsonText::parseOrDiscarded(*text);
    if (!list.is_array()) throw PosError(QStringLiteral("The stored backup history is not a JSON array"));
    return list;
}

void BackupService::addToBackupHistory(const BackupInfo& info)
{
    Json list = history();
    list.push_back(info.toJson());
    preferences_.setString(QStringLiteral("backup_history"), QString::fromStdString(list.dump()));
}

// Removes all entries with this file name, as a repeated import of the same archive adds one each
// time. Entries of an unexpected shape are kept as they are.
void BackupService::removeFromBackupHistory(const QString& fileName)
{
    Json list = history();
    Json kept = Json::array();
    const std::string name = fileName.toStdString();
    for (Json& entry : list) {
        if (!(entry.is_object() && entry.value("fileName", Json()) == name)) kept.push_back(std::move(entry));
    }
    preferences_.setString(QStringLiteral("backup_history"), QString::fromStdString(kept.dump()));
}

// Deletes from the position of the limit onwards in the newest-first list: with a limit of 10 and
// 12 backups, those at positions 10 and 11 go. A negative limit counts as 0.
void BackupService::cleanupOldBackups()
{
    const qint64 keep = getMaxBackupsToKeep();
    std::vector<BackupInfo> backups = getAvailableBackups();
    // Archives with the pre-import prefix neither use up a place in the limit nor get deleted by
    // it.
    std::erase_if(backups, [](const BackupInfo& b) { return b.fileName.startsWith(kPreImportPrefix); });
    for (std::size_t i = static_cast<std::size_t>(std::max<qint64>(keep, 0)); i < backups.size(); ++i)
        deleteBackup(backups[i].fileName);
}

// Resolves a name inside the backup folder and throws for one with a folder part, where
// deleteBackup would simply return. Whether the file exists is left to the caller.
QString BackupService::backupPath(const QString& fileName) const
{
    if (!isPlainFileName(fileName))
        throw PosError(QStringLiteral("Not a backup file name: \"") + fileName + QLatin1Char('"'));
    return QDir(getBackupDirectory()).absoluteFilePath(fileName);
}

QString BackupService::timestampSuffix() { return Time::fileStamp(Clock::now()); }

// Lists the former data folders that restores left beside the live one. The hidden filter is there
// because a folder whose own name starts with a dot would otherwise be missed.
QStringList BackupService::preRestoreCopies() const
{
    const QFileInfo data(getDatabaseDirectory());
    const QDir beside = data.absoluteDir();
    QStringList copies;
    for (const QFileInfo& entry : beside.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName().startsWith(data.fileName() + kPreRestore)) copies << entry.absoluteFilePath();
    }
    // The names differ only after the common prefix, so descending text order means newest first
    // only as long as the stamps sort as text in the order of time. undoLastRestore and the
    // pruning depend on this.
    std::sort(copies.begin(), copies.end(), std::greater<>());
    return copies;
}

void BackupService::pruneOldPreRestoreCopies()
{
    const QStringList copies = preRestoreCopies();
    // Skips the newest copies and deletes the rest: of three copies, those at positions 0 and 1
    // stay and the one at 2 goes.
    for (qsizetype i = kPreRestoreCopiesKept; i < copies.size(); ++i) QDir(copies[i]).removeRecursively();
}

// Runs in three stages: unpack and check in staging folders, swap the folders with the store
// closed, then reopen the store. A failure in the first stage leaves the live data untouched, and
// if the restored data cannot be opened the former folders are put back. Images are secondary:
// failing to swap them is logged and does not stop the restore.
void BackupService::restoreBackup(const QString& fileName)
{
    const QString zipPath = backupPath(fileName);
    if (!QFileInfo(zipPath).isFile()) throw PosError(QStringLiteral("Backup file not found"));
    // Asked for before the store is closed, because finding the folder opens the store.
    const QString dataDir = getDatabaseDirectory();
    const QString imagesDir = getImagesDirectory();
    const QString dataStaging = dataDir + kStaging;
    const QString imagesStaging = imagesDir + kStaging;
    const std::lock_guard<std::mutex> oneAtATime(restoreMutex());

    // An optional, so that the barrier can be let go at a chosen moment: after the migration state
    // is back on success, and after the store has been reopened on failure.
    std::optional<SimpleDatabaseService::RestoreBarrier> barrier;
    bool closed = false;
    try {
        // Unpacked and checked while the till carries on: nothing is changed
        // until the swap, and only data the store can open is swapped in.
        const ArchiveExtractor archive(zipPath, restoreLimits_);
        // Decided from the entry names alone, before any of the archive is unpacked to disk.
        refuseTooManyTables(fileName, archive.fileNames());
        makeEmptyFolder(dataStaging, true);
        makeEmptyFolder(imagesStaging);
        const ArchiveExtractor::Result unpacked = archive.extract(
            ArchiveExtractor::backupTargets(dataStaging, imagesStaging), ArchiveExtractor::UnsafeEntries::Skip);
        const int tables = checkStagedTables(fileName, unpacked, dataStaging);
        if (tables == 0) {
            throw PosError(QStringLiteral("Backup \"") + fileName +
                           QStringLiteral("\" contains no database tables — nothing was changed."));
        }
        // Read and checked ahead of the swap, so that a malformed state refuses the restore while
        // the live data is still in place. An archive without this entry is accepted and brings no
        // state back.
        std::optional<Json> state;
        if (archive.contains(kStateEntry)) {
            state = JsonText::parseOrDiscarded(archive.readEntry(kStateEntry));
            if (!state->is_object())
                throw PosError(QStringLiteral("The backup's ") + kStateEntry + QStringLiteral(" is not a JSON object"));
        }

        barrier.emplace(store_.beginRestore());
        closed = true;  // from here on the store is opened again, whatever happens
        store_.prepareForRestore();
        const QString stamp = timestampSuffix();
        const QString dataCopy = dataDir + kPreRestore + stamp;
        // Remembers whether a former data folder was set aside. The rollback below needs to know,
        // since without one there is only the restored folder to move away.
        const bool dataAside = swapFolders(dataDir, dataStaging, dataCopy);
        // The data is restored from here on: a failure with the images leaves
        // the former images in place and the restore goes on.
        std::optional<QString> imagesCopy;
        try {
            // Uses the same stamp as the data copy, and notes the path only when a folder was
            // really set aside, so the rollback touches the images only if there are former ones
            // to return.
            if (swapFolders(imagesDir, imagesStaging, imagesDir + kPreRestore + stamp))
                imagesCopy = imagesDir + kPreRestore + stamp;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Database restored but images could not be replaced: ") +
                      QString::fromUtf8(e.what()));
            removeFolder(imagesStaging);
        }
        Log::ok(QStringLiteral("Restored %1 tables from \"").arg(tables) + fileName +
                QStringLiteral("\". Previous data kept at \"") + QFileInfo(dataCopy).fileName() +
                QStringLiteral("\"."));
        try {
            store_.reinitializeAfterRestore();
        } catch (const std::exception& e) {
            // The till must end on data it can open: the former folders go back.
            const QString reason = QString::fromUtf8(e.what());
            // The store is still marked as closed when this ends, so the exception thrown below
            // makes the outer handler open the former data again.
            putFormerFolderBack(dataDir, dataAside ? std::optional<QString>(dataCopy) : std::nullopt, stamp, reason);
            if (imagesCopy) putFormerFolderBack(imagesDir, imagesCopy, stamp, reason);
            throw PosError(QStringLiteral("The data of backup \"") + fileName +
                           QStringLiteral("\" could not be opened (") + reason +
                           QStringLiteral("); the former data was put back — nothing was changed."));
        }
        // From here the store is open on the restored data, and the handler below must not open it
        // a second time.
        closed = false;
        // Done while the barrier still holds back other threads, so they do not work on the
        // restored tables before the state belonging to them is in place.
        if (state) bringBackMigrationState(*state);
        barrier.reset();
        pruneOldPreRestoreCopies();
    } catch (const std::exception& e) {
        removeFolder(dataStaging);
        removeFolder(imagesStaging);
        // The store is reopened before the barrier is released; in the other order, waiting
        // threads could run table operations against a closed store.
        if (closed) reopenAfterFailure();
        barrier.reset();
        // The restore's own refusals reach the caller as they are; a failure
        // of the engine or of a library is told as a failed restore.
        if (dynamic_cast<const PosError*>(&e) && !dynamic_cast<const SqliteError*>(&e)) throw;
        throw PosError(QStringLiteral("Failed to restore backup: ") + QString::fromUtf8(e.what()));
    }
}

// Counts only entries that would become tables, by the same rule checkStagedTables uses, so
// images, snapshots and previous copies do not count towards the limit.
void BackupService::refuseTooManyTables(const QString& fileName, const QStringList& entries) const
{
    std::size_t tables = 0;
    for (const QString& entry : entries) {
        if (!tableFileOfEntry(entry).isEmpty()) ++tables;
    }
    if (tables > JsonToSqliteMigrator::maxTables()) {
        throw PosError(QStringLiteral("Backup \"%1\" holds %2 tables, more than the %3 a till can hold — nothing "
                                      "was changed.")
                           .arg(fileName)
                           .arg(tables)
                           .arg(JsonToSqliteMigrator::maxTables()));
    }
}

// Returns how many usable tables were unpacked; restoreBackup refuses an archive with 0. The first
// table with a bad name or bad content ends the restore by an exception, so there is no partial
// restore of the good ones.
int BackupService::checkStagedTables(const QString& fileName, const ArchiveExtractor::Result& unpacked,
                                     const QString& dataStaging) const
{
    const QDir staging(dataStaging);
    int tables = 0;
    for (const QString& entry : unpacked.written) {
        if (!entry.startsWith(kDatabasePrefix)) continue;
        const QString name = entry.mid(kDatabasePrefix.size());
        // Looks for ".db" anywhere in the last part of the name, so that companions such as
        // "store.db-wal" are caught along with "store.db". The file is deleted from staging and
        // the restore goes on.
        if (QFileInfo(name).fileName().contains(QLatin1String(".db"))) {
            // A backup holds the tables, never a database: the store would
            // open such a file instead of importing the tables checked here.
            Log::line(QStringLiteral("🛑 Skipping unsafe archive entry: ") + entry);
            QFile::remove(staging.absoluteFilePath(name));
            continue;
        }
        if (tableFileOfEntry(entry).isEmpty()) continue;
        // The name is checked first and without its 5 characters ".json"; the file is only opened
        // when the name is acceptable.
        std::optional<QString> problem = JsonToSqliteMigrator::tableNameProblem(name.chopped(5));
        if (!problem) problem = JsonToSqliteMigrator::tableFileProblem(staging.absoluteFilePath(name));
        if (problem) {
            throw PosError(QStringLiteral("Backup \"") + fileName +
                           QStringLiteral("\" cannot be restored — nothing was changed: ") + entry +
                           QStringLiteral(": ") + *problem + QLatin1Char('.'));
        }
        ++tables;
    }
    return tables;
}

// Undoes the swap of one folder after the store could not open the restored data. With a former
// copy the two trade places; without one the restored folder is merely moved away, which leaves no
// folder, as before the restore. The restored data is deleted only after that has worked.
void BackupService::putFormerFolderBack(const QString& folder, const std::optional<QString>& formerCopy,
                                        const QString& stamp, const QString& reason)
{
    try {
        store_.prepareForRestore();  // whatever the failed opening left open
        const QString failed = folder + kFailedRestore + stamp;
        if (formerCopy) {
            swapFolders(folder, *formerCopy, failed);
        } else if (QFileInfo::exists(folder) && !QDir().rename(folder, failed)) {
            throw PosError(QStringLiteral("Cannot move ") + folder + QStringLiteral(" to ") + failed);
        }
        removeFolder(failed);
    } catch (const std::exception& e) {
        throw PosError(QStringLiteral("The restored data could not be opened (") + reason +
                       QStringLiteral(") and the former folder could not be put back: ") + QString::fromUtf8(e.what()));
    }
}

// Passes rename_ on when one is set and otherwise leaves the renaming to FolderSwap. The result
// tells whether a former folder now lies at the aside path.
bool BackupService::swapFolders(const QString& current, const QString& replacement, const QString& aside) const
{
    return rename_ ? FolderSwap::replace(current, replacement, aside, rename_)
                   : FolderSwap::replace(current, replacement, aside);
}

// Called while another failure is being handled, so a standard exception from the reopening is
// logged and not thrown; it would otherwise replace the failure the caller should see.
void BackupService::reopenAfterFailure()
{
    try {
        store_.reinitializeAfterRestore();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not re-open database after failed restore: ") + QString::fromUtf8(e.what()));
    }
}

// The backup's migration_state keys over those of the restored store, as one
// transaction; this till's identity stays, and the start-up repairs look at
// the restored tables whole (their marks stay behind).
void BackupService::bringBackMigrationState(const Json& state)
{
    try {
        store_.withDatabase([&](AppDatabase& db) {
            // An exception before the commit leaves the transaction uncommitted, so the keys come
            // back together or not at all.
            SqliteTransaction transaction(db.sql());
            for (auto it = state.begin(); it != state.end(); ++it) {
                const QString name = QString::fromStdString(it.key());
                const Json& value = it.value();
                if (kIdentityKeys.contains(name) || RepairMarks::isMark(name)) continue;
                // Strings are stored without their JSON quotes and other values as JSON text:
                // "abc" is stored as abc, the number 5 as 5 and true as true.
                db.setMigrationState(name, value.is_string() ? QString::fromStdString(value.get<std::string>())
                                                             : QString::fromStdString(value.dump()));
            }
            transaction.commit();
        });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Database restored but its sync state could not be brought back: ") +
                  QString::fromUtf8(e.what()));
    }
}

// Swaps the newest pre-restore copy back in and keeps the data it replaces under the ".undone_"
// suffix. The copy is used up by this, so a second call goes back to the next older one. Only the
// data folder is exchanged; the images stay as they are.
void BackupService::undoLastRestore()
{
    const std::lock_guard<std::mutex> oneAtATime(restoreMutex());
    // The copies and the data folder are looked up before the store is closed, as both lookups
    // open it.
    const QStringList copies = preRestoreCopies();
    if (copies.isEmpty()) throw PosError(QStringLiteral("No pre-restore copy available to undo."));
    const QString dataDir = getDatabaseDirectory();
    const QString newest = copies.front();
    const QString stamp = timestampSuffix();

    const SimpleDatabaseService::RestoreBarrier barrier = store_.beginRestore();
    store_.prepareForRestore();
    try {
        swapFolders(dataDir, newest, dataDir + kUndone + stamp);
    } catch (...) {
        // When the swap fails the store is opened again before the exception leaves and the
        // barrier is released, so the till is not left closed.
        reopenAfterFailure();
        throw;
    }
    Log::ok(QStringLiteral("Undid the last restore — recovered ") + QFileInfo(newest).fileName());
    store_.reinitializeAfterRestore();
}

// Copies the archive into the backup folder under its own file name, replacing a backup of that
// name, and then reads the copy and not the source. An archive without metadata is dated with the
// time of the import. The import is added to the history, but no pruning takes place here.
BackupInfo BackupService::importBackup(const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    if (!source.isFile()) throw PosError(QStringLiteral("Source file not found"));
    const QString copy = backupPath(source.fileName());
    copyReplacing(source.absoluteFilePath(), copy);
    if (!AppPaths::makePrivateFile(copy))
        Log::warn(QStringLiteral("Could not make the imported backup readable by this user alone: ") + copy);

    const ZipReader zip(copy);
    std::optional<QByteArray> metadata;
    if (zip.contains(kMetadataEntry)) metadata = zip.read(kMetadataEntry, ArchiveExtractor::kSmallEntryMaxBytes);
    const BackupInfo info = BackupInfo::fromMetadata(source.fileName(), QFileInfo(copy).size(), Clock::now(), metadata);
    addToBackupHistory(info);
    return info;
}

// The name must be plain, so the copy always lands directly in the destination folder, where a
// file of the same name is replaced. Returns the full path of the copy.
QString BackupService::exportBackup(const QString& fileName, const QString& destinationFolder)
{
    const QString source = backupPath(fileName);
    if (!QFileInfo(source).isFile()) throw PosError(QStringLiteral("Backup file not found"));
    const QString target = QDir(destinationFolder).absoluteFilePath(fileName);
    copyReplacing(source, target);
    return target;
}
