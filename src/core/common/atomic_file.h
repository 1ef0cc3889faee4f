#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

// Replaces a file's content whole: the bytes go to a temporary file that is
// flushed and renamed over the old one, so a reader sees either the old file
// or the new one, never a part.
class AtomicFile {
public:
    AtomicFile() = delete;

    // Empty on success, else the reason the bytes did not reach the disk (the
    // old file is then unchanged). With permissions, the file has them before
    // any content is written.
    static QString write(const QString& path, const QByteArray& bytes,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);
};
