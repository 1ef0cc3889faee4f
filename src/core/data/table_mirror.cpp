#include "core/data/table_mirror.h"

#include "core/common/json.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr const char* kMirrorSuffix = ".json";
constexpr const char* kPreviousSuffix = ".json.bak";
const char* const kSnapshotTables[] = {"pos_orders", "pos_sessions", "payments", "journal_entries", "product_moves"};

QByteArray native(const QString& path) { return QFile::encodeName(path); }

[[noreturn]] void throwErrno(const QString& what) { throw PosError::ofErrno(what, errno); }

// Writes every buffer of the list, in order, resuming after partial writes.
void writeBuffers(int fd, std::vector<iovec>& buffers, const QString& path)
{
    size_t first = 0;
    while (first < buffers.size()) {
        const int count = static_cast<int>(std::min<size_t>(buffers.size() - first, IOV_MAX));
        ssize_t written = ::writev(fd, buffers.data() + first, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            throwErrno(QStringLiteral("cannot write ") + path);
        }
        while (first < buffers.size() && written > 0) {
            iovec& b = buffers[first];
            if (static_cast<size_t>(written) >= b.iov_len) {
                written -= static_cast<ssize_t>(b.iov_len);
                ++first;
            } else {
                b.iov_base = static_cast<char*>(b.iov_base) + written;
                b.iov_len -= static_cast<size_t>(written);
                written = 0;
            }
        }
    }
    buffers.clear();
}

// The records' texts as one JSON array, straight from their buffers (no
// joined copy), flushed to disk before the file is closed.
void writeJsonArray(const QString& path, const std::vector<std::string>& texts)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throwErrno(QStringLiteral("cannot open ") + path);
    try {
        static char open[] = "[";
        static char comma[] = ",";
        static char close[] = "]";
        std::vector<iovec> buffers;
        buffers.reserve(std::min<size_t>(2 * texts.size() + 2, IOV_MAX));
        buffers.push_back({open, 1});
        for (size_t i = 0; i < texts.size(); ++i) {
            if (buffers.size() + 2 > IOV_MAX) writeBuffers(fd, buffers, path);
            if (i > 0) buffers.push_back({comma, 1});
            buffers.push_back({const_cast<char*>(texts[i].data()), texts[i].size()});
        }
        buffers.push_back({close, 1});
        writeBuffers(fd, buffers, path);
        if (::fdatasync(fd) != 0) throwErrno(QStringLiteral("cannot flush ") + path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) throwErrno(QStringLiteral("cannot close ") + path);
}

QString quoted(const std::string& table)
{
    return QStringLiteral("\"") + QString::fromStdString(table) + QStringLiteral("\"");
}

QString errorText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// Counts the elements of a top-level JSON array without building it.
class TopLevelCounter : public nlohmann::json_sax<Json> {
public:
    long long count = 0;
    bool array = false;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override
    {
        value();
        ++depth_;
        return true;
    }
    bool key(string_t&) override { return true; }
    bool end_object() override
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (depth_ == 0) array = true;
        value();
        ++depth_;
        return true;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool value()
    {
        if (depth_ == 1) ++count;
        return true;
    }
    int depth_ = 0;
};

}  // namespace

TableMirror::TableMirror(QString dataFolder) : folder_(std::move(dataFolder)) {}

bool TableMirror::isSnapshotTable(const std::string& table)
{
    return std::any_of(std::begin(kSnapshotTables), std::end(kSnapshotTables),
                       [&](const char* name) { return table == name; });
}

QString TableMirror::fileName(const std::string& table)
{
    return QString::fromStdString(table) + QLatin1String(kMirrorSuffix);
}

std::optional<QString> TableMirror::tableOfFile(const QString& fileName)
{
    if (!fileName.endsWith(QLatin1String(kMirrorSuffix))) return std::nullopt;
    return fileName.chopped(static_cast<qsizetype>(std::strlen(kMirrorSuffix)));
}

bool TableMirror::isPreviousCopy(const QString& fileName) { return fileName.endsWith(QLatin1String(kPreviousSuffix)); }

QString TableMirror::mirrorPath(const std::string& table) const { return folder_ + QLatin1Char('/') + fileName(table); }

bool TableMirror::linkOrCopy(const QString& source, const QString& target)
{
    ::unlink(native(target).constData());
    if (::link(native(source).constData(), native(target).constData()) == 0) return true;
    return QFile::copy(source, target);
}

bool TableMirror::exists(const std::string& table) const { return QFile::exists(mirrorPath(table)); }

QString TableMirror::versionsDir() const { return folder_ + QStringLiteral("/versions"); }

void TableMirror::write(const std::string& table, const std::vector<std::string>& recordTexts) const
{
    const QString mirror = mirrorPath(table);
    const QString tmp = mirror + QStringLiteral(".tmp");
    try {
        try {
            writeJsonArray(tmp, recordTexts);
        } catch (...) {
            ::unlink(native(tmp).constData());  // a cut-off copy is of no use to anyone
            throw;
        }
        if (QFile::exists(mirror)) linkOrCopy(mirror, mirror + QStringLiteral(".bak"));
        if (::rename(native(tmp).constData(), native(mirror).constData()) != 0) {
            throwErrno(QStringLiteral("cannot rename ") + tmp);
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("JSON mirror failed for ") + quoted(table) + QStringLiteral(": ") + errorText(e));
        return;
    }
    if (isSnapshotTable(table)) snapshot(table, mirror, recordTexts.empty());
}

void TableMirror::snapshot(const std::string& table, const QString& mirror, bool wroteEmpty) const
{
    try {
        const QFileInfoList existing = versions(table);
        if (!existing.isEmpty()) {
            const QFileInfo& newest = existing.first();
            if (wroteEmpty) {
                const auto count = countRecords(newest.absoluteFilePath());
                if (count && *count > 0) {
                    Log::warn(QStringLiteral("Skipping ") + quoted(table) +
                              QStringLiteral(" snapshot: 0 rows would evict a snapshot holding %1 rows").arg(*count));
                    return;
                }
            }
            const qint64 modified = newest.lastModified().toMSecsSinceEpoch();
            if (Clock::nowMs() - modified < kSnapshotIntervalMs) return;
        }
        if (!QDir().mkpath(versionsDir())) throw PosError(QStringLiteral("cannot create ") + versionsDir());
        const QDateTime now = Clock::now();
        const QString target = versionsDir() + QLatin1Char('/') + QString::fromStdString(table) + QLatin1Char('.') +
                               Time::fileStamp(now) + QStringLiteral(".json");
        if (!linkOrCopy(mirror, target)) throw PosError(QStringLiteral("cannot copy the mirror to ") + target);
        // The snapshot's age is measured on the program's clock.
        const qint64 ms = now.toMSecsSinceEpoch();
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L}};
        if (::utimensat(AT_FDCWD, native(target).constData(), times, 0) != 0) {
            throwErrno(QStringLiteral("cannot set the time of ") + target);
        }
        const QFileInfoList all = versions(table);
        for (qsizetype i = kSnapshotsKept; i < all.size(); ++i) QFile::remove(all[i].absoluteFilePath());
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not snapshot ") + quoted(table) + QStringLiteral(": ") + errorText(e));
    }
}

QFileInfoList TableMirror::versions(const std::string& table) const
{
    QDir dir(versionsDir());
    if (!dir.exists()) return {};
    const QString prefix = QString::fromStdString(table) + QLatin1Char('.');
    QFileInfoList found;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (info.fileName().startsWith(prefix)) found.push_back(info);
    }
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.absoluteFilePath() > b.absoluteFilePath(); });
    return found;
}

std::optional<long long> TableMirror::countRecords(const QString& path, std::optional<long long> blank)
{
    std::ifstream in(native(path).toStdString(), std::ios::binary);
    if (!in) return std::nullopt;
    char c = 0;
    while (in.get(c)) {
        if (!std::isspace(static_cast<unsigned char>(c))) break;
    }
    if (!in) return blank;
    in.clear();
    in.seekg(0);
    TopLevelCounter counter;
    if (!Json::sax_parse(in, &counter) || !counter.array) return std::nullopt;
    return counter.count;
}
