#include "core/data/archive_extractor.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

struct Planned {
    const ZipReader::Entry* entry;
    QString destination;
};

PosError refused(const QString& zipPath, const QString& reason)
{
    return PosError(QStringLiteral("Refusing archive ") + zipPath + QStringLiteral(": ") + reason);
}

// The entry's place below the target folder, which it must lie strictly inside.
QString destinationOf(const QString& folder, const QString& relative)
{
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString destination = QDir::cleanPath(root + QLatin1Char('/') + relative);
    return destination.startsWith(root + QLatin1Char('/')) ? destination : QString();
}

}  // namespace

int ArchiveExtractor::Result::countWritten(const QString& prefix, const QString& suffix) const
{
    int count = 0;
    for (const QString& name : written) {
        if (name.startsWith(prefix) && name.endsWith(suffix)) ++count;
    }
    return count;
}

ArchiveExtractor::ArchiveExtractor(const QString& zipPath) : ArchiveExtractor(zipPath, Limits()) {}

ArchiveExtractor::ArchiveExtractor(const QString& zipPath, Limits limits)
    : path_(zipPath),
      limits_(limits),
      zip_(zipPath),
      entries_(zip_.entries())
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
    return {{QStringLiteral("database/"), dataStaging},
            {QStringLiteral("versions/"), dataStaging + QStringLiteral("/versions")},
            {QStringLiteral("images/"), imagesStaging}};
}

QString ArchiveExtractor::nameProblem(const QString& relative)
{
    for (const QChar c : relative) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("a control character");
        if (c == QLatin1Char('\\')) return QStringLiteral("a backslash");
        if (c == QLatin1Char(':')) return QStringLiteral("a drive letter or stream name");
    }
    if (relative.startsWith(QLatin1Char('/'))) return QStringLiteral("an absolute path");
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty()) return QStringLiteral("an empty path component");
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("a \".\" or \"..\" component");
    }
    return {};
}

ArchiveExtractor::Result ArchiveExtractor::extract(const std::vector<Target>& targets, UnsafeEntries unsafe) const
{
    // Every entry is checked before the first byte is written.
    Result result;
    std::vector<Planned> plan;
    std::uint64_t declared = 0;
    for (const ZipReader::Entry& entry : entries_) {
        if (entry.folder) continue;
        const auto target = std::find_if(targets.begin(), targets.end(),
                                         [&](const Target& t) { return entry.name.startsWith(t.prefix); });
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
            if (!issue.isEmpty()) problem = QStringLiteral("entry \"%1\" has %2 in its name").arg(entry.name, issue);
        }
        if (!problem.isEmpty()) {
            if (unsafe == UnsafeEntries::Refuse) throw refused(path_, problem);
            Log::line(QStringLiteral("🛑 Skipping unsafe archive entry: ") + entry.name);
            result.skipped << entry.name;
            continue;
        }
        declared = entry.size > limits_.maxTotalBytes ? limits_.maxTotalBytes + 1 : declared + entry.size;
        plan.push_back({&entry, destination});
    }
    const QString tooLarge = QStringLiteral("it unpacks to more than %1 bytes").arg(limits_.maxTotalBytes);
    if (declared > limits_.maxTotalBytes) throw refused(path_, tooLarge);

    for (const Planned& item : plan) {
        const QString folder = QFileInfo(item.destination).absolutePath();
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create the folder ") + folder);
        QFile file(item.destination);
        const auto cannotWrite = [&] {
            return PosError(QStringLiteral("Cannot write ") + item.destination + QStringLiteral(": ") +
                            file.errorString());
        };
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw cannotWrite();
        try {
            // The declared sizes may lie: the cap holds on the bytes written.
            const auto write = [&](const char* data, std::size_t size) {
                if (size > limits_.maxTotalBytes - result.bytes) throw refused(path_, tooLarge);
                if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) throw cannotWrite();
                result.bytes += size;
            };
            zip_.stream(*item.entry, write, std::numeric_limits<std::uint64_t>::max());
            if (!file.flush()) throw cannotWrite();
        } catch (...) {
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
        if (!entry.folder) names << entry.name;
    }
    return names;
}

bool ArchiveExtractor::contains(const QString& name) const
{
    return !name.endsWith(QLatin1Char('/')) && zip_.contains(name);
}

QByteArray ArchiveExtractor::readEntry(const QString& name, std::uint64_t maxBytes) const
{
    return zip_.read(name, maxBytes);
}
