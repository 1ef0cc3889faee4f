/*
 * Keeps finished PDFs in one folder per user id under the temporary folder: save has folder make
 * and check it before each write, while isInside only compares paths and makes nothing.
 */
#include "core/documents/document_files.h"

#include "core/common/atomic_file.h"
#include "core/common/pos_error.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString documentFolderPath()
{
    return QDir::cleanPath(QDir::tempPath() + QStringLiteral("/vaxel-documents-") +
                           QString::number(static_cast<qulonglong>(::getuid())));
}

}  // namespace

QString DocumentFiles::folder()
{
    const QString path = documentFolderPath();
    const QByteArray native = QFile::encodeName(path);
    // EEXIST passes because mkdir reports it for a link or a plain file too; the checks below
    // decide whether the entry will do.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw PosError(QStringLiteral("Cannot make the documents folder ") + path);
    struct stat info {};
    // lstat does not follow links, so a link to a directory fails S_ISDIR.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw PosError(QStringLiteral("The documents folder is not this user's own: ") + path);
    // A folder of mode 0755 has 055 left under the mask and is narrowed to 0700; it throws only
    // when that fails.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw PosError(QStringLiteral("The documents folder is open to others: ") + path);
    return path;
}

QString DocumentFiles::sanitizeFilename(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    return out;
}

QString DocumentFiles::save(const QByteArray& pdf, const QString& name)
{
    const QString path = folder() + QLatin1Char('/') + sanitizeFilename(name);
    AtomicFile::write(path, pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

bool DocumentFiles::isInside(const QString& path)
{
    const QFileInfo file(path);
    // A file in a subfolder has another parent path and gives false.
    return QDir::cleanPath(file.absolutePath()) == documentFolderPath();
}
