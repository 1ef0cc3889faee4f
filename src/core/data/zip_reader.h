#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

typedef struct zip zip_t;

// Reads a ZIP archive; opening checks its consistency. Failures throw PosError.
class ZipReader {
public:
    // One entry as the central directory describes it.
    struct Entry {
        std::uint64_t index = 0;
        QString name;
        std::uint64_t size = 0;            // declared uncompressed size
        std::uint64_t compressedSize = 0;  // the bytes it takes in the archive
        bool folder = false;               // name ends with "/"
        bool link = false;                 // a symbolic link (Unix mode) or reparse point (DOS attributes)
    };
    // Takes each piece of an entry's bytes as it is read.
    using Sink = std::function<void(const char* data, std::size_t size)>;

    explicit ZipReader(const QString& zipPath);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Names of the file entries (folder entries left out), in archive order.
    QStringList fileNames() const;
    // Every entry, folders included, in archive order.
    std::vector<Entry> entries() const;
    bool contains(const QString& name) const;
    // The whole entry; fails when it holds more than maxBytes (counted on the
    // bytes read, whatever size the archive declares).
    QByteArray read(const QString& name,
                    std::uint64_t maxBytes = static_cast<std::uint64_t>(std::numeric_limits<int>::max())) const;
    // Hands the entry's bytes to sink piece by piece, never holding the whole
    // entry; fails, with what was already handed over, once more than
    // maxBytes would be. Returns the number of bytes handed over.
    std::uint64_t stream(const Entry& entry, const Sink& sink, std::uint64_t maxBytes) const;

private:
    std::uint64_t streamIndex(std::uint64_t index, const QString& name, const Sink& sink, std::uint64_t maxBytes) const;
    QString path_;
    zip_t* zip_ = nullptr;
};
