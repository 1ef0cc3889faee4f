#pragma once

#include "core/data/zip_reader.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Unpacks a ZIP archive that came from outside the program (a backup chosen
// by the user) into folders of our own, safely: entries are streamed to disk,
// never held whole in memory; an entry to be written that is a link, or whose
// name could leave its folder (absolute, "..", backslashes, drive letters,
// control characters), is unsafe: it either refuses the whole archive before
// anything is written or is skipped with a log line, as the caller asks; the
// number of entries and the total of uncompressed bytes are capped, the
// latter on the bytes actually written. A small archive cannot unpack to a
// huge one: an entry that expands to more than maxExpansion times its
// compressed size, or an archive to more than maxExpansion times its own
// size (beyond kExpansionFloorBytes, which any archive may reach), refuses
// the archive, and an entry larger than its target's cap is left out with a
// log line; both are judged on the sizes the archive declares before
// anything is written, and again on the bytes written, for the declared
// sizes may lie. Failures throw PosError; files already written stay where
// they are (the caller removes its staging folders), except the one being
// written when it failed.
class ArchiveExtractor {
public:
    // File entries whose name begins with prefix go below folder, at the
    // rest of their name; those larger than maxEntryBytes (0: no cap) are
    // left out with the log line "🛑 Skipping archive entry larger than
    // <cap> bytes: <name>".
    struct Target {
        QString prefix;
        QString folder;
        std::uint64_t maxEntryBytes = 0;
    };
    struct Limits {
        std::uint64_t maxTotalBytes = std::uint64_t(8) << 30;  // 8 GiB
        std::uint64_t maxEntries = 200000;
        std::uint64_t maxExpansion = 200;
    };
    // What an unsafe entry does: refuse the archive, or be left out with the
    // log line "🛑 Skipping unsafe archive entry: <name>".
    enum class UnsafeEntries { Refuse, Skip };
    struct Result {
        QStringList written;    // entry names, in archive order
        QStringList skipped;    // unsafe entry names left out, in archive order
        QStringList oversized;  // entry names left out for their target's cap, in archive order
        std::uint64_t bytes = 0;
        // How many written entries begin with prefix and end with suffix.
        int countWritten(const QString& prefix, const QString& suffix = {}) const;
    };

    static constexpr std::uint64_t kSmallEntryMaxBytes = 16u << 20;
    // What an entry, and the whole archive, may expand to whatever the ratio.
    static constexpr std::uint64_t kExpansionFloorBytes = 1u << 20;

    // Opens the archive and checks its number of entries.
    explicit ArchiveExtractor(const QString& zipPath);
    ArchiveExtractor(const QString& zipPath, Limits limits);

    // The places of a backup's entries: database/ into the data staging
    // folder, versions/ into its versions subfolder, images/ into the images
    // staging folder, each picture within the images folder's cap
    // (ImageStorageService::kMaxPictureBytes).
    static std::vector<Target> backupTargets(const QString& dataStaging, const QString& imagesStaging);

    // Writes every file entry that a target takes (the first matching prefix;
    // entries no target takes, and those with nothing after the prefix, are
    // left out), creating subfolders and replacing existing files.
    Result extract(const std::vector<Target>& targets, UnsafeEntries unsafe = UnsafeEntries::Refuse) const;

    // The names of the file entries, in archive order.
    QStringList fileNames() const;
    // Whether the archive holds a file entry of that name.
    bool contains(const QString& name) const;
    // One small entry read whole; fails when it holds more than maxBytes.
    QByteArray readEntry(const QString& name, std::uint64_t maxBytes = kSmallEntryMaxBytes) const;

    // Why a path below a target folder is unsafe, or empty when it is a plain
    // relative path of "/"-separated names.
    static QString nameProblem(const QString& relative);

private:
    // Whether bytes unpacked from compressed bytes pass the expansion limit.
    bool expandsTooMuch(std::uint64_t bytes, std::uint64_t compressed) const;

    QString path_;
    Limits limits_;
    ZipReader zip_;
    std::vector<ZipReader::Entry> entries_;
    std::uint64_t archiveBytes_ = 0;
};
