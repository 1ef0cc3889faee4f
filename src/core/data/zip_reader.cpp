/*
 * Reads ZIP archives through one libzip handle, which the constructor opens, the other methods
 * share and the destructor discards. A lookup by name first finds the entry's index, and both ways
 * of getting content, as one array or piece by piece, end in streamIndex, the single loop that
 * pulls bytes and enforces the size limit. The two listings differ on entries they cannot read:
 * fileNames skips one without a name, entries throws.
 */
#include "core/data/zip_reader.h"

#include "core/common/pos_error.h"

#include <QFile>
#include <algorithm>
#include <zip.h>

ZipReader::ZipReader(const QString& zipPath) : path_(zipPath)
{
    int error = 0;
    zip_ = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip_) {
        // There is no archive handle to ask after a failed open, so the message comes from the
        // bare code through a temporary error object; it is copied into msg before zip_error_fini
        // releases its text.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw PosError(QStringLiteral("Cannot open archive ") + zipPath + QStringLiteral(": ") + msg);
    }
}

ZipReader::~ZipReader()
{
    if (zip_) zip_discard(zip_);
}

QStringList ZipReader::fileNames() const
{
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        const QString s = QString::fromUtf8(name);
        if (!s.endsWith('/')) names << s;
    }
    return names;
}

bool ZipReader::contains(const QString& name) const
{
    return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

std::vector<ZipReader::Entry> ZipReader::entries() const
{
    std::vector<Entry> list;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    // A negative count cast to size_t would ask for an enormous reservation, hence the floor of 0.
    list.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(n, 0)));
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            throw PosError(QStringLiteral("Cannot read entry %1 of ").arg(i) + path_);
        }
        Entry entry;
        entry.index = index;
        entry.name = QString::fromUtf8(st.name);
        // libzip flags in st.valid which fields it filled; a size it does not know is reported as
        // 0, so 0 need not mean an empty entry.
        entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        entry.folder = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip_, index, 0, &system, &attributes) == 0) {
            constexpr zip_uint32_t kUnixTypeMask = 0170000, kUnixLink = 0120000;
            constexpr zip_uint32_t kDosReparsePoint = 0x400;
            // Unix keeps the file mode in the upper 16 bits: 0xA1FF0000 gives 0120777, masked
            // 0120000, a link; 0x81A40000 gives 0100644, masked 0100000, a plain file. Entries
            // from other systems keep link false.
            if (system == ZIP_OPSYS_UNIX) entry.link = ((attributes >> 16) & kUnixTypeMask) == kUnixLink;
            if (system == ZIP_OPSYS_DOS) entry.link = (attributes & kDosReparsePoint) != 0;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

QByteArray ZipReader::read(const QString& name, std::uint64_t maxBytes) const
{
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) throw PosError(QStringLiteral("Entry ") + name + QStringLiteral(" missing from ") + path_);
    QByteArray data;
    streamIndex(
        static_cast<std::uint64_t>(index), name,
        [&](const char* piece, std::size_t size) { data.append(piece, static_cast<qsizetype>(size)); }, maxBytes);
    return data;
}

std::uint64_t ZipReader::stream(const Entry& entry, const Sink& sink, std::uint64_t maxBytes) const
{
    return streamIndex(entry.index, entry.name, sink, maxBytes);
}

std::uint64_t ZipReader::streamIndex(std::uint64_t index, const QString& name, const Sink& sink,
                                     std::uint64_t maxBytes) const
{
    zip_file_t* f = zip_fopen_index(zip_, index, 0);
    if (!f) throw PosError(QStringLiteral("Cannot open entry ") + name + QStringLiteral(" of ") + path_);
    // Closes the entry on every way out, including a throw from sink or from the limit below.
    struct Close {
        zip_file_t* f;
        ~Close() { zip_fclose(f); }
    } close{f};
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buffer.data(), buffer.size());
        if (got < 0) {
            throw PosError(QStringLiteral("Cannot read entry ") + name + QStringLiteral(" of ") + path_ +
                           QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(f)));
        }
        if (got == 0) return total;
        const auto size = static_cast<std::uint64_t>(got);
        // total never exceeds maxBytes, so the subtraction cannot wrap as total + size could. With
        // a limit of 100000 and 65536 bytes handed over, 34464 remain, and a further full buffer
        // throws before sink sees it.
        if (size > maxBytes - total) {
            throw PosError(QStringLiteral("Entry ") + name + QStringLiteral(" of ") + path_ +
                           QStringLiteral(" holds more than %1 bytes").arg(maxBytes));
        }
        sink(buffer.data(), static_cast<std::size_t>(size));
        total += size;
    }
}
