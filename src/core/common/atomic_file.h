#pragma once

#include "core/common/pos_error.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

// Replaces a file's content whole: the bytes go to a temporary file that is
// flushed and renamed over the old one, so a reader sees either the old file
// or the new one, never a part.
class AtomicFile {
public:
    // The bytes did not reach the disk; the old file is unchanged. what() is
    // "cannot write <path>: <reason>".
    class WriteError : public PosError {
    public:
        WriteError(const QString& path, const QString& reason);
        // Why the write failed, as the file system tells it.
        QString reason() const { return reason_; }

    private:
        QString reason_;
    };

    AtomicFile() = delete;

    // Throws WriteError when the bytes do not reach the disk. With
    // permissions, the file has them before any content is written.
    static void write(const QString& path, const QByteArray& bytes,
                      std::optional<QFileDevice::Permissions> permissions = std::nullopt);
};
