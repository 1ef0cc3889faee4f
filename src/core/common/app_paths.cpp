/*
 * Works out the program's folders from the environment and Qt's standard locations, and restricts
 * folders and files to their owner. The data, legacy, image and backup folders hang below
 * documentsDir, so one variable moves them together, while the configuration and downloads folders
 * read it themselves. Paths are computed afresh at each call, and asking for one creates nothing
 * on disk.
 */
#include "core/common/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

QString AppPaths::documentsDir()
{
    // An unset variable and an empty one are alike here: both lead to the documents folder.
    const QString home = qEnvironmentVariable("VAXEL_POS_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(home);
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    return QDir::cleanPath(docs);
}

bool AppPaths::makePrivateFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (!folder.exists()) {
        // Made with the owner's access alone, so it is never open to others.
        const QString parent = folder.absolutePath();
        if (!QDir().mkpath(parent)) return false;
        // mkdir also fails when the folder has appeared since the check above, so a directory
        // found there still counts as success.
        if (!QDir().mkdir(folder.absoluteFilePath(), kOwnerOnlyFolder) && !QFileInfo(path).isDir()) return false;
        return true;
    }
    if (!folder.isDir()) return false;
    // One bit of kOthers is enough: a folder at 0755 is set to 0700, one already at 0700 is left
    // alone.
    if (folder.permissions() & kOthers) QFile::setPermissions(path, kOwnerOnlyFolder);
    return true;
}

bool AppPaths::makePrivateFile(const QString& path)
{
    return QFileInfo(path).isFile() && QFile::setPermissions(path, kOwnerOnlyFile);
}

// cleanPath folds a doubled slash, so "/srv/pos/" and "a" give "/srv/pos/a".
QString AppPaths::join(const QString& a, const QString& b) { return QDir::cleanPath(a + QLatin1Char('/') + b); }

QString AppPaths::dataDir() { return join(documentsDir(), QStringLiteral("vaxel_pos_data")); }

QString AppPaths::legacyDbDir() { return join(documentsDir(), QStringLiteral("vaxel_pos")); }

QString AppPaths::imagesDir() { return join(documentsDir(), QStringLiteral("vaxel_pos_images")); }

QString AppPaths::backupsDir() { return join(documentsDir(), QStringLiteral("vaxel_pos_backups")); }

QString AppPaths::configDir()
{
    const QString home = qEnvironmentVariable("VAXEL_POS_HOME");
    if (!home.isEmpty()) return join(home, QStringLiteral(".config"));
    // Qt builds this location from the organisation and application names, so they must be set
    // before the first call.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) dir = join(QDir::homePath(), QStringLiteral(".config/vaxel-pos"));
    return QDir::cleanPath(dir);
}

QString AppPaths::downloadsDir()
{
    const QString home = qEnvironmentVariable("VAXEL_POS_HOME");
    if (!home.isEmpty()) return join(home, QStringLiteral("Downloads"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty()) dir = join(QDir::homePath(), QStringLiteral("Downloads"));
    return QDir::cleanPath(dir);
}
