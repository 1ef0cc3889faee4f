/*
 * Keeps JSON copies of database tables on disk, each as one array file or as a folder of numbered
 * page files. write() and writePages() put the records into a temporary file and rename it over
 * the old one, so a reader meets either the old content or the new. For some tables a successful
 * write goes on to snapshot(), which at intervals links or copies the mirror into the versions
 * folder and drops the oldest entries there. Mirror writes log a failure and return false, while
 * writePage() and takeSnapshot() throw to their callers.
 */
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
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kMirrorSuffix = ".json";
constexpr const char* kPreviousSuffix = ".json.bak";
constexpr const char* kPagesSuffix = ".pages";
// The tables whose successful write also leads to snapshot(); the others get a dated copy only
// through keepRecoveryCopy().
const char* const kSnapshotTables[] = {"pos_orders", "pos_sessions", "payments", "journal_entries", "product_moves"};
// The tables that grow with business: sales and their refunds, shifts and
// their cash, the ledger and the stock, payments, the sales and purchasing
// documents, manufacturing, the partners, the orders of other terminals and
// the cloud log. Settings, the catalogue and the staff stay one file.
const char* const kPagedTables[] = {"pos_orders",
                                    "pos_order_refund_lines",
                                    "pos_sessions",
                                    "cash_movements",
                                    "journal_entries",
                                    "product_moves",
                                    "stock_lots",
                                    "stock_adjustment_reports",
                                    "payments",
                                    "payment_reconciliations",
                                    "customer_invoices",
                                    "sale_orders",
                                    "customer_returns",
                                    "purchase_orders",
                                    "supplier_returns",
                                    "manufacturing_orders",
                                    "manufacturing_order_lines",
                                    "partners",
                                    "customers",
                                    "suppliers",
                                    "terminal_order_inbox",
                                    "pos_cloud_outbox"};

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Reads errno, so it must be called directly after the system call that failed.
[[noreturn]] void throwErrno(const QString& what) { throw PosError::ofErrno(what, errno); }

// A file written through a buffer of its own and flushed to disk before it
// is closed.
class FlushedFile {
public:
    explicit FlushedFile(QString path) : path_(std::move(path))
    {
        // O_TRUNC empties a temporary file left by an interrupted write, and O_CLOEXEC keeps the
        // descriptor out of programs started meanwhile.
        fd_ = ::open(native(path_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) throwErrno(QStringLiteral("cannot open ") + path_);
        buffer_.reserve(kBufferSize);
    }
    ~FlushedFile()
    {
        // The descriptor is still open here only when finish() did not get as far as its close(),
        // as after a failed write; nothing is flushed then.
        if (fd_ >= 0) ::close(fd_);
    }
    FlushedFile(const FlushedFile&) = delete;
    FlushedFile& operator=(const FlushedFile&) = delete;

    void append(std::string_view bytes)
    {
        // Draining first keeps the bytes in order: with 1,000,000 bytes waiting, a text of 100,000
        // would pass the 1,048,576 of the buffer, so the waiting bytes go out before it is added.
        // A text as large as the buffer finds it empty by the next line and is written directly.
        if (buffer_.size() + bytes.size() > kBufferSize) drain();
        if (bytes.size() >= kBufferSize) {
            writeAll(bytes);
        } else {
            buffer_.append(bytes);
        }
    }
    void finish()
    {
        drain();
        // The data must be on disk before the caller renames the file; otherwise a power cut could
        // leave the mirror's name on a file whose contents never arrived.
        if (::fdatasync(fd_) != 0) throwErrno(QStringLiteral("cannot flush ") + path_);
        const int fd = fd_;
        // Given up before close(), so that the destructor does not close the same descriptor again
        // when close() reports an error.
        fd_ = -1;
        if (::close(fd) != 0) throwErrno(QStringLiteral("cannot close ") + path_);
    }

private:
    static constexpr size_t kBufferSize = 1 << 20;

    void drain()
    {
        writeAll(buffer_);
        buffer_.clear();
    }
    void writeAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // write() may take fewer bytes than offered; the loop goes on with the rest. A call
            // interrupted by a signal before it wrote anything (EINTR) is repeated with the same
            // bytes.
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                throwErrno(QStringLiteral("cannot write ") + path_);
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }

    QString path_;
    int fd_ = -1;
    std::string buffer_;
};

// The records' texts as one JSON array; returns how many there were.
long long writeJsonArray(const QString& path, const TableMirror::RecordSource& records)
{
    FlushedFile file(path);
    long long count = 0;
    file.append("[");
    records([&](std::string_view text) {
        if (count++ > 0) file.append(",");
        file.append(text);
    });
    file.append("]");
    file.finish();
    return count;
}

// Writes the records to the temporary file tmp; a cut-off copy is of no use
// to anyone and is removed when the write fails.
long long writeWhole(const QString& tmp, const TableMirror::RecordSource& records)
{
    try {
        return writeJsonArray(tmp, records);
    } catch (...) {
        ::unlink(native(tmp).constData());
        throw;
    }
}

// Page 12 becomes 00000012.json. The eight digits are a minimum width: a longer number is written
// in full, and pageOfFile() reads both back.
QString pageName(long long page) { return QStringLiteral("%1.json").arg(page, 8, 10, QLatin1Char('0')); }

// The page a file of a folder of pages holds: its name is the page's number
// and ".json"; none for any other file (one being written, say).
std::optional<long long> pageOfFile(const QString& name)
{
    if (!name.endsWith(QLatin1String(kMirrorSuffix))) return std::nullopt;
    const QString digits = name.chopped(static_cast<qsizetype>(std::strlen(kMirrorSuffix)));
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    // A run of digits too large for a long long fails here, and the file is then not taken for a
    // page.
    const long long page = digits.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return page;
}

// The pages of a folder of pages, in the order of their numbers.
std::vector<std::pair<long long, QString>> pagesIn(const QString& folder)
{
    std::vector<std::pair<long long, QString>> pages;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (const auto page = pageOfFile(name)) pages.emplace_back(*page, dir.absoluteFilePath(name));
    }
    // Pairs sort by page number first. Sorting by name would put 100000000.json before
    // 99999999.json, once numbers outgrow the eight digits.
    std::sort(pages.begin(), pages.end());
    return pages;
}

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

void removeEntry(const QString& path)
{
    if (isFolder(path)) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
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
        // Counted before the depth grows, so that the object counts as an element of what encloses
        // it; its own members are then one level too deep to count.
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
        // Set only by the outermost value. For {"a":1} the count reaches 1 as well but array stays
        // false, so the count means something only when array is true.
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
    // Every scalar and every opening of an object or array passes through here, and depth 1 is the
    // inside of the outermost container. For [1,{"a":2},[3]] the count is 3: the 2 and the 3 are
    // met at depth 2.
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
    // payments.json gives payments, while payments.json.bak and payments.json.tmp do not end in
    // the suffix and give none.
    if (!fileName.endsWith(QLatin1String(kMirrorSuffix))) return std::nullopt;
    return fileName.chopped(static_cast<qsizetype>(std::strlen(kMirrorSuffix)));
}

bool TableMirror::isPreviousCopy(const QString& fileName) { return fileName.endsWith(QLatin1String(kPreviousSuffix)); }

bool TableMirror::mayBePaged(const std::string& table)
{
    return std::any_of(std::begin(kPagedTables), std::end(kPagedTables),
                       [&](const char* name) { return table == name; });
}

QString TableMirror::pagesFolderName(const std::string& table)
{
    return QString::fromStdString(table) + QLatin1String(kPagesSuffix);
}

bool TableMirror::isPagesFolder(const QString& name)
{
    return name.endsWith(QLatin1String(kPagesSuffix)) &&
           mayBePaged(name.chopped(static_cast<qsizetype>(std::strlen(kPagesSuffix))).toStdString());
}

std::string TableMirror::pageMarksTable(const std::string& table) { return table + "__mirror_pages"; }

QString TableMirror::mirrorPath(const std::string& table) const { return folder_ + QLatin1Char('/') + fileName(table); }

QString TableMirror::pagesPath(const std::string& table) const
{
    return folder_ + QLatin1Char('/') + pagesFolderName(table);
}

bool TableMirror::byPages(const std::string& table) const
{
    // The single file wins as long as it exists. Pages written beside it do not count as the
    // mirror until a whole writePages() has removed that file.
    return !QFile::exists(mirrorPath(table)) && isFolder(pagesPath(table));
}

QStringList TableMirror::files(const std::string& table) const
{
    return filesAt(byPages(table) ? pagesPath(table) : mirrorPath(table));
}

QStringList TableMirror::filesAt(const QString& path)
{
    QStringList found;
    if (isFolder(path)) {
        for (const auto& [page, file] : pagesIn(path)) found << file;
    } else if (QFile::exists(path)) {
        found << path;
    }
    return found;
}

// The target is unlinked first because neither link() nor QFile::copy() overwrites a file. A hard
// link shares the contents at no cost, which works because mirror files are replaced by rename and
// not rewritten in place; where linking fails, as across file systems, a real copy is made.
bool TableMirror::linkOrCopy(const QString& source, const QString& target)
{
    ::unlink(native(target).constData());
    if (::link(native(source).constData(), native(target).constData()) == 0) return true;
    return QFile::copy(source, target);
}

bool TableMirror::exists(const std::string& table) const
{
    return QFile::exists(mirrorPath(table)) || isFolder(pagesPath(table));
}

QString TableMirror::versionsDir() const { return folder_ + QStringLiteral("/versions"); }

bool TableMirror::write(const std::string& table, const RecordSource& records) const
{
    const QString mirror = mirrorPath(table);
    const QString tmp = mirror + QStringLiteral(".tmp");
    long long count = 0;
    try {
        count = writeWhole(tmp, records);
        // The old mirror is linked or copied to .bak and not moved there, so its own name stays
        // filled until the rename puts the new file in its place.
        if (QFile::exists(mirror)) linkOrCopy(mirror, mirror + QStringLiteral(".bak"));
        if (::rename(native(tmp).constData(), native(mirror).constData()) != 0) {
            throwErrno(QStringLiteral("cannot rename ") + tmp);
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("JSON mirror failed for ") + quoted(table) + QStringLiteral(": ") + errorText(e));
        return false;
    }
    // Runs after the rename, so that the snapshot holds the new contents. A snapshot that fails is
    // logged there and does not change the result of the write.
    if (isSnapshotTable(table)) snapshot(table, count == 0);
    return true;
}

void TableMirror::writePage(const QString& folder, long long page, const RecordSource& records) const
{
    const QString file = folder + QLatin1Char('/') + pageName(page);
    const QString tmp = file + QStringLiteral(".tmp");
    const long long count = writeWhole(tmp, records);
    // A page without records has no file: the empty array just written is dropped and the page's
    // former file removed. That no former file existed (ENOENT) is no error.
    if (count == 0) {
        ::unlink(native(tmp).constData());
        if (::unlink(native(file).constData()) != 0 && errno != ENOENT)
            throwErrno(QStringLiteral("cannot remove ") + file);
        return;
    }
    if (::rename(native(tmp).constData(), native(file).constData()) != 0)
        throwErrno(QStringLiteral("cannot rename ") + tmp);
}

bool TableMirror::writePages(const std::string& table, const std::vector<long long>& pages, bool whole,
                             const PageSource& records) const
{
    const QString folder = pagesPath(table);
    try {
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("cannot create ") + folder);
        std::vector<long long> wanted = pages;
        // {3,1,3} becomes {1,3}: each page is written once, and the binary search below needs the
        // sorted order.
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        for (const long long page : wanted) {
            writePage(folder, page, [&](const RecordSink& sink) { records(page, sink); });
        }
        // With whole set, the given pages are all the table has, so other page files are
        // leftovers. They go only after the wanted pages are in place; an empty list removes every
        // page.
        if (whole) {
            for (const auto& [page, file] : pagesIn(folder)) {
                if (!std::binary_search(wanted.begin(), wanted.end(), page)) QFile::remove(file);
            }
            // The copy goes before the mirror: a folder left with the copy
            // alone would offer it to an import as the table.
            const QString mirror = mirrorPath(table);
            // Removing the mirror, the last of the three, is what makes byPages() choose the
            // folder. A failure before that leaves the single file as the table's mirror.
            for (const QString& old : {mirror + QStringLiteral(".tmp"), mirror + QStringLiteral(".bak"), mirror}) {
                if (::unlink(native(old).constData()) != 0 && errno != ENOENT)
                    throwErrno(QStringLiteral("cannot remove ") + old);
            }
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("JSON mirror failed for ") + quoted(table) + QStringLiteral(": ") + errorText(e));
        return false;
    }
    // Since writePage() keeps no file for a page without records, a folder without pages stands
    // for an empty table.
    if (isSnapshotTable(table)) snapshot(table, pagesIn(folder).empty());
    return true;
}

bool TableMirror::write(const std::string& table, const std::vector<std::string>& recordTexts) const
{
    return write(table, [&](const RecordSink& sink) {
        for (const auto& text : recordTexts) sink(text);
    });
}

void TableMirror::snapshot(const std::string& table, bool wroteEmpty) const
{
    try {
        const QFileInfoList existing = versions(table);
        if (!existing.isEmpty()) {
            const QFileInfo& newest = existing.first();
            // An empty table must not start pushing out snapshots that hold records. When the
            // newest snapshot is itself empty or cannot be counted, the usual interval decides.
            if (wroteEmpty) {
                const auto count = countRecords(newest.absoluteFilePath());
                if (count && *count > 0) {
                    Log::warn(QStringLiteral("Skipping ") + quoted(table) +
                              QStringLiteral(" snapshot: 0 rows would evict a snapshot holding %1 rows").arg(*count));
                    return;
                }
            }
            // This is the time takeSnapshot() put on the entry from the program's clock, so both
            // sides of the subtraction come from the same clock.
            const qint64 modified = newest.lastModified().toMSecsSinceEpoch();
            if (Clock::nowMs() - modified < kSnapshotIntervalMs) return;
        }
        takeSnapshot(table);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not snapshot ") + quoted(table) + QStringLiteral(": ") + errorText(e));
    }
}

// Copies whatever the age of the newest snapshot and for any table, not just those of
// kSnapshotTables. The result is empty when the table has no mirror; a failed copy throws, unlike
// in snapshot().
QString TableMirror::keepRecoveryCopy(const std::string& table) const
{
    if (!exists(table)) return {};
    return takeSnapshot(table);
}

QString TableMirror::takeSnapshot(const std::string& table) const
{
    if (!QDir().mkpath(versionsDir())) throw PosError(QStringLiteral("cannot create ") + versionsDir());
    const QDateTime now = Clock::now();
    const QString stem =
        versionsDir() + QLatin1Char('/') + QString::fromStdString(table) + QLatin1Char('.') + Time::fileStamp(now);
    // Asked once, so that the suffix and the way of copying below agree on the mirror's form.
    const bool paged = byPages(table);
    const QString suffix = paged ? QLatin1String(kPagesSuffix) : QLatin1String(kMirrorSuffix);
    // A second snapshot within the same second keeps the first: "_2", "_3"…
    QString target = stem + suffix;
    for (int n = 2; QFileInfo::exists(target); ++n) target = stem + QStringLiteral("_%1").arg(n) + suffix;
    if (paged) {
        // Pages are replaced, never changed: the snapshot shares them.
        if (!QDir().mkpath(target)) throw PosError(QStringLiteral("cannot create ") + target);
        for (const auto& [page, file] : pagesIn(pagesPath(table))) {
            if (!linkOrCopy(file, target + QLatin1Char('/') + pageName(page))) {
                // A half-filled folder would pass for a snapshot in versions(), so it is removed
                // before the error is reported.
                QDir(target).removeRecursively();
                throw PosError(QStringLiteral("cannot copy the mirror's pages to ") + target);
            }
        }
    } else if (!linkOrCopy(mirrorPath(table), target)) {
        throw PosError(QStringLiteral("cannot copy the mirror to ") + target);
    }
    // The snapshot's age is measured on the program's clock.
    const qint64 ms = now.toMSecsSinceEpoch();
    // A link brings the mirror's own modification time along, so the time is set explicitly, and
    // only after the pages are in, since adding files changes a folder's time. 1500 ms becomes 1 s
    // and 500,000,000 ns; UTIME_OMIT leaves the access time alone.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L}};
    if (::utimensat(AT_FDCWD, native(target).constData(), times, 0) != 0) {
        throwErrno(QStringLiteral("cannot set the time of ") + target);
    }
    const QFileInfoList all = versions(table);
    // The list is newest first and includes the snapshot just made, so the entries from index
    // kSnapshotsKept on are the oldest ones.
    for (qsizetype i = kSnapshotsKept; i < all.size(); ++i) removeEntry(all[i].absoluteFilePath());
    return target;
}

QFileInfoList TableMirror::versions(const std::string& table) const
{
    QDir dir(versionsDir());
    if (!dir.exists()) return {};
    // The dot belongs to the prefix: without it, product_uom would also claim the snapshots of
    // product_uom_category.
    const QString prefix = QString::fromStdString(table) + QLatin1Char('.');
    QFileInfoList found;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
        if (info.fileName().startsWith(prefix) && isSnapshotEntry(info)) found.push_back(info);
    }
    // Descending by name. Callers take the first entry as the newest and delete from the end, so
    // the stamp in the name has to sort as text in the order of time.
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.absoluteFilePath() > b.absoluteFilePath(); });
    return found;
}

bool TableMirror::isSnapshotEntry(const QFileInfo& info)
{
    return info.isDir() ? info.fileName().endsWith(QLatin1String(kPagesSuffix)) : info.isFile();
}

std::optional<long long> TableMirror::recordCount(const std::string& table) const
{
    // A table without a mirror has 0 records; none as the answer means that a mirror is there but
    // could not be counted, which includes a blank file.
    if (!exists(table)) return 0;
    return countRecords(byPages(table) ? pagesPath(table) : mirrorPath(table), std::nullopt);
}

// blank is the answer for a file that is empty or holds only white space. Pages are asked with
// none, so one blank or unreadable page leaves the whole folder without a count instead of giving
// a total that is too low.
std::optional<long long> TableMirror::countRecords(const QString& path, std::optional<long long> blank)
{
    if (isFolder(path)) {
        long long total = 0;
        for (const auto& [page, file] : pagesIn(path)) {
            const auto count = countRecords(file, std::nullopt);
            if (!count) return std::nullopt;
            total += *count;
        }
        return total;
    }
    std::ifstream in(native(path).toStdString(), std::ios::binary);
    if (!in) return std::nullopt;
    char c = 0;
    while (in.get(c)) {
        if (!std::isspace(static_cast<unsigned char>(c))) break;
    }
    // The stream has failed here only when the loop ran to the end without meeting a character
    // other than white space.
    if (!in) return blank;
    in.clear();
    // The loop has already consumed the first character of the JSON, so the parser starts again
    // from the beginning.
    in.seekg(0);
    TopLevelCounter counter;
    // The counter sees the elements as events and no tree is built, so a large mirror costs little
    // memory. Broken JSON and a top-level value other than an array both give none.
    if (!Json::sax_parse(in, &counter) || !counter.array) return std::nullopt;
    return counter.count;
}
