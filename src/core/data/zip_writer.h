#pragma once

#include <QByteArray>
#include <QString>

typedef struct zip zip_t;

// Writes a ZIP archive. Entries are named with "/" separators; a file entry
// keeps its file's modification time. Every failure throws PosError; an
// archive that was not closed successfully is removed.
class ZipWriter {
public:
    explicit ZipWriter(const QString& zipPath);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addFile(const QString& entryName, const QString& filePath);
    void addData(const QString& entryName, const QByteArray& data);
    // Writes the archive to disk.
    void close();

private:
    [[noreturn]] void fail(const QString& what);
    QString path_;
    zip_t* zip_ = nullptr;
};
