#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

typedef struct zip zip_t;

// Writes a ZIP archive: a backup of the business's data, so the archive is
// readable by this user alone (mode 0600). Entries are named with "/"
// separators; a file entry keeps its file's modification time. Every failure
// throws PosError; an archive that was not closed successfully is removed.
class ZipWriter {
public:
    explicit ZipWriter(const QString& zipPath);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A file entry's content is read from disk when the archive is written, so
    // an archive of any size is never held in memory.
    void addFile(const QString& entryName, const QString& filePath);
    void addData(const QString& entryName, const QByteArray& data);
    // For the entries added afterwards: Deflate at this level (1 fastest .. 9
    // smallest) instead of the library's default, and this modification time
    // instead of the file's (or the time of adding, for data).
    void setDeflateLevel(int level) { deflateLevel_ = level; }
    void setEntryTime(const QDateTime& time) { entryTime_ = time; }
    // Writes the archive to disk.
    void close();

private:
    [[noreturn]] void fail(const QString& what);
    void added(qint64 index, const QString& entryName);
    QString path_;
    int deflateLevel_ = 0;
    QDateTime entryTime_;
    zip_t* zip_ = nullptr;
};
