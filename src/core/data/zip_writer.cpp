/*
 * Builds a ZIP archive through libzip, where adding an entry only registers a source and close()
 * does the reading, compressing and writing. A non-null zip_ marks an archive still unfinished: a
 * successful close and fail() both clear it, so the destructor discards and removes only what was
 * left open. Both add methods end in added(), which applies the level and time set at that moment,
 * and both need an archive not yet closed.
 */
#include "core/data/zip_writer.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <QFile>
#include <zip.h>

ZipWriter::ZipWriter(const QString& zipPath) : path_(zipPath)
{
    int error = 0;
    zip_ = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw PosError(QStringLiteral("Cannot create archive ") + zipPath + QStringLiteral(": ") + msg);
    }
}

ZipWriter::~ZipWriter()
{
    if (zip_) {
        zip_discard(zip_);
        QFile::remove(path_);
    }
}

void ZipWriter::fail(const QString& what)
{
    // The text belongs to zip_, so it is copied before the discard frees it.
    const QString msg = what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(zip_));
    zip_discard(zip_);
    zip_ = nullptr;
    QFile::remove(path_);
    throw PosError(msg);
}

void ZipWriter::addFile(const QString& entryName, const QString& filePath)
{
    if (!QFile::exists(filePath)) fail(QStringLiteral("Cannot add missing file ") + filePath);
    // Offset 0 and length -1 take the whole file.
    zip_source_t* src = zip_source_file(zip_, QFile::encodeName(filePath).constData(), 0, -1);
    if (!src) fail(QStringLiteral("Cannot read ") + filePath);
    const zip_int64_t index =
        zip_file_add(zip_, entryName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add hands the source to the archive; after a failed one it is still ours to
    // free. An entry of the same name is replaced, not refused.
    if (index < 0) {
        zip_source_free(src);
        fail(QStringLiteral("Cannot add ") + entryName);
    }
    added(index, entryName);
}

void ZipWriter::addData(const QString& entryName, const QByteArray& data)
{
    // libzip reads the buffer when the archive is closed: hand it a copy it frees.
    void* copy = malloc(static_cast<size_t>(data.size()) + 1);
    // The extra byte requested keeps the size above zero for empty data, so null can only mean
    // that memory ran out.
    if (!copy) fail(QStringLiteral("Out of memory adding ") + entryName);
    memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
    zip_source_t* src = zip_source_buffer(zip_, copy, static_cast<zip_uint64_t>(data.size()), 1);
    if (!src) {
        // The source would have freed the copy, but none was made.
        free(copy);
        fail(QStringLiteral("Cannot add ") + entryName);
    }
    const zip_int64_t index =
        zip_file_add(zip_, entryName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // Frees the copy too, which the source owns by now.
        zip_source_free(src);
        fail(QStringLiteral("Cannot add ") + entryName);
    }
    added(index, entryName);
}

void ZipWriter::added(qint64 index, const QString& entryName)
{
    const auto i = static_cast<zip_uint64_t>(index);
    if (deflateLevel_ > 0 &&
        zip_set_file_compression(zip_, i, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(deflateLevel_)) != 0)
        fail(QStringLiteral("Cannot set the compression of ") + entryName);
    if (entryTime_.isValid() && zip_file_set_mtime(zip_, i, static_cast<time_t>(entryTime_.toSecsSinceEpoch()), 0) != 0)
        fail(QStringLiteral("Cannot set the time of ") + entryName);
}

void ZipWriter::close()
{
    if (!zip_) return;
    // A failed zip_close leaves the archive open, so fail() can still read its error and discard
    // it.
    if (zip_close(zip_) != 0) fail(QStringLiteral("Cannot write archive ") + path_);
    zip_ = nullptr;
    // Written into a private folder, then kept to this user alone wherever it lies.
    if (!AppPaths::makePrivateFile(path_))
        Log::warn(QStringLiteral("Could not make the archive readable by this user alone: ") + path_);
}
