/*
 * Unpacks chosen parts of a zip archive into target folders under limits on entry count, size and
 * expansion. The constructor reads the entry list and refuses an archive with too many entries.
 * extract then makes two passes: it matches entries to targets by name prefix and checks names and
 * declared sizes, then streams the planned entries to files while counting the real bytes. Its
 * Result tells what was written, skipped as unsafe or left out as oversized; a broken limit of the
 * whole archive ends in a PosError instead.
 */
#include "core/data/archive_extractor.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/image_storage_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

struct Planned {
    // Points into entries_, which must not change while a plan is in use.
    const ZipReader::Entry* entry;
    QString destination;
    std::uint64_t maxBytes;  // 0: no cap
};

// An entry that turned out larger than its target's cap while it was written.
struct EntryOverCap {};

PosError refused(const QString& zipPath, const QString& reason)
{
    return PosError(QStringLiteral("Refusing archive ") + zipPath + QStringLiteral(": ") + reason);
}

// The entry's place below the target folder, which it must lie strictly inside.
QString destinationOf(const QString& folder, const QString& relative)
{
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath resolves dots as text only. The slash in the comparison keeps siblings out: with
    // root /data/images, the path /data/images2/a does not match. An empty result means outside.
    const QString destination = QDir::cleanPath(root + QLatin1Char('/') + relative);
    return destination.startsWith(root + QLatin1Char('/')) ? destination : QString();
}

}  // namespace

int ArchiveExtractor::Result::countWritten(const QString& prefix, const QString& suffix) const
{
    int count = 0;
    for (const QString& name : written) {
        // The names are the archive's own, target prefix included: images/a.png counts for prefix
        // images/ with suffix .png.
        if (name.startsWith(prefix) && name.endsWith(suffix)) ++count;
    }
    return count;
}

ArchiveExtractor::ArchiveExtractor(const QString& zipPath) : ArchiveExtractor(zipPath, Limits()) {}

// entries_ is filled from zip_, so the class must declare zip_ first. The size is clamped at 0
// because a negative one would turn into a huge unsigned number and defeat the expansion check.
ArchiveExtractor::ArchiveExtractor(const QString& zipPath, Limits limits)
    : path_(zipPath),
      limits_(limits),
      zip_(zipPath),
      entries_(zip_.entries()),
      archiveBytes_(static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(zipPath).size(), 0)))
{
    if (entries_.size() > limits_.maxEntries) {
        throw refused(path_, QStringLiteral("it holds %1 entries, more than the %2 allowed")
                                 .arg(entries_.size())
                                 .arg(limits_.maxEntries));
    }
}

std::vector<ArchiveExtractor::Target> ArchiveExtractor::backupTargets(const QString& dataStaging,
                                                                      const QString& imagesStaging)
{
    // The first matching prefix wins in extract, and the rest of the name is kept below the
    // folder: images/a/b.png lands in a/b.png under imagesStaging. Only pictures are given a size
    // cap here.
    return {{QStringLiteral("database/"), dataStaging},
            {QStringLiteral("versions/"), dataStaging + QStringLiteral("/versions")},
            {QStringLiteral("images/"), imagesStaging, ImageStorageService::kMaxPictureBytes}};
}

bool ArchiveExtractor::expandsTooMuch(std::uint64_t bytes, std::uint64_t compressed) const
{
    // A maxExpansion of 0 turns the ratio check off, and output up to the floor passes at any
    // ratio, since small repetitive files compress very well.
    if (limits_.maxExpansion == 0 || bytes <= kExpansionFloorBytes) return false;
    // Here the product below would overflow; it would exceed any 64-bit byte count, so the ratio
    // cannot be broken.
    if (compressed > std::numeric_limits<std::uint64_t>::max() / limits_.maxExpansion) return false;
    // With a maxExpansion of 100, 1000 compressed bytes may become 100000 bytes but not 100001,
    // once above the floor.
    return bytes > compressed * limits_.maxExpansion;
}

// Returns a phrase that extract puts into its message, or an empty string for an acceptable name.
// Backslash and colon are refused on every platform, as Windows gives them a meaning in paths.
QString ArchiveExtractor::nameProblem(const QString& relative)
{
    for (const QChar c : relative) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("a control character");
        if (c == QLatin1Char('\\')) return QStringLiteral("a backslash");
        if (c == QLatin1Char(':')) return QStringLiteral("a drive letter or stream name");
    }
    if (relative.startsWith(QLatin1Char('/'))) return QStringLiteral("an absolute path");
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        // split keeps empty parts, so both a//b and a trailing slash are caught here.
        if (part.isEmpty()) return QStringLiteral("an empty path component");
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("a \".\" or \"..\" component");
    }
    return {};
}

// The unsafe argument decides only about links and bad names: refuse the archive or skip the
// entry. Excessive expansion throws in either mode, while an entry over its target's cap is just
// left out.
ArchiveExtractor::Result ArchiveExtractor::extract(const std::vector<Target>& targets, UnsafeEntries unsafe) const
{
    const auto expandsRefusal = [&](const QString& name, std::uint64_t bytes, std::uint64_t compressed) {
        return refused(path_, QStringLiteral("entry \"%1\" expands from %2 to %3 bytes, more than %4 times its size")
                                  .arg(name)
                                  .arg(compressed)
                                  .arg(bytes)
                                  .arg(limits_.maxExpansion));
    };
    const QString tooLarge = QStringLiteral("it unpacks to more than %1 bytes").arg(limits_.maxTotalBytes);
    const auto archiveRefusal = [&](std::uint64_t bytes) {
        if (bytes > limits_.maxTotalBytes) return refused(path_, tooLarge);
        return refused(path_, QStringLiteral("it unpacks to more than %1 bytes, %2 times its size of %3 bytes")
                                  .arg(bytes)
                                  .arg(limits_.maxExpansion)
                                  .arg(archiveBytes_));
    };
    const auto archiveTooLarge = [&](std::uint64_t bytes) {
        return bytes > limits_.maxTotalBytes || expandsTooMuch(bytes, archiveBytes_);
    };
    const auto leaveOut = [](Result& result, const QString& name, std::uint64_t cap) {
        Log::line(QStringLiteral("🛑 Skipping archive entry larger than %1 bytes: ").arg(cap) + name);
        result.oversized << name;
    };

    // Every entry is checked before the first byte is written.
    Result result;
    std::vector<Planned> plan;
    std::uint64_t declared = 0;
    for (const ZipReader::Entry& entry : entries_) {
        if (entry.folder) continue;
        const auto target = std::find_if(targets.begin(), targets.end(),
                                         [&](const Target& t) { return entry.name.startsWith(t.prefix); });
        // Entries that no target claims are ignored without a name check or a record in the
        // result.
        if (target == targets.end()) continue;
        const QString relative = entry.name.mid(target->prefix.size());
        if (relative.isEmpty()) continue;
        QString destination;
        QString problem;
        if (entry.link) {
            problem = QStringLiteral("entry \"%1\" is a link").arg(entry.name);
        } else {
            QString issue = nameProblem(relative);
            if (issue.isEmpty()) destination = destinationOf(target->folder, relative);
            if (issue.isEmpty() && destination.isEmpty()) issue = QStringLiteral("a path outside its folder");
            // Both texts go into one arg call, so a %2 inside the entry's name is not taken for a
            // placeholder.
            if (!issue.isEmpty()) problem = QStringLiteral("entry \"%1\" has %2 in its name").arg(entry.name, issue);
        }
        if (!problem.isEmpty()) {
            if (unsafe == UnsafeEntries::Refuse) throw refused(path_, problem);
            Log::line(QStringLiteral("🛑 Skipping unsafe archive entry: ") + entry.name);
            result.skipped << entry.name;
            continue;
        }
        // This comes before the cap, so an entry that breaks both rules refuses the archive
        // instead of being left out.
        if (expandsTooMuch(entry.size, entry.compressedSize))
            throw expandsRefusal(entry.name, entry.size, entry.compressedSize);
        if (target->maxEntryBytes && entry.size > target->maxEntryBytes) {
            leaveOut(result, entry.name, target->maxEntryBytes);
            continue;
        }
        // An entry above the total limit sets the sum just past it rather than adding a size that
        // could wrap round: with a limit of 1000, a declared 5000 gives 1001, which the check
        // after the loop refuses. Entries left out above do not count.
        declared = entry.size > limits_.maxTotalBytes ? limits_.maxTotalBytes + 1 : declared + entry.size;
        plan.push_back({&entry, destination, target->maxEntryBytes});
    }
    if (archiveTooLarge(declared)) throw archiveRefusal(declared);

    for (const Planned& item : plan) {
        const QString folder = QFileInfo(item.destination).absolutePath();
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create the folder ") + folder);
        QFile file(item.destination);
        const auto cannotWrite = [&] {
            return PosError(QStringLiteral("Cannot write ") + item.destination + QStringLiteral(": ") +
                            file.errorString());
        };
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw cannotWrite();
        std::uint64_t entryBytes = 0;    // handed over by the archive
        std::uint64_t entryWritten = 0;  // written to the file
        try {
            // The declared sizes may lie: the limits hold on the bytes written.
            const auto write = [&](const char* data, std::size_t size) {
                // Counted before the checks, so the chunk that breaks a limit is refused before it
                // reaches the file.
                entryBytes += size;
                if (expandsTooMuch(entryBytes, item.entry->compressedSize))
                    throw expandsRefusal(item.entry->name, entryBytes, item.entry->compressedSize);
                if (item.maxBytes && entryBytes > item.maxBytes) throw EntryOverCap{};
                // result.bytes already holds this entry's earlier chunks, so only the new chunk is
                // added.
                if (archiveTooLarge(result.bytes + size)) throw archiveRefusal(result.bytes + size);
                if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) throw cannotWrite();
                result.bytes += size;
                entryWritten += size;
            };
            zip_.stream(*item.entry, write, std::numeric_limits<std::uint64_t>::max());
            // QFile buffers its writes, so a full disk may show only at the flush.
            if (!file.flush()) throw cannotWrite();
        } catch (const EntryOverCap&) {
            file.remove();
            // Gives back just what this entry added; the chunk that broke the cap was never added
            // to result.bytes.
            result.bytes -= entryWritten;
            leaveOut(result, item.entry->name, item.maxBytes);
            continue;
        } catch (...) {
            // Only the current file is removed; files finished earlier stay in the target folders
            // when the error reaches the caller.
            file.remove();
            throw;
        }
        result.written << item.entry->name;
    }
    return result;
}

QStringList ArchiveExtractor::fileNames() const
{
    QStringList names;
    for (const ZipReader::Entry& entry : entries_) {
        // Lists links and entries outside every target too, since no name is checked here.
        if (!entry.folder) names << entry.name;
    }
    return names;
}

bool ArchiveExtractor::contains(const QString& name) const
{
    // A zip marks folders by a trailing slash, so such a name is answered with false.
    return !name.endsWith(QLatin1Char('/')) && zip_.contains(name);
}

QByteArray ArchiveExtractor::readEntry(const QString& name, std::uint64_t maxBytes) const
{
    // The caller sets the bound with maxBytes; limits_ is not consulted here.
    return zip_.read(name, maxBytes);
}
