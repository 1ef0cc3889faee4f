/*
 * Checks the import and export of categories and units of measure as CSV. The category tests fill
 * the table, import a text and compare the stored rows, their order included, with the expected
 * ones. The unit tests start from the units that the conversion service sets up, since a file
 * carries no conversion ratio and an imported unit must still convert. The export tests compare
 * the whole text, and for categories that text is imported again to give the same rows.
 */
#include "core/catalog/product_category.h"
#include "core/catalog/product_category_store.h"
#include "csv_import_fixture.h"

#include <utility>

namespace {

class MasterDataImport : public CsvImportFixture {
protected:
    // The base fixture writes only the product tables, so the category table is added here.
    void SetUp() override
    {
        CsvImportFixture::SetUp();
        store.writeTable(ProductCategory::kTable, {});
    }

    std::vector<Json> categories() { return store.readTable(ProductCategory::kTable); }
    // Keeps the stored order, so comparing the result also checks where a replaced row ended up.
    std::vector<std::pair<long long, QString>> idsAndNames()
    {
        std::vector<std::pair<long long, QString>> shown;
        for (const Json& row : categories())
            shown.emplace_back(row["id"].get<long long>(), QString::fromStdString(row["name"].get<std::string>()));
        return shown;
    }
    static Json category(long long id, const char* name, Json printer = nullptr)
    {
        return Json{{"id", id}, {"name", name}, {"printer_id", printer}, {"active", true}};
    }
    // Takes the first unit whose name starts with the given text. When there is none it records a
    // failure and returns 0, but the test goes on.
    long long unitNamed(const QString& prefix)
    {
        for (const Json& u : store.readTable(UomConversionService::kUomTable))
            if (QString::fromStdString(u["name"].get<std::string>()).startsWith(prefix))
                return u["id"].get<long long>();
        ADD_FAILURE() << "no unit " << prefix.toStdString();
        return 0;
    }
};

// The stored rows are in place before the import, and the expected ones are listed in table order.
// An empty error list here means that the result holds a list with nothing in it.
struct CategoryCase {
    const char* what;
    std::vector<Json> stored;
    QByteArray csv;
    std::vector<std::pair<long long, QString>> expected;
    QStringList errors;
};

}  // namespace

TEST_F(MasterDataImport, CategoryRows)
{
    // In the third case "abc" reads as id 0, the row without an id gets 2, one more than the
    // stored 1, and "xyz" reads as 0 again, so Second replaces First and goes to the end. Refused
    // rows use up no id: Food gets 2 after two nameless rows, and 1 when Drinks is refused for its
    // printer. With 1, 2 and 7 stored, the next id is 8 and not 3.
    const std::vector<CategoryCase> cases = {
        {"new rows numbered in file order", {}, "name\nDrinks\nFood\n", {{1, "Drinks"}, {2, "Food"}}, {}},
        {"an id replaces its row and moves it to the end",
         {category(1, "Tea"), category(2, "Cake"), category(3, "Sweets", 4)},
         "id,name\n3,Desserts\n",
         {{1, "Tea"}, {2, "Cake"}, {3, "Desserts"}},
         {}},
        {"an id that is no number is 0, and a later one replaces it",
         {category(1, "Tea")},
         "id,name\nabc,First\n,Next\nxyz,Second\n",
         {{1, "Tea"}, {2, "Next"}, {0, "Second"}},
         {}},
        {"an empty or blank name is refused, the other rows are written",
         {},
         "name,printer_id\nDrinks,\n,2\n  ,3\n Food ,1\n",
         {{1, "Drinks"}, {2, "Food"}},
         {"Row 3: Name is required", "Row 4: Name is required"}},
        {"a printer cell that is no number refuses its row",
         {},
         "name,printer_id\nDrinks,two\nFood,2\n",
         {{1, "Food"}},
         {"Row 2: Column printer_id: \"two\" is not a whole number"}},
        {"the next id follows the largest, gaps stay free",
         {category(1, "A"), category(2, "B"), category(7, "C")},
         "name\nD\n",
         {{1, "A"}, {2, "B"}, {7, "C"}, {8, "D"}},
         {}},
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole table is replaced for each case, so no case sees the rows of another.
        store.writeTable(ProductCategory::kTable, c.stored);
        const CsvImportResult result = imports.importCategories(CsvFileSource::content(c.csv));
        EXPECT_EQ(idsAndNames(), c.expected);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.message,
                  QStringLiteral("Imported %1 categories, %2 errors").arg(result.importedCount).arg(c.errors.size()));
    }
}

TEST_F(MasterDataImport, StoredCategoryRowIsWholeAndActive)
{
    // The file has no printer column. As the import replaces the row and does not merge into it,
    // the stored printer 4 must become null.
    store.writeTable(ProductCategory::kTable, {category(3, "Sweets", 4)});
    imports.importCategories(CsvFileSource::content("id,name\n3,Desserts\n"));
    const Json row = categories().at(0);
    EXPECT_EQ(row["printer_id"], nullptr);
    EXPECT_EQ(row["active"], true);
    EXPECT_TRUE(row["created_at"].is_string());
}

TEST_F(MasterDataImport, CategoryAddedWhileTheFileIsReadStays)
{
    ProductCategoryStore categoryStore(store);
    const CsvImportResult result =
        imports.importCategories(CsvFileSource::content("name\nDrinks\nFood\n"), [&](int done, int) {
            // Adds the category once, after the first row is reported and before the import has
            // stored its rows. It therefore takes id 1, and the file's rows get 2 and 3: ids are
            // given out when the rows are written, not when they are read.
            if (done == 1) categoryStore.add(QStringLiteral("Added meanwhile"), std::nullopt);
        });
    EXPECT_EQ(result.importedCount, 2);
    const std::vector<std::pair<long long, QString>> expected = {{1, "Added meanwhile"}, {2, "Drinks"}, {3, "Food"}};
    EXPECT_EQ(idsAndNames(), expected);
}

TEST_F(MasterDataImport, StopsWithoutTheNameColumn)
{
    // The column "title" does not stand in for a name. The import stops as a whole, so it leaves
    // the error list unset, where a file with bad rows would fill it, and stores nothing.
    const CsvImportResult result = imports.importCategories(CsvFileSource::content("id,title\n1,Drinks\n"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("CSV must contain at least \"name\" column"));
    EXPECT_FALSE(result.errors.has_value());
    EXPECT_TRUE(categories().empty());
}

TEST_F(MasterDataImport, CategoryExport)
{
    // An empty table exports nothing at all, not even a header line.
    EXPECT_FALSE(imports.exportCategories().has_value());
    store.writeTable(ProductCategory::kTable, {category(1, "Food, hot", 2), category(2, "-Sale")});
    // A name with a comma is quoted, a name starting with a minus gets an apostrophe in front, and
    // a missing printer leaves its cell empty. Lines are parted by CR LF, with none after the
    // last.
    EXPECT_EQ(imports.exportCategories(), QStringLiteral("id,name,printer_id\r\n1,\"Food, hot\",2\r\n2,'-Sale,"));
    store.writeTable(ProductCategory::kTable, {});
    // The exported text read back gives the original names, without the quotes and the apostrophe.
    EXPECT_EQ(imports.importCategories(CsvFileSource::content("id,name,printer_id\r\n1,\"Food, hot\",2\r\n2,'-Sale,"))
                  .importedCount,
              2);
    const std::vector<std::pair<long long, QString>> expected = {{1, "Food, hot"}, {2, "-Sale"}};
    EXPECT_EQ(idsAndNames(), expected);
}

TEST_F(MasterDataImport, UnitImportedOverAStoredOneStillConverts)
{
    // Puts the built-in units in place; unitNamed() would find nothing without it.
    uoms.initialize();
    const long long dozen = unitNamed(QStringLiteral("Dozen"));
    const long long piece = unitNamed(QStringLiteral("Piece"));
    // The row names the stored id of the dozen but has no ratio to give, so the ratio must be kept
    // from the stored unit.
    const CsvImportResult result = imports.importUoms(
        CsvFileSource::content(QStringLiteral("id,name,category_name\n%1,Dozen box,Unit\n").arg(dozen).toUtf8()));
    EXPECT_EQ(result.message, QStringLiteral("Imported 1 UOMs, 0 errors"));
    const Json unit = *uoms.getUomById(dozen);
    EXPECT_EQ(unit["name"], "Dozen box");
    EXPECT_EQ(unit["category"], "Unit");
    EXPECT_EQ(unit["active"], true);
    // Still 12 pieces to the dozen, so 2 dozen make 24.
    EXPECT_DOUBLE_EQ(uoms.convertQty(dozen, piece, 2.0), 24.0);
    // A replaced unit moves to the end of the table, as a replaced category does.
    EXPECT_EQ(store.readTable(UomConversionService::kUomTable).back()["id"], dozen);
}

TEST_F(MasterDataImport, NewUnits)
{
    uoms.initialize();
    const std::size_t categoriesBefore = uoms.getCategories().size();
    // Crate opens the new category Packaging and becomes its reference unit, which needs no ratio.
    // Pallet comes second in that category and is refused for want of one. "unit" is matched to
    // the existing category despite its small letter, so Half dozen is refused for the same
    // reason, and Loose has no category at all.
    const CsvImportResult result = imports.importUoms(
        CsvFileSource::content("name,category\nCrate,Packaging\nPallet,Packaging\nHalf dozen,unit\nLoose,\n"));
    EXPECT_EQ(result.importedCount, 1);
    EXPECT_EQ(result.errors,
              QStringList({QStringLiteral("Row 3: A new unit of \"Packaging\" needs its conversion ratio, which the "
                                          "file cannot give: add it on the units screen"),
                           QStringLiteral("Row 4: A new unit of \"unit\" needs its conversion ratio, which the file "
                                          "cannot give: add it on the units screen"),
                           QStringLiteral("Row 5: A new unit needs a category")}));
    const std::vector<Json> unitCategories = uoms.getCategories();
    // Only Packaging was added: neither the second row of that category nor "unit" made another.
    ASSERT_EQ(unitCategories.size(), categoriesBefore + 1);
    EXPECT_EQ(unitCategories.back()["name"], "Packaging");
    const Json crate = store.readTable(UomConversionService::kUomTable).back();
    EXPECT_EQ(crate["name"], "Crate");
    EXPECT_EQ(crate["category_id"], unitCategories.back()["id"]);
    EXPECT_EQ(crate["uom_type"], "reference");
    EXPECT_DOUBLE_EQ(uoms.convertQty(crate["id"].get<long long>(), crate["id"].get<long long>(), 3.0), 3.0);
}

TEST_F(MasterDataImport, UnitExport)
{
    // The units have not been set up in this test, so there is nothing to export.
    EXPECT_FALSE(imports.exportUoms().has_value());
    // The second unit has a category id but no category text. The export writes the text only and
    // leaves that cell empty.
    store.writeTable(UomConversionService::kUomTable, {Json{{"id", 1}, {"name", "Box"}, {"category", "Unit"}},
                                                       Json{{"id", 2}, {"name", "Kg"}, {"category_id", 2}}});
    EXPECT_EQ(imports.exportUoms(), QStringLiteral("id,name,category\r\n1,Box,Unit\r\n2,Kg,"));
}
