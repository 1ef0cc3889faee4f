/*
 * Checks how a backup archive is unpacked into two staging folders, and which archives or entries
 * are refused, skipped or left out. Most tests write a zip into a temporary folder, run the
 * extractor on it, and compare the result object, the exception text or the log with the files
 * found on disk. The zips are made with libzip, patched afterwards when a header has to misstate a
 * size, or written by CraftedZip. The fixture's paths are shared by all steps of a test, so loops
 * over cases remove the staging folders between runs.
 */
#include "core/data/archive_extractor.h"
#include "support/crafted_zip.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

struct ZipEntry {
    std::string name;
    QByteArray data;
    bool link = false;    // a Unix symbolic link whose target is the data
    bool stored = false;  // not compressed
};

// Builds the archive with libzip itself, so that entries can carry names and
// attributes our own writer never makes.
QString buildZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const ZipEntry& e : entries) {
        if (e.name.ends_with('/')) {
            EXPECT_GE(zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_RAW), 0) << e.name;
            continue;
        }
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the entries have to stay alive and unchanged until then; the const
        // reference held for the whole call sees to that.
        zip_source_t* src = zip_source_buffer(zip, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
        // On success the archive takes over the source, so it is not freed here. The returned
        // index is what the compression and attribute calls below need.
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0) << e.name;
        if (e.stored) zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (e.link) {
            const zip_uint32_t mode = 0120777;
            // For Unix entries the upper 16 bits of the external attributes hold the file mode,
            // hence the shift. The octal 0120000 part marks a symbolic link and 0777 is its
            // permissions; the link's target is the entry's ordinary data.
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
        }
    }
    EXPECT_EQ(zip_close(zip), 0);
    return path;
}

// Patches the uncompressed size (offset 22 of a local header, 24 of a
// central one) of the entry to 10 bytes.
void declareTenBytes(const QString& path, const QByteArray& name)
{
    QByteArray bytes = TestFiles::read(path);
    int patched = 0;
    // The name is found once after the local header and once in the central directory. The
    // signature 46 bytes earlier tells the two apart, since a local header puts its name at offset
    // 30 and a central one at 46. The name must not also occur in the archived data, or the count
    // below would exceed 2.
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        const bool central = at >= 46 && bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4);
        const qsizetype header = central ? at - 46 : at - 30;
        const qsizetype field = header + (central ? 24 : 22);
        // Zip numbers are little-endian, so 10, 0, 0, 0 reads as ten. The entry's real data stays
        // untouched.
        bytes[field] = 10;
        bytes[field + 1] = 0;
        bytes[field + 2] = 0;
        bytes[field + 3] = 0;
        ++patched;
    }
    ASSERT_EQ(patched, 2);
    ASSERT_TRUE(TestFiles::write(path, bytes));
}

struct ExtractorTest : ::testing::Test {
    // Declared first because the three paths below are built from it, and members are initialized
    // in order of declaration.
    TempDataFolder home;
    QString data = home.filePath(QStringLiteral("vaxel_pos_data.restoring"));
    QString images = home.filePath(QStringLiteral("vaxel_pos_images.restoring"));
    QString zipPath = home.filePath(QStringLiteral("backup.zip"));

    ArchiveExtractor::Result extract(const std::vector<ZipEntry>& entries,
                                     ArchiveExtractor::Limits limits = ArchiveExtractor::Limits(),
                                     ArchiveExtractor::UnsafeEntries unsafe = ArchiveExtractor::UnsafeEntries::Refuse)
    {
        // Each call rewrites the same archive, but files from an earlier call stay in the staging
        // folders until the test removes them.
        buildZip(zipPath, entries);
        return ArchiveExtractor(zipPath, limits).extract(ArchiveExtractor::backupTargets(data, images), unsafe);
    }

    // Every file under the temporary folder but the archive, relative to it.
    std::vector<std::string> filesWritten() const
    {
        std::vector<std::string> files;
        // Covers the whole temporary folder and not just the two targets, so a file that lands
        // beside them shows up too. Empty directories do not appear.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != zipPath) files.push_back(QDir(home.path()).relativeFilePath(path).toStdString());
        }
        // The iterator promises no order, and the tests compare with a fixed list.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(ExtractorTest, BackupEntriesGoToTheirPlacesAndTheRestIsLeftOut)
{
    // An older file at a target path, to show that extraction replaces its content.
    ASSERT_TRUE(TestFiles::write(data + QStringLiteral("/customers.json"), "old"));
    // The link under other/ does not get the archive refused, although this call uses Refuse: it
    // lies outside the three unpacked prefixes and is left out like metadata.json. The name
    // images.png checks that the prefix is matched with its slash.
    const auto result = extract({{"metadata.json", "{}"},
                                 {"database/", {}},
                                 {"database/customers.json", "[{\"id\":1}]"},
                                 {"database/pos_orders.json", "[]"},
                                 {"database/notes.txt", "n"},
                                 {"versions/pos_orders.20250131_140509.json", "[]"},
                                 {"images/", {}},
                                 {"images/products/p1.png", QByteArray(200000, 'x')},
                                 {"images/empty/", {}},
                                 {"state/migration_state.json", "{}"},
                                 {"other/link", "/etc/passwd", true},
                                 {"images.png", "not an image entry"}});

    EXPECT_EQ(filesWritten(),
              (std::vector<std::string>{"vaxel_pos_data.restoring/customers.json", "vaxel_pos_data.restoring/notes.txt",
                                        "vaxel_pos_data.restoring/pos_orders.json",
                                        "vaxel_pos_data.restoring/versions/pos_orders.20250131_140509.json",
                                        "vaxel_pos_images.restoring/products/p1.png"}));
    EXPECT_EQ(TestFiles::read(data + QStringLiteral("/customers.json")), "[{\"id\":1}]");
    EXPECT_EQ(TestFiles::read(images + QStringLiteral("/products/p1.png")), QByteArray(200000, 'x'));
    // Counts by the name in the archive, not by the place on disk: the file under versions/ also
    // ends in .json and lands in the data folder, but only customers and pos_orders come from
    // database/.
    EXPECT_EQ(result.countWritten(QStringLiteral("database/"), QStringLiteral(".json")), 2);
    EXPECT_EQ(result.written.size(), 5);
    // In order: customers.json, pos_orders.json, notes.txt, the versions file and the picture.
    // Entries left out add nothing.
    EXPECT_EQ(result.bytes, 10u + 2u + 1u + 2u + 200000u);
}

TEST_F(ExtractorTest, AnUnsafeEntryRefusesTheWholeArchiveOrIsSkippedAlone)
{
    // Each name breaks one rule: parent steps, an empty or single-dot segment, backslashes, a
    // drive letter with or without a slash after it, and links, whose names are harmless but whose
    // type is not.
    const std::vector<ZipEntry> cases{
        {"database/../outside.json", "x"},
        {"images/../../x.png", "x"},
        {"versions/a/../../../b.json", "x"},
        {"database//etc/passwd", "x"},
        {"database/a/./b.json", "x"},
        {"database/..\\..\\x.json", "x"},
        {"images/C:/x.png", "x"},
        {"images/C:x.png", "x"},
        {"database/link.json", "/etc/passwd", true},
        {"images/dir/link", "../../..", true},
    };
    for (const ZipEntry& bad : cases) {
        SCOPED_TRACE(bad.name);
        try {
            // The bad entry stands between two good ones. As no file may exist after the refusal,
            // names have to be checked before the first good entry is written.
            extract({{"database/good.json", "[]"}, bad, {"database/after.json", "[]"}});
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "extracted";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Refusing archive ") + zipPath))
                << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromStdString(bad.name))) << e.what();
        }
        EXPECT_TRUE(filesWritten().empty());
        // Clears the folders so that the files listed after the second run come from that run
        // alone.
        QDir(data).removeRecursively();
        QDir(images).removeRecursively();

        // Skipped: logged, and the rest is written, nothing outside the staging folders.
        const LogCapture log;
        const auto result = extract({{"database/good.json", "[]"}, bad, {"database/after.json", "[]"}}, {},
                                    ArchiveExtractor::UnsafeEntries::Skip);
        EXPECT_EQ(result.skipped, QStringList{QString::fromStdString(bad.name)});
        EXPECT_TRUE(
            log.contains(QStringLiteral("🛑 Skipping unsafe archive entry: ") + QString::fromStdString(bad.name)));
        EXPECT_EQ(filesWritten(), (std::vector<std::string>{"vaxel_pos_data.restoring/after.json",
                                                            "vaxel_pos_data.restoring/good.json"}));
        QDir(data).removeRecursively();
        QDir(images).removeRecursively();
    }
    // Names our archive reader cannot even be handed.
    EXPECT_FALSE(ArchiveExtractor::nameProblem(QString::fromUtf8("a\0b.json", 8)).isEmpty());
    EXPECT_FALSE(ArchiveExtractor::nameProblem(QStringLiteral("a\x01.json")).isEmpty());
    // An empty answer means the name is acceptable; subfolders and several dots within a segment
    // are.
    EXPECT_TRUE(ArchiveExtractor::nameProblem(QStringLiteral("sub/table.name.json")).isEmpty());
}

TEST_F(ExtractorTest, EntryCountAndTotalSizeAreCapped)
{
    // The two database files hold 600 + 400 = 1000 bytes. The metadata entry counts towards the
    // number of entries but not towards the bytes, as it is not unpacked; otherwise the first case
    // would exceed its cap of 1000.
    const std::vector<ZipEntry> three{
        {"database/a.json", QByteArray(600, 'a')}, {"database/b.json", QByteArray(400, 'b')}, {"metadata.json", "{}"}};
    struct Case {
        const char* what;
        ArchiveExtractor::Limits limits;
        const char* refusal;  // empty: extracted
    };
    const Case cases[]{
        {"at both caps", {1000, 3}, ""},
        {"one entry too many", {1000, 2}, "it holds 3 entries, more than the 2 allowed"},
        {"one byte too many", {999, 3}, "it unpacks to more than 999 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        try {
            const auto result = extract(three, c.limits);
            // Reached only when nothing was thrown, so a case that expects a refusal fails here.
            EXPECT_STREQ(c.refusal, "");
            EXPECT_EQ(result.bytes, 1000u);
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromUtf8(c.refusal))) << e.what();
            // Needed beside the check above, because every string ends with an empty one: an
            // unexpected refusal of the first case would otherwise pass.
            EXPECT_NE(std::string(c.refusal), "");
            EXPECT_TRUE(filesWritten().empty());
        }
    }
}

// An archive whose directory declares an entry smaller than it unpacks: the
// cap holds on the bytes actually written.
TEST_F(ExtractorTest, DeclaredSizesThatLieDoNotLiftTheCap)
{
    const QByteArray real(5000, 'z');
    // By the declared sizes the archive needs 2 + 10 = 12 bytes, well under the cap of 1000, so
    // only counting during the write can stop the 5000 real bytes.
    buildZip(zipPath, {{"database/a.json", "[]"}, {"database/big.json", real}});
    declareTenBytes(zipPath, "database/big.json");

    try {
        ArchiveExtractor(zipPath, {1000, 10}).extract(ArchiveExtractor::backupTargets(data, images));
        FAIL() << "extracted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("it unpacks to more than 1000 bytes")))
            << e.what();
    }
    // The entry that broke the cap must not stay behind half written. The earlier a.json may
    // remain, which is why the total below is bounded and not required to be zero.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/big.json")));
    qint64 total = 0;
    for (const auto& f : filesWritten()) total += QFileInfo(home.filePath(QString::fromStdString(f))).size();
    EXPECT_LE(total, 1000);
}

TEST_F(ExtractorTest, ASmallEntryIsReadWholeWithinItsCap)
{
    buildZip(zipPath,
             {{"metadata.json", "{\"created_at\":\"x\"}"}, {"state/migration_state.json", QByteArray(64, ' ')}});
    const ArchiveExtractor archive(zipPath);
    EXPECT_TRUE(archive.contains(QStringLiteral("metadata.json")));
    // Only whole entry names match; state/ is merely the start of one.
    EXPECT_FALSE(archive.contains(QStringLiteral("state/")));
    EXPECT_EQ(archive.readEntry(QStringLiteral("metadata.json")), "{\"created_at\":\"x\"}");
    // The cap is inclusive: 64 bytes fit a cap of 64, and a cap of 63 throws instead of returning
    // a shortened text.
    EXPECT_EQ(archive.readEntry(QStringLiteral("state/migration_state.json"), 64).size(), 64);
    EXPECT_THROW(archive.readEntry(QStringLiteral("state/migration_state.json"), 63), std::exception);
    EXPECT_THROW(archive.readEntry(QStringLiteral("missing.json")), std::exception);
}

// An entry that unpacks to more than 200 times what it takes in the archive
// refuses the archive before anything is written; a small one may.
TEST_F(ExtractorTest, AnEntryThatExpandsTooMuchRefusesTheArchive)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    struct Case {
        const char* what;
        CraftedEntry entry;
        bool refused;
    };
    // Long runs of one character deflate far beyond 200 to 1. The stored case has the same length
    // but a ratio of about 1, so size alone does not refuse it. The third case stays just below a
    // mebibyte even with its brackets.
    const std::vector<Case> cases{
        {"eight mebibytes of white space", {"database/a.json", "[", 8 * kMiB, "]"}, true},
        {"declaring ten bytes", {"versions/a.json", "[", 8 * kMiB, "]", true, std::uint64_t(10)}, true},
        {"up to a mebibyte, whatever the ratio", {"database/a.json", "[", kMiB - 4, "]"}, false},
        {"eight mebibytes stored", {"database/a.json", "[", 8 * kMiB, "]", false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedZip::write(zipPath, {{"database/first.json", "[]"}, c.entry});
        try {
            const auto result = ArchiveExtractor(zipPath).extract(ArchiveExtractor::backupTargets(data, images));
            EXPECT_FALSE(c.refused);
            // The 2 is the content of first.json, which precedes the tested entry.
            EXPECT_EQ(result.bytes, 2 + c.entry.size());
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("more than 200 times its size")))
                << e.what();
            // Refused at once when the sizes are declared, else on the bytes written.
            if (!c.entry.declaredSize) {
                // With a misstated size the excess shows only while unpacking, when first.json may
                // already be on disk, so an empty folder is not demanded for that case.
                EXPECT_TRUE(filesWritten().empty());
            }
        }
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/versions/a.json")) && c.refused);
        QDir(data).removeRecursively();
    }
}

// A picture above the images folder's cap is left out with a log line, also
// when the archive declares it small, and the rest is written.
TEST_F(ExtractorTest, APictureAboveTheCapIsLeftOut)
{
    // 21 MiB is 22020096 bytes, above the cap of 20971520. The loop below sets each byte, so none
    // is left uninitialized.
    QByteArray noise(21 << 20, Qt::Uninitialized);
    std::uint32_t state = 12345;
    for (char& c : noise) {
        // A fixed seed gives the same noise on each run, and unsigned arithmetic wraps by
        // definition. The top byte is taken because the low bits of such a generator repeat after
        // short periods.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    for (const bool lies : {false, true}) {
        SCOPED_TRACE(lies ? "declared as ten bytes" : "declared as it is");
        // Stored uncompressed, so the expansion ratio cannot be what stops the picture.
        buildZip(zipPath, {{"images/huge.jpg", noise, false, true}, {"images/small.jpg", "small"}});
        if (lies) declareTenBytes(zipPath, "images/huge.jpg");
        // Created anew in each round, so the log line of the first cannot satisfy the second.
        const LogCapture log;
        const auto result = ArchiveExtractor(zipPath).extract(ArchiveExtractor::backupTargets(data, images));
        EXPECT_EQ(result.oversized, QStringList{QStringLiteral("images/huge.jpg")});
        EXPECT_EQ(result.written, QStringList{QStringLiteral("images/small.jpg")});
        // Only the five bytes of small.jpg count, even when part of the large picture had to be
        // unpacked before its true size showed.
        EXPECT_EQ(result.bytes, 5u);
        EXPECT_EQ(filesWritten(), std::vector<std::string>{"vaxel_pos_images.restoring/small.jpg"});
        EXPECT_TRUE(
            log.contains(QStringLiteral("🛑 Skipping archive entry larger than 20971520 bytes: images/huge.jpg")));
        QDir(images).removeRecursively();
    }
}

}  // namespace
