// The texts of rejected and warned rows are written in the user's language:
// the imports read a file on disk under the Arabic texts.

#include "core/catalog/product_category.h"
#include "core/l10n/localizations_scope.h"
#include "csv_import_fixture.h"
#include "support/test_files.h"

#include <QLocale>
#include <functional>

namespace {

// Adds the Arabic texts to the import fixture, along with an empty category table and one stored
// product whose id is already taken.
class ArabicRowTexts : public CsvImportFixture {
protected:
    // Stands from before SetUp() until the fixture is destroyed, so a file picked in a test is
    // picked under Arabic unless the test opens a nearer scope.
    LocalizationsScope arabic{nullptr, QLocale(QLocale::Arabic)};

    void SetUp() override
    {
        // Has to run first: it empties the products table and would remove the product stored
        // below.
        CsvImportFixture::SetUp();
        store.writeTable(ProductCategory::kTable, {});
        store.writeTable("products", {Json{{"id", 1}, {"name", "Shirt"}, {"qty_available", 0.0}}});
    }

    // The file written in the temporary folder, as the user would pick it.
    CsvFileSource picked(const QByteArray& csv)
    {
        // The name is the same every time, so each pick overwrites the file before it. Run the
        // import of one file before picking the next.
        const QString path = home.filePath(QStringLiteral("import.csv"));
        EXPECT_TRUE(TestFiles::write(path, csv));
        return CsvFileSource::path(path);
    }
};

// A row's text under the Arabic texts: the reason keeps its own direction.
QString arabicRow(int row, const char* reason)
{
    // The two escapes are the Unicode marks that open and close an isolated run of text. The
    // reason is filled in last, so a percent sign followed by a digit inside it is not taken for a
    // place marker.
    return QStringLiteral("السطر %1: \u2068%2\u2069").arg(row).arg(QString::fromUtf8(reason));
}

using RowTextsImport = std::function<CsvImportResult(CsvImportService&, StockAdjustmentService&, const CsvFileSource&)>;

// One case for the shared loop. The import is held as a function, so that imports of two different
// services can stand in one table.
struct RowTextsCase {
    const char* what;
    RowTextsImport import;
    QByteArray csv;
    QStringList errors;
    QStringList warnings;
};

// This and the next three functions give the imports one common signature; the service an import
// does not need is left unnamed.
CsvImportResult rowTextsTemplates(CsvImportService& imports, StockAdjustmentService&, const CsvFileSource& source)
{
    return imports.importProductTemplates(source);
}

CsvImportResult rowTextsVariants(CsvImportService& imports, StockAdjustmentService&, const CsvFileSource& source)
{
    return imports.importProductVariants(source);
}

CsvImportResult rowTextsCategories(CsvImportService& imports, StockAdjustmentService&, const CsvFileSource& source)
{
    return imports.importCategories(source);
}

// Counted stock goes through the adjustment service, not the import service.
CsvImportResult rowTextsCounts(CsvImportService&, StockAdjustmentService& counts, const CsvFileSource& source)
{
    return counts.importStockAdjustment(source);
}

}  // namespace

TEST_F(ArabicRowTexts, RejectedAndWarnedRowsReadInArabic)
{
    // Row numbers count the header as row 1. In the first case the nameless line is row 2, Tea
    // with barcode 111 is row 3, and Cake on row 4 is refused for repeating it. The picture case
    // gives a warning and no error, as the product is imported without its picture. The variant
    // line has one cell for two columns, so its template counts as missing. In the category case
    // only the row's frame is Arabic, while the reason stays in English.
    const std::vector<RowTextsCase> cases = {
        {"a template without a name, and a barcode met twice",
         rowTextsTemplates,
         "name,list_price,barcode\n,2,\nTea,2,111\nCake,3,111\n",
         {arabicRow(2, "الاسم مطلوب"), arabicRow(4, "الباركود \"111\" مستخدم بالفعل في السطر 3")},
         {}},
        {"an id another product holds",
         rowTextsTemplates,
         "id,name,list_price\n1,Tea,2\n",
         {arabicRow(2, "المعرف 1 مستخدم بالفعل لمنتج آخر")},
         {}},
        {"a picture from elsewhere on the computer",
         rowTextsTemplates,
         "name,list_price,image_1920\nTea,2,file:///tmp/tea.png\n",
         {},
         {arabicRow(2,
                    "استُورد بدون صورته: \"file:///tmp/tea.png\" ليس عنوان ويب (http:// أو https://) ولا "
                    "صورة في مجلد الصور")}},
        {"a variant row that ends before its template",
         rowTextsVariants,
         "name,product_tmpl_id\nShirt S\n",
         {arabicRow(2, "product_tmpl_id مطلوب")},
         {}},
        {"an error a row raises keeps its own text",
         rowTextsCategories,
         "name,printer_id\nDrinks,two\n",
         {arabicRow(2, "Column printer_id: \"two\" is not a whole number")},
         {}},
        {"a counted row that matches nothing",
         rowTextsCounts,
         "variant_id,new_quantity\n99,5\n",
         {arabicRow(2, "لم يتم العثور على المنتج/المتغير (المعرف: null، المتغير: 99، الرمز: null)")},
         {}},
    };
    for (const RowTextsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store that is not reset in between, so rows written by one case are
        // present for the next.
        const CsvImportResult result = c.import(imports, counts, picked(c.csv));
        // A result without an error list and one with an empty list are treated alike here.
        EXPECT_EQ(result.errors.value_or(QStringList()), c.errors);
        EXPECT_EQ(result.warnings, c.warnings);
        // Warnings are not counted as errors: the picture case expects one warning and a count of
        // 0.
        EXPECT_EQ(result.errorCount, c.errors.size());
    }
}

// The import runs on a worker thread, where no scope can be asked: it writes
// in the texts that stood where its file was picked, even when they change
// before it runs.
TEST_F(ArabicRowTexts, RowsReadInTheTextsOfWhereTheFileWasPicked)
{
    // Each file holds a single bad line below its header, so each import gives exactly one error,
    // on row 2.
    const std::vector<std::pair<RowTextsImport, QByteArray>> cases = {
        {rowTextsTemplates, "name,list_price\n,2\n"},
        {rowTextsCategories, "name,printer_id\nDrinks,two\n"},
        {rowTextsCounts, "variant_id,new_quantity\n99,5\n"},
    };
    for (const auto& [import, csv] : cases) {
        SCOPED_TRACE(csv.toStdString());
        // The file must be picked before the English scope opens, since the texts are taken at
        // this point. The scope ends with the loop's turn, so the next file is picked under Arabic
        // again.
        const CsvFileSource source = picked(csv);
        LocalizationsScope english{nullptr, QLocale(QLocale::English)};
        const QStringList errors = import(imports, counts, source).errors.value_or(QStringList());
        ASSERT_EQ(errors.size(), 1);
        // Only the row's frame is compared, because the reasons differ from import to import.
        EXPECT_TRUE(errors.front().startsWith(QStringLiteral("السطر 2: "))) << errors.front().toStdString();
    }
}
