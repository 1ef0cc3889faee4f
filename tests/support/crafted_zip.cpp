/*
 * Builds ZIP files whose entries can unpack to huge sizes without holding that data in memory.
 * write() turns each entry into a heap-held list of byte runs with repeat counts, and libzip then
 * pulls those runs through a callback. Deflated entries arrive already compressed, with size,
 * compressed size and checksum worked out beforehand, so libzip copies them; other entries arrive
 * plain. The reading happens inside zip_close, so the lists must live until libzip frees its
 * sources.
 */
#include "crafted_zip.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

namespace {

// The repeated piece has 1,048,576 spaces. It is checksummed and deflated in one call each, so its
// length must fit zlib's uInt.
constexpr std::uint64_t kSpacesPiece = 1u << 20;

// Bytes repeated some number of times.
struct Segment {
    QByteArray bytes;
    std::uint64_t repeat = 1;
};

// The data of one entry as libzip copies it into the archive, with the
// figures its directory records.
struct EntrySource {
    std::vector<Segment> segments;
    bool deflated = false;
    std::uint64_t size = 0;  // as declared
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;

    // The reading position: the current segment, how many of its repeats are finished, and the
    // offset inside the present one.
    std::size_t segment = 0;
    std::uint64_t round = 0;
    qsizetype offset = 0;
    zip_error_t error;

    // Fills the buffer across segment and repeat borders, and returns less than asked only at the
    // end, then 0. With 5 bytes repeated 3 times and a length of 12 it copies 5, 5 and 2, leaving
    // round 2 and offset 2; the next call gives the last 3.
    zip_int64_t read(char* out, zip_uint64_t length)
    {
        zip_uint64_t given = 0;
        while (given < length && segment < segments.size()) {
            const Segment& s = segments[segment];
            const auto take =
                std::min<zip_uint64_t>(length - given, static_cast<zip_uint64_t>(s.bytes.size() - offset));
            std::memcpy(out + given, s.bytes.constData() + offset, take);
            given += take;
            offset += static_cast<qsizetype>(take);
            if (offset < s.bytes.size()) continue;
            offset = 0;
            if (++round >= s.repeat) {
                round = 0;
                ++segment;
            }
        }
        return static_cast<zip_int64_t>(given);
    }
};

zip_int64_t entrySource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<EntrySource*>(state);
    switch (command) {
        // Rewinding here lets a source that is opened again start from its first byte.
        case ZIP_SOURCE_OPEN:
            source->segment = 0;
            source->round = 0;
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return source->read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_MTIME;
            st->mtime = 1700000000;
            if (source->deflated) {
                // Data already compressed: copied as it is, with these figures.
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
                st->size = source->size;
                st->comp_size = source->compressedSize;
                st->comp_method = ZIP_CM_DEFLATE;
                st->crc = source->crc;
            } else {
                st->valid |= ZIP_STAT_SIZE;
                st->size = source->size;
            }
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        // libzip owns the state once the source exists, and this command ends that ownership.
        case ZIP_SOURCE_FREE:
            zip_error_fini(&source->error);
            delete source;
            return 0;
        // No seeking is offered, so libzip reads from front to back.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// The bytes deflated by a fresh compressor, as non-final blocks that end on a
// byte boundary (a full flush), or as the final ones: such pieces may follow
// one another in one stream, for none refers back into another.
QByteArray deflatePiece(const QByteArray& bytes, bool last)
{
    z_stream z{};
    // Negative window bits give raw deflate data without the zlib header and trailer, as a ZIP
    // entry needs.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH), last ? Z_STREAM_END : Z_OK);
    EXPECT_EQ(z.avail_in, 0u);
    out.resize(out.size() - static_cast<qsizetype>(z.avail_out));
    deflateEnd(&z);
    return out;
}

std::uint32_t crcOf(std::uint32_t crc, const QByteArray& bytes)
{
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

EntrySource* sourceOf(const CraftedEntry& entry)
{
    auto* source = new EntrySource;
    zip_error_init(&source->error);
    source->deflated = entry.deflated;
    source->size = entry.deflated ? entry.declaredSize.value_or(entry.size()) : entry.size();
    // 2,621,440 spaces make 2 whole pieces and a rest of 524,288.
    const std::uint64_t pieces = entry.spaces / kSpacesPiece;
    const QByteArray rest(static_cast<qsizetype>(entry.spaces % kSpacesPiece), ' ');
    const QByteArray piece(static_cast<qsizetype>(kSpacesPiece), ' ');

    std::uint32_t crc = crcOf(0, entry.head);
    const std::uint32_t pieceCrc = crcOf(0, piece);
    // crc32_combine joins the checksum of a piece by its length alone, so the spaces are not read
    // again for each repeat. The result covers the real unpacked bytes, even when declaredSize
    // states another size.
    for (std::uint64_t i = 0; i < pieces; ++i)
        crc = static_cast<std::uint32_t>(crc32_combine(crc, pieceCrc, static_cast<z_off_t>(kSpacesPiece)));
    crc = crcOf(crc, rest);
    source->crc = crcOf(crc, entry.tail);

    if (entry.deflated) {
        // An empty tail still deflates to a final block, so the stream gets its end mark even
        // then.
        source->segments = {{deflatePiece(entry.head, false)},
                            {deflatePiece(piece, false), pieces},
                            {deflatePiece(rest, false)},
                            {deflatePiece(entry.tail, true)}};
    } else {
        source->segments = {{entry.head}, {piece, pieces}, {rest}, {entry.tail}};
    }
    // read() counts a repeat after copying it, so a segment with repeat 0 would be given once.
    // With 100 spaces, pieces is 0 and the whole piece must go.
    std::erase_if(source->segments, [](const Segment& s) { return s.bytes.isEmpty() || s.repeat == 0; });
    for (const Segment& s : source->segments)
        source->compressedSize += static_cast<std::uint64_t>(s.bytes.size()) * s.repeat;
    return source;
}

}  // namespace

std::uint64_t CraftedEntry::size() const
{
    return static_cast<std::uint64_t>(head.size()) + spaces + static_cast<std::uint64_t>(tail.size());
}

void CraftedZip::write(const QString& path, const std::vector<CraftedEntry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "cannot create " << path.toStdString();
    for (const CraftedEntry& entry : entries) {
        EntrySource* state = sourceOf(entry);
        zip_source_t* source = zip_source_function(zip, entrySource, state);
        ASSERT_NE(source, nullptr) << entry.name;
        // A later entry with the same name replaces the earlier one.
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(zip);
        // Without this libzip would compress the plain bytes by its default method.
        if (!entry.deflated) {
            ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        }
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}
