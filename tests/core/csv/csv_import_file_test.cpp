/*
 * Follows a CSV import from its source to the row callback, then checks the templates and file
 * names offered to users. CsvImportFile::open has three outcomes: a file ready to walk, a
 * CsvImportResult that tells the user why the import stops, or a PosError when the source cannot
 * be read or decoded. forEachDataRow then hands on the rows that are not blank and collects
 * rejections in CsvRowErrors, under the row numbers of the file. The helpers openText, stopOf and
 * walk each cover one step of this path.
 */
#include "core/csv/csv_import_file.h"
#include "core/common/pos_error.h"
#include "core/csv/csv_reader.h"
#include "core/csv/csv_template_files.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace {

// For text that must open. If the import stopped instead, the expectation records it and std::get
// then throws, which ends the test.
CsvImportFile openText(const QByteArray& bytes)
{
    auto opened = CsvImportFile::open(CsvFileSource::content(bytes));
    EXPECT_TRUE(std::holds_alternative<CsvImportFile>(opened));
    return std::get<CsvImportFile>(std::move(opened));
}

// The counterpart of openText, for sources that must end in a result for the user and not in an
// open file.
CsvImportResult stopOf(const CsvFileSource& source)
{
    auto opened = CsvImportFile::open(source);
    EXPECT_TRUE(std::holds_alternative<CsvImportResult>(opened));
    return std::get<CsvImportResult>(std::move(opened));
}

// (row number, first cell) of every row the walk hands on.
std::vector<std::pair<int, QString>> walk(const CsvImportFile& file, CsvRowErrors& errors)
{
    std::vector<std::pair<int, QString>> seen;
    file.forEachDataRow(
        [&](int row, const QStringList& cells) -> std::optional<QString> {
            // value(0) gives an empty string when there is no such cell, where at(0) would fail.
            seen.emplace_back(row, cells.value(0));
            // A callback can refuse a row by returning a text or by throwing. Both end up as a row
            // error and the walk goes on; std::nullopt accepts the row.
            if (cells.value(0) == QLatin1String("bad")) return QStringLiteral("Name is required");
            if (cells.value(0) == QLatin1String("throws")) throw std::runtime_error("broken cell");
            return std::nullopt;
        },
        errors);
    return seen;
}

}  // namespace

TEST(CsvImportFile, StopsWithoutAFileOrRows)
{
    const CsvImportResult none = stopOf(CsvFileSource::none());
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.message, QStringLiteral("No file selected"));
    EXPECT_EQ(none.importedCount, 0);
    EXPECT_EQ(none.errorCount, 0);
    EXPECT_FALSE(none.errors.has_value());
    // An empty path counts as no choice made, not as a file that cannot be read.
    EXPECT_EQ(stopOf(CsvFileSource::path(QString())).message, QStringLiteral("No file selected"));
    EXPECT_EQ(stopOf(CsvFileSource::content("")).message, QStringLiteral("CSV file is empty"));
}

TEST(CsvImportFile, ReadsAFileOnDisk)
{
    TempDataFolder home;
    const QString path = home.filePath(QStringLiteral("in.csv"));
    // The first header carries a byte-order mark, blanks and a capital, and still has to come out
    // as "name".
    ASSERT_TRUE(TestFiles::write(path, "\xEF\xBB\xBF Name ,LIST_PRICE\r\nTea,2\r\n"));
    auto opened = CsvImportFile::open(CsvFileSource::path(path));
    ASSERT_TRUE(std::holds_alternative<CsvImportFile>(opened));
    const CsvImportFile& file = std::get<CsvImportFile>(opened);
    EXPECT_EQ(file.path(), path);
    EXPECT_EQ(file.headers(), QStringList({"name", "list_price"}));
    EXPECT_EQ(file.dataRowCount(), 1);
}

TEST(CsvImportFile, UnreadableOrForeignTextThrows)
{
    TempDataFolder home;
    EXPECT_THROW(CsvImportFile::open(CsvFileSource::path(home.filePath(QStringLiteral("missing.csv")))), PosError);
    // Windows-1252 "é": not UTF-8.
    EXPECT_THROW(CsvImportFile::open(CsvFileSource::content("name\nCaf\xE9\n")), PosError);
}

// What spreadsheets save: UTF-8 with or without its mark, and UTF-16 behind
// its mark ("Unicode text"). Anything else (an Arabic Windows code page,
// UTF-32, broken UTF-16) is refused with the way to save it as CSV UTF-8.
TEST(CsvImportFile, ReadsUtf8AndUtf16AndRefusesOtherEncodingsSayingHowToSave)
{
    const QString text = QStringLiteral("name,list_price\r\nقهوة,2\r\nCafé,3\r\n");
    const auto utf16 = [&](bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        for (const QChar c : text) {
            // Splitting each unit by hand keeps the bytes the same on any machine. The letter n,
            // 0x006E, becomes 6E 00 in little endian and 00 6E in big endian.
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } readable[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 little endian", utf16(false)},
        {"UTF-16 big endian", utf16(true)},
    };
    for (const auto& c : readable) {
        const CsvImportFile file = openText(c.bytes);
        EXPECT_EQ(file.headers(), QStringList({"name", "list_price"})) << c.what;
        std::vector<QString> names;
        CsvRowErrors errors;
        // The callback accepts each row and only notes its first cell, so a wrongly decoded letter
        // shows in the names.
        file.forEachDataRow(
            [&](int, const QStringList& cells) {
                names.push_back(cells.value(0));
                return std::optional<QString>();
            },
            errors);
        EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("قهوة"), QStringLiteral("Café")})) << c.what;
    }

    // Texts holding zero bytes are given a length, as QByteArray would otherwise stop at the first
    // zero. The UTF-32 case begins with FF FE, just like UTF-16 little endian, so the mark alone
    // does not settle the encoding. Chopping one byte leaves half a unit at the end, and D800 is
    // the first half of a surrogate pair whose second half is missing.
    const struct {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"Windows-1256", QByteArray("name\n\xE3\xD1\xCD\xC8\xC7\n")},
        {"Windows-1252", QByteArray("name\nCaf\xE9\n")},
        {"UTF-32 little endian", QByteArray("\xFF\xFE\x00\x00n\x00\x00\x00", 8)},
        {"UTF-16 cut in the middle of a letter", utf16(false).chopped(1)},
        {"UTF-16 with a lone surrogate", QByteArray("\xFF\xFEn\x00\x00\xD8", 6)},
    };
    for (const auto& c : refused) {
        try {
            CsvImportFile::open(CsvFileSource::content(c.bytes));
            ADD_FAILURE() << c.what << " was read";
        } catch (const PosError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The file is not UTF-8 text."))) << c.what;
            EXPECT_TRUE(e.message().contains(QStringLiteral("CSV UTF-8"))) << c.what;
        }
    }
}

TEST(CsvImportFile, NumbersRowsAndPassesOverBlankOnes)
{
    // The header is row 1. Row 2 is empty, row 3 holds two blanks and row 4 only a comma, so all
    // three are passed over, yet they still count: "first" is row 5, as a spreadsheet would show
    // it.
    const CsvImportFile file = openText("name\n\n  \n,\nfirst\nbad\nthrows\nlast");
    CsvRowErrors errors;
    const auto seen = walk(file, errors);
    const std::vector<std::pair<int, QString>> expected{{5, "first"}, {6, "bad"}, {7, "throws"}, {8, "last"}};
    EXPECT_EQ(seen, expected);
    // The rows "bad" and "throws" were handed on and then refused, and neither kept "last" from
    // being reached.
    EXPECT_EQ(errors.texts(), QStringList({"Row 6: Name is required", "Row 7: broken cell"}));
}

TEST(CsvImportFile, HandsOnTheCellsUnderTheHeaders)
{
    const CsvImportFile file = openText("name,price\r\nTea,2,beyond\r\n,,only beyond\r\n,, \r\n");
    // Counts the blank last row too: three data rows, of which the walk below hands on two.
    EXPECT_EQ(file.dataRowCount(), 3);
    std::vector<std::pair<int, QStringList>> seen;
    CsvRowErrors errors;
    file.forEachDataRow(
        [&](int row, const QStringList& cells) {
            seen.emplace_back(row, cells);
            return std::optional<QString>();
        },
        errors);
    // A row whose only text lies right of the last header is not blank.
    const std::vector<std::pair<int, QStringList>> expected{{2, {"Tea", "2"}}, {3, {"", ""}}};
    // Cells past the last header are cut off, so "beyond" is gone and row 3 arrives as two empty
    // cells. Row 4 has nothing but a blank out there and is passed over.
    EXPECT_EQ(seen, expected);
}

TEST(CsvImportFile, RefusesAHeaderRowOfMoreThanAThousandColumns)
{
    // A row has one cell more than it has commas, so 999 commas make exactly 1000 columns, which
    // is still allowed. Columns with an empty name count as well. The comma put in front below
    // makes it 1001.
    const QByteArray wide = "name" + QByteArray(CsvImportFile::kMaxColumns - 1, ',') + "\nTea\n";
    EXPECT_EQ(openText(wide).headers().size(), CsvImportFile::kMaxColumns);
    const CsvImportResult stopped = stopOf(CsvFileSource::content("," + wide));
    EXPECT_EQ(stopped.message, QStringLiteral("The CSV header row has more than 1000 columns"));
    EXPECT_FALSE(stopped.errors.has_value());
}

TEST(CsvImportFile, TellsProgressUpToTheWrite)
{
    QByteArray text = "name\n";
    for (int i = 0; i < 250; ++i) text += "row\n";
    const CsvImportFile file = openText(text);
    // One more than the 250 data rows: the last step is left for the write, so the walk itself
    // ends at 250 of 251.
    EXPECT_EQ(file.progressTotal(), 251);
    std::vector<int> done;
    CsvRowErrors errors;
    file.forEachDataRow([](int, const QStringList&) { return std::optional<QString>(); }, errors,
                        [&](int d, int total) {
                            EXPECT_EQ(total, 251);
                            done.push_back(d);
                        });
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(done.empty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 250);
    EXPECT_LE(done.size(), 260u);
}

TEST(CsvRowErrors, GivesTextsInRowOrder)
{
    CsvRowErrors errors;
    errors.reject(9, QStringLiteral("late"));
    errors.reject(3, QStringLiteral("early"));
    // A second rejection of row 9 is kept as an error of its own. Rows are sorted by number, and
    // texts of the same row stay in the order they were given: "late" before "again".
    errors.reject(9, QStringLiteral("again"));
    EXPECT_EQ(errors.count(), 3);
    EXPECT_EQ(errors.texts(), QStringList({"Row 3: early", "Row 9: late", "Row 9: again"}));
}

TEST(CsvTemplateFiles, ShippedTemplatesReadAsImports)
{
    const auto headerOf = [](const char* name) {
        // front() relies on the template having at least its header row.
        return CsvReader::read(CsvTemplateFiles::text(QString::fromLatin1(name))).front();
    };
    const QStringList products = headerOf(CsvTemplateFiles::kProductTemplates);
    EXPECT_TRUE(products.contains("name") && products.contains("list_price"));
    const QStringList variants = headerOf(CsvTemplateFiles::kProductVariants);
    EXPECT_TRUE(variants.contains("product_tmpl_id") && variants.contains("name"));
    EXPECT_EQ(headerOf(CsvTemplateFiles::kUoms), (QStringList{"id", "name", "category"}));
    EXPECT_THROW(CsvTemplateFiles::text(QStringLiteral("nothing.csv")), PosError);
}

TEST(CsvTemplateFiles, ExportNamesCarryTheLocalSecond)
{
    const QDateTime at(QDate(2025, 3, 1), QTime(14, 5, 9, 250));
    // The 250 milliseconds are dropped, and the colons of the time become hyphens because Windows
    // does not allow colons in file names.
    EXPECT_EQ(CsvTemplateFiles::exportFileName(QStringLiteral("uoms_export_"), at),
              QStringLiteral("uoms_export_2025-03-01T14-05-09.csv"));
}

TEST(CsvTemplateFiles, SavesIntoAFolderAndTheDownloads)
{
    TempDataFolder home;
    const QString folder = home.filePath(QStringLiteral("setup/files"));
    // Neither "setup" nor "files" has been made by the test, so saveTo has to create the folders
    // itself.
    const QString path = CsvTemplateFiles::saveTo(QString::fromLatin1(CsvTemplateFiles::kProductTemplates), folder);
    EXPECT_EQ(path, folder + QStringLiteral("/product_template_import.csv"));
    EXPECT_EQ(QString::fromUtf8(TestFiles::read(path)),
              CsvTemplateFiles::text(QString::fromLatin1(CsvTemplateFiles::kProductTemplates)));

    // A second save replaces the file.
    ASSERT_TRUE(TestFiles::write(home.filePath(QStringLiteral("Downloads/product_variant_import.csv")), "old"));
    const QString downloaded =
        CsvTemplateFiles::saveToDownloads(QString::fromLatin1(CsvTemplateFiles::kProductVariants));
    // The downloads folder is looked up under the temporary home, so the user's own one is not
    // touched.
    EXPECT_EQ(downloaded, home.filePath(QStringLiteral("Downloads/product_variant_import.csv")));
    EXPECT_NE(TestFiles::read(downloaded), QByteArray("old"));
}
