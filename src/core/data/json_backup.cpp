/*
 * Archives the files of the data folder into a zip beside it and returns the path once the archive
 * has been reopened and its entry names compared with the list of files. The list is gathered and
 * sorted first, ZipWriter stores it, and ZipReader then supplies the names to check. A missing
 * folder, an empty list or an absent entry throws PosError, so a returned path means the name
 * check passed.
 */
#include "core/data/json_backup.h"

#include "core/common/app_paths.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/zip_reader.h"
#include "core/data/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

QString createJsonBackup(const QString& dataFolder)
{
    const QDir data(dataFolder);
    if (!data.exists()) throw PosError(QStringLiteral("Backup source does not exist: ") + dataFolder);

    const QString stamp = Time::fileStamp(Clock::now());
    // Beside the data folder, not in it, so the recursive walk below does not pick up earlier
    // archives.
    const QString backupDir =
        QFileInfo(data.absolutePath()).dir().absoluteFilePath(QStringLiteral("vaxel_pos_backups"));
    if (!AppPaths::makePrivateFolder(backupDir))
        throw PosError(QStringLiteral("Cannot create the backup folder ") + backupDir);
    const QString zipPath =
        QDir(backupDir).absoluteFilePath(QStringLiteral("pre_sqlite_") + stamp + QStringLiteral(".zip"));

    QStringList files;
    QDirIterator it(data.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The match is anywhere in the name, so both "till.db" and "till.db-wal" are left out. A
        // folder holding nothing else gives an empty list and throws below.
        if (!QFileInfo(path).fileName().contains(QStringLiteral(".db"))) files << path;
    }
    files.sort();
    if (files.isEmpty()) {
        throw PosError(QStringLiteral("Nothing to back up in ") + dataFolder +
                       QStringLiteral(" — refusing to migrate without a backup of existing data."));
    }

    {
        // The writer's scope ends before the reader opens the same path.
        ZipWriter zip(zipPath);
        for (const auto& f : files) zip.addFile(data.relativeFilePath(f), f);
        zip.close();
    }

    const ZipReader reader(zipPath);
    const QStringList entries = reader.fileNames();
    const QSet<QString> names(entries.begin(), entries.end());
    for (const auto& f : files) {
        const QString name = data.relativeFilePath(f).replace('\\', '/');
        if (!names.contains(name)) {
            throw PosError(QStringLiteral("Backup verification failed: \"") + name +
                           QStringLiteral("\" missing from ") + zipPath + QStringLiteral(" — aborting migration."));
        }
    }
    return zipPath;
}
