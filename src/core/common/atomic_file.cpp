/*
 * Each failed step becomes a WriteError, and leaving write without a successful commit drops the
 * temporary file, so the old content stays.
 */
#include "core/common/atomic_file.h"

#include <QSaveFile>

AtomicFile::WriteError::WriteError(const QString& path, const QString& reason)
    : PosError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + reason),
      reason_(reason)
{}

void AtomicFile::write(const QString& path, const QByteArray& bytes,
                       std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || (permissions && !file.setPermissions(*permissions)))
        throw WriteError(path, file.errorString());
    // A short write counts as a failure too, and then commit is not reached.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString error = file.errorString();
        throw WriteError(path, error.isEmpty() ? QStringLiteral("the data did not reach the disk") : error);
    }
}
