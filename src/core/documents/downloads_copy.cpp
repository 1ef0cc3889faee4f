/*
 * Copies a finished PDF to the Downloads folder and tells whether a path lies directly in it; a
 * missing home makes homeFolder throw, which copy and isInside catch, answering with the source
 * path and with false.
 */
#include "core/documents/downloads_copy.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DownloadsCopy::homeFolder()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) home = qEnvironmentVariable("USERPROFILE");
    if (home.isEmpty()) throw PosError(QStringLiteral("Cannot find home directory"));
    return QDir::cleanPath(home);
}

QString DownloadsCopy::downloadsFolder() { return QDir::cleanPath(homeFolder() + QStringLiteral("/Downloads")); }

QString DownloadsCopy::copy(const QString& file, qint64 nowMs)
{
    try {
        const QString folder = downloadsFolder();
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot make ") + folder);
        // completeBaseName drops only the last suffix: "A.1.pdf" at 5 becomes "A.1_5.pdf".
        const QString target = folder + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('_') +
                               QString::number(nowMs) + QStringLiteral(".pdf");
        // QFile::copy does not overwrite, so a target that already exists fails here and the
        // caller gets the source path.
        if (!QFile::copy(file, target)) throw PosError(QStringLiteral("Cannot copy the document to ") + target);
        return target;
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("📄 The document stays in its own folder: ") + PosError::messageOf(e));
        return file;
    }
}

bool DownloadsCopy::isInside(const QString& path)
{
    try {
        return QDir::cleanPath(QFileInfo(path).absolutePath()) == downloadsFolder();
    } catch (const std::exception&) {
        return false;
    }
}
