#include "core/common/atomic_file.h"

#include <QSaveFile>

QString AtomicFile::write(const QString& path, const QByteArray& bytes,
                          std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || (permissions && !file.setPermissions(*permissions)))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString error = file.errorString();
        return error.isEmpty() ? QStringLiteral("the data did not reach the disk") : error;
    }
    return QString();
}
