/*
 * Drives the product import from CSV bytes to stored rows and compares both ends: the returned
 * result (message, counts, row errors, warnings) and the tables read back from the store. Ids,
 * barcodes and categories are settled against what is already stored and against earlier rows of
 * the same file, so tests that depend on them write the tables first and then import. On-hand
 * quantities are followed one step further, into stock moves and a rebuild from those moves. Row
 * numbers in the expected texts count the header as row 1, so the first data row is row 2.
 */
#include "core/catalog/product_category.h"
#include "core/catalog/product_template.h"
#include "core/csv/csv_reader.h"
#include "core/csv/csv_writer.h"
#include "core/inventory/product_move.h"
#include "csv_import_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

using TemplateImport = CsvImportFixture;

// A missing key makes at() throw, and a null or a number makes get<std::string>() throw, so a row
// of the wrong shape fails the test instead of comparing as an empty string. The bytes are decoded
// as UTF-8, which the Arabic category name further down needs.
QString text(const Json& row, const char* key) { return QString::fromStdString(row.at(key).get<std::string>()); }

}  // namespace

TEST_F(TemplateImport, FixtureWithABadRow)
{
    // A row without a name is counted and reported, but it does not stop the import: success stays
    // true and the rows around it are stored.
    const CsvImportResult result =
        imports.importProductTemplates(CsvFileSource::path(fixture("products_with_bad_row.csv")));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("Imported 2 products, 1 errors"));
    EXPECT_EQ(result.importedCount, 2);
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Row 3: Name is required")});

    const std::vector<Json> rows = products();
    ASSERT_EQ(rows.size(), 2u);
    const Json& tea = rows[0];
    // Pins the number of keys in a stored row, so a field added to or dropped from the written
    // form shows up here.
    EXPECT_EQ(tea.size(), 33u);
    EXPECT_EQ(tea["id"], 1);
    EXPECT_EQ(tea["name"], "Green Tea");
    EXPECT_EQ(tea["default_code"], "TEA-1");
    // The category the file names is made, as the category import makes it.
    EXPECT_EQ(tea["categ_name"], "Drinks");
    EXPECT_EQ(tea["categ_id"], 1);
    EXPECT_EQ(tea["list_price"], 2.5);
    EXPECT_EQ(tea["min_sale_price"], 2.0);
    EXPECT_EQ(tea["qty_available"], 10.0);
    // The flags are stored as the numbers 1 and 0. A JSON true does not compare equal to 1, so a
    // change of type would fail here, while the category row below does hold a real true.
    EXPECT_EQ(tea["can_be_sold"], 1);
    EXPECT_EQ(tea["active"], 1);
    EXPECT_FALSE(tea["created_at"].is_null());
    // The two stamps of a new row must be equal, which holds only if one reading of the clock
    // serves both.
    EXPECT_EQ(tea["created_at"], tea["updated_at"]);
    const Json& cola = rows[1];
    EXPECT_EQ(cola["id"], 2);
    // The comma is part of the name, so this value survives only if the reader keeps a quoted cell
    // whole.
    EXPECT_EQ(cola["name"], "Cola, 1 L");
    EXPECT_EQ(cola["can_be_sold"], 0);
    EXPECT_EQ(cola["qty_available"], 0.0);
    EXPECT_EQ(cola["categ_id"], 1);
    const std::vector<Json> categories = store.readTable(ProductCategory::kTable);
    // Both products point to category 1, and this single row shows that the second use of the name
    // made no duplicate.
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0]["name"], "Drinks");
    EXPECT_EQ(categories[0]["active"], true);
    // Every stored row reads back as a template.
    for (const Json& row : rows) EXPECT_NO_THROW(ProductTemplate::fromMap(row));
}

TEST_F(TemplateImport, StopsWithoutTheRequiredColumns)
{
    // The check wants list_price under that very name: price fills the same field when list_price
    // is there too, but it does not meet the requirement alone. The message lists the headers in
    // lower case, so Name appears as name.
    const CsvImportResult result = importTemplates("Name,price\nTea,2\n");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message,
              QStringLiteral("CSV must contain at least \"name\" and \"list_price\" columns. Found: name, price"));
    EXPECT_EQ(result.importedCount, 0);
    EXPECT_EQ(result.errorCount, 0);
    // The run ends before a data row is looked at, so the list is unset. A run that did reach the
    // rows returns a list even when it is empty, as the next test shows.
    EXPECT_FALSE(result.errors.has_value());
    EXPECT_TRUE(products().empty());
}

TEST_F(TemplateImport, HeadersAndBlankRowsOnly)
{
    // Two blank lines and a row of two empty cells are passed over, not reported as products
    // without a name. The error list is therefore present but empty, and success is false only
    // because nothing was stored.
    const CsvImportResult result = importTemplates("name,list_price\n\n\n,\n");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("No products imported. CSV file may only contain headers or empty rows."));
    EXPECT_EQ(result.errors, QStringList());
    EXPECT_EQ(importTemplates("").message, QStringLiteral("CSV file is empty"));
}

TEST_F(TemplateImport, DefaultsOfARowWithOnlyAName)
{
    // The row has one cell under three headers. The cells it lacks count as absent, so the price
    // becomes 0 and can_be_sold keeps its default of 1, although a sale_ok column exists.
    ASSERT_TRUE(importTemplates("name,list_price,sale_ok\nWater\n").success);
    const Json row = products().at(0);
    EXPECT_EQ(row["type"], "consu");
    EXPECT_EQ(row["active"], 1);
    EXPECT_EQ(row["can_be_sold"], 1);
    EXPECT_EQ(row["can_be_purchased"], 0);
    EXPECT_EQ(row["list_price"], 0.0);
    EXPECT_EQ(row["standard_price"], 0.0);
    EXPECT_EQ(row["qty_available"], 0.0);
    // Null because the file has no min_price column. With the column there and its cell empty the
    // stored value is 0.0, as CellsThatAreNoNumbersRejectTheirRow shows.
    EXPECT_TRUE(row["min_sale_price"].is_null());
    EXPECT_EQ(row["uom_barcodes"], Json::array());
}

TEST_F(TemplateImport, CellsAsTheColumnsReadThem)
{
    // Ten cells stand under nine headers: "ignored" falls under the unknown column extra and
    // "beyond" under no header at all. Neither may reject the row or shift another value.
    ASSERT_TRUE(importTemplates("name,price,list_price,type,cost_price,purchase_ok,description,uom,extra\n"
                                "  Spaced  ,1,2.5,gadget,1.25,T,, Box ,ignored,beyond\n")
                    .success);
    const Json row = products().at(0);
    EXPECT_EQ(row["name"], "  Spaced  ");  // names are not trimmed
    EXPECT_EQ(row["list_price"], 2.5);     // the column further right wins
    EXPECT_EQ(row["type"], "gadget");      // a given type is kept
    EXPECT_EQ(row["standard_price"], 1.25);
    EXPECT_EQ(row["can_be_purchased"], 1);
    EXPECT_EQ(row["description"], "");
    // The unit name keeps its spaces, like the product name, and the row carries no link to a
    // unit, only this text.
    EXPECT_EQ(row["uom_name"], " Box ");
    EXPECT_TRUE(row["uom_id"].is_null());
}

TEST_F(TemplateImport, GivenIds)
{
    // The largest id, 7 here, is carried along while the rows are taken in file order. The cells 0
    // and abc get 8 and 9, the given 20 raises the maximum, and the blank cell then gets 21. A
    // given id can therefore lose to one handed out earlier in the same file, as row 8 does. Text
    // in the id column asks for a new id and does not reject the row, unlike text in a price
    // column.
    store.writeTable("products", {Json{{"id", 7}, {"name", "Stored"}}});
    const CsvImportResult result = importTemplates(
        "id,name,list_price\n"
        "0,Zero,1\n"          // row 2: a new id (8)
        "abc,Text,1\n"        // row 3: a new id (9)
        "20,Twenty,1\n"       // row 4: kept
        ",Blank,1\n"          // row 5: after the largest (21)
        "7,Stored again,1\n"  // row 6: used in the table
        "20,Twice,1\n"        // row 7: used by row 4
        "21,Taken,1\n");      // row 8: handed to row 5
    EXPECT_EQ(result.importedCount, 4);
    EXPECT_EQ(result.errors, QStringList({"Row 6: Id 7 is already used by another product",
                                          "Row 7: Id 20 is already used by another product",
                                          "Row 8: Id 21 is already used by another product"}));
    // The pairs are compared in table order, which also shows that new products are appended after
    // the stored one in the order of the file.
    std::vector<std::pair<long long, QString>> stored;
    for (const Json& row : products()) stored.emplace_back(row["id"].get<long long>(), text(row, "name"));
    const std::vector<std::pair<long long, QString>> expected{
        {7, "Stored"}, {8, "Zero"}, {9, "Text"}, {20, "Twenty"}, {21, "Blank"}};
    EXPECT_EQ(stored, expected);
}

TEST_F(TemplateImport, PictureReferences)
{
    // The folder has to be the one the fixture's image service works with, or the row Kept would
    // be refused along with the others.
    const QString folder = home.filePath(QStringLiteral("vaxel_pos_images"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/product_1.png"), "png"));
    const QString secret = home.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(TestFiles::write(secret, "secret"));
    // The path of this link lies inside the images folder while its target lies outside. The row
    // Link therefore fails a check that compares only the text of the path, and passes one that
    // follows the link.
    ASSERT_TRUE(QFile::link(secret, folder + QStringLiteral("/link.png")));

    // Both image and image_url feed image_1920, and Web fills only the second. The two-argument
    // arg() replaces %1 and %2 in one pass, so a percent sign within a path is not taken for a
    // marker.
    const QByteArray csv = QStringLiteral(
                               "name,list_price,image,image_url\n"
                               "Web,1,,https://example.com/cola.png\n"
                               "Kept,1,%1/product_1.png\n"
                               "None,1,\n"
                               "Outside,1,%2\n"
                               "Link,1,%1/link.png\n"
                               "Relative,1,vaxel_pos_images/product_1.png\n"
                               "Climbing,1,%1/../secret.txt\n"
                               "Other scheme,1,file://%2\n")
                               .arg(folder, secret)
                               .toUtf8();
    const CsvImportResult result = importTemplates(csv);
    // A picture from elsewhere on the computer is left behind, never the product.
    const auto refused = [&](int row, const QString& reference) {
        // The row number goes in first and the reference last, so characters in a path that look
        // like a marker are not replaced by a later arg().
        return QStringLiteral(
                   "Row %1: imported without its picture: \"%2\" is neither a web address "
                   "(http:// or https://) nor a picture in the images folder")
            .arg(row)
            .arg(reference);
    };
    // A refused picture is a warning and not an error, so the eight products count as imported.
    // The summary names warnings here, while the expected messages of runs without any end at the
    // error count.
    EXPECT_EQ(result.errors, QStringList());
    EXPECT_EQ(result.warnings, QStringList({refused(5, secret), refused(6, folder + QStringLiteral("/link.png")),
                                            refused(7, QStringLiteral("vaxel_pos_images/product_1.png")),
                                            refused(8, folder + QStringLiteral("/../secret.txt")),
                                            refused(9, QStringLiteral("file://") + secret)}));
    EXPECT_EQ(result.message, QStringLiteral("Imported 8 products, 0 errors, 5 warnings"));
    const std::vector<Json> rows = products();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0]["image_1920"], "https://example.com/cola.png");
    EXPECT_EQ(text(rows[1], "image_1920"), folder + QStringLiteral("/product_1.png"));
    // An empty cell is stored as an empty string and a refused reference as null, so the two cases
    // stay distinct in the table.
    EXPECT_EQ(rows[2]["image_1920"], "");
    for (std::size_t i = 3; i < rows.size(); ++i) EXPECT_TRUE(rows[i]["image_1920"].is_null()) << rows[i].dump();
    EXPECT_EQ(text(rows[3], "name"), QStringLiteral("Outside"));
    // Nothing came into the images folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System).size(), 2);
}

// A product's category is a category the form can offer: the one of that
// name (letter case aside) or one made with the products, once; a row that
// is not stored makes none.
TEST_F(TemplateImport, TheCategoriesTheRowsNameAreMadeOnce)
{
    // The stored category has the largest id, 4, so the ones made by the import begin at 5.
    store.writeTable(ProductCategory::kTable, {Json{{"id", 4}, {"name", "Food"}, {"active", true}}});
    const CsvImportResult result = importTemplates(
        "name,list_price,category,barcode\n"
        "Falafel,1,food,\n"     // the stored one
        "Tea,1,Drinks,111\n"    // made: 5
        "Coffee,1, drinks ,\n"  // the one just made
        "Water,1,,\n"           // none
        "Ghost,1,Ghosts,111\n"  // not stored (its barcode is Tea's): no category
        "Cake,1,حلويات,\n");    // made: 6
    EXPECT_EQ(result.importedCount, 5);
    // The one error belongs to Ghost, whose barcode 111 Tea has taken. If its category were made
    // before the barcode is checked, Ghosts would take id 6 and Cake would get 7.
    EXPECT_EQ(result.errors->size(), 1);
    std::vector<std::tuple<QString, Json, Json>> stored;
    for (const Json& row : products()) stored.emplace_back(text(row, "name"), row["categ_id"], row["categ_name"]);
    // A product takes the category's own spelling and not that of its cell: "food" becomes Food,
    // and " drinks ", trimmed, becomes Drinks. An empty cell gives a null id with an empty name.
    const std::vector<std::tuple<QString, Json, Json>> expected{{"Falafel", 4, "Food"},
                                                                {"Tea", 5, "Drinks"},
                                                                {"Coffee", 5, "Drinks"},
                                                                {"Water", nullptr, ""},
                                                                {"Cake", 6, "حلويات"}};
    EXPECT_EQ(stored, expected);
    QStringList names;
    for (const Json& row : store.readTable(ProductCategory::kTable)) names << text(row, "name");
    EXPECT_EQ(names, QStringList({"Food", "Drinks", "حلويات"}));
}

TEST_F(TemplateImport, AStoreFailureStoresNothing)
{
    // A largest id stored as a fraction: no new id can be handed out.
    store.writeTable("products", {Json{{"id", 9.5}, {"name", "Odd"}}});
    // This failure comes from the table and not from a row, so it ends the whole run. The error
    // carries no row number, neither A nor B is stored, and no stock move is written.
    const CsvImportResult result = importTemplates("name,list_price\nA,1\nB,2\n");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("Error importing CSV: Stored id is not an integer: 9.5"));
    EXPECT_EQ(result.importedCount, 0);
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Stored id is not an integer: 9.5")});
    EXPECT_EQ(products().size(), 1u);
    EXPECT_TRUE(stockMoves().empty());
}

TEST_F(TemplateImport, ProgressEndsWithTheWrite)
{
    QByteArray csv = "name,list_price\n";
    for (int i = 0; i < 500; ++i) csv += "P" + QByteArray::number(i) + ",1\n";
    // Collects each report in order, so the checks can look at the last pair and at how many there
    // were.
    std::vector<std::pair<int, int>> told;
    const CsvImportResult result = imports.importProductTemplates(
        CsvFileSource::content(csv), [&](int done, int total) { told.emplace_back(done, total); });
    EXPECT_EQ(result.importedCount, 500);
    ASSERT_GE(told.size(), 2u);
    // The total is one more than the 500 rows because writing the table is a step of its own. The
    // last report must show that step as done, or a progress display would stop short of its end.
    EXPECT_EQ(told.back(), std::make_pair(501, 501));
    // One report per row would give at least 500, so this bound holds only if the import reports
    // in strides.
    EXPECT_LT(told.size(), 200u);
}

// What a spreadsheet user gets from the stored catalogue and gives back: the
// columns of the import, written by the CSV writer, read into a fresh store.
TEST_F(TemplateImport, RoundTripChangesNothing)
{
    // These names serve as the header of the export and as keys into the stored rows. min_price is
    // the one that differs from its key, and the loop below translates it.
    const QStringList columns{"id",          "name",           "default_code",     "barcode",
                              "list_price",  "standard_price", "categ_name",       "type",
                              "description", "can_be_sold",    "can_be_purchased", "qty_available",
                              "image_1920",  "uom_name",       "min_price"};
    // The cells hold what tends to get lost on the way through a CSV file: leading =, + and @,
    // negative numbers, a comma, doubled quotes and a line break within quotes, fractions such as
    // 0.1 and 0.3, and empty cells.
    const QByteArray source =
        "id,name,default_code,barcode,list_price,standard_price,categ_name,type,description,"
        "can_be_sold,can_be_purchased,qty_available,image_1920,uom_name,min_price\n"
        "3,=SUM(A1),+SKU,@home,-5,0.1,\"Drinks, cold\",product,\"say \"\"hi\"\"\",1,0,-2.5,"
        "https://example.com/a.png,Units,0.3\n"
        "4,Plain Tea,T-1,,2.5,1,,consu,\"two\nlines\",0,1,12,,,\n";
    ASSERT_EQ(importTemplates(source).importedCount, 2);
    const std::vector<Json> before = products();

    // A null is written as an empty cell. The final comparison can still hold because the first
    // import read its empty cells under these same columns, so the second one meets the same
    // input.
    const auto cell = [](const Json& v) { return v.is_null() ? QString() : JsonText::toText(v); };
    std::vector<QStringList> lines;
    for (const Json& row : before) {
        QStringList line;
        for (const QString& column : columns) {
            const std::string key = column == "min_price" ? "min_sale_price" : column.toStdString();
            // at() throws on an unknown key, so a column that matches no stored field stops the
            // test instead of exporting blanks.
            line.push_back(cell(row.at(key)));
        }
        lines.push_back(line);
    }
    const QString exported = CsvWriter::table(columns, lines);
    // The writer puts an apostrophe before text that a spreadsheet would run as a formula. The
    // import has to take it off again, or the names, codes and barcodes compared at the end would
    // each have gained a character.
    EXPECT_TRUE(exported.contains(QStringLiteral("'=SUM(A1)")));
    EXPECT_TRUE(exported.contains(QStringLiteral("'+SKU")));
    EXPECT_TRUE(exported.contains(QStringLiteral("'@home")));
    // A leading minus gets no apostrophe when the cell is a number. The price was stored as a
    // double, so -5 comes out as -5.0.
    EXPECT_TRUE(exported.contains(QStringLiteral(",-5.0,")));

    // The second set of services has its own data folder and shares no table with the fixture.
    // Each object is declared after those it is built from, so they are destroyed in the reverse
    // order.
    TempDataFolder otherHome;
    SimpleDatabaseService otherStore{otherHome.dataDir()};
    otherStore.writeTable("products", {});
    ImageStorageService otherImages{otherHome.filePath(QStringLiteral("vaxel_pos_images"))};
    UomConversionService otherUoms{otherStore};
    // The callback is given a duration and returns at once, so no time is spent sleeping.
    ProductMoveService otherMoves{otherStore, otherUoms, [](std::chrono::milliseconds) {}};
    CsvImportService otherImports{otherStore, otherImages, otherMoves};
    ASSERT_EQ(otherImports.importProductTemplates(CsvFileSource::content(exported.toUtf8())).importedCount, 2);
    std::vector<Json> after = otherStore.readTable("products");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        Json was = before[i];
        // The stamps tell when each import ran and may differ, so they leave both rows before the
        // comparison. What remains must match key for key, including fields that no exported
        // column covers.
        for (Json* row : {&was, &after[i]}) {
            row->erase("created_at");
            row->erase("updated_at");
        }
        EXPECT_EQ(after[i], was) << after[i].dump() << "\n" << was.dump();
    }
}

TEST_F(TemplateImport, OnHandQuantitiesBecomeAdjustmentMoves)
{
    // Three products give two moves: a quantity of 0 writes none, so the second move belongs to
    // product 3. A negative quantity is kept as a negative move.
    ASSERT_EQ(importTemplates("name,list_price,qty_available\nTea,2,10\nNone,1,0\nShort,1,-2.5\n").importedCount, 3);
    const std::vector<Json> written = stockMoves();
    ASSERT_EQ(written.size(), 2u);
    const ProductMove tea = ProductMove::fromMap(written[0]);
    EXPECT_EQ(tea.productId, 1);
    EXPECT_EQ(tea.productName, QStringLiteral("Tea"));
    EXPECT_FALSE(tea.variantId.has_value());
    EXPECT_EQ(tea.quantity, 10.0);
    EXPECT_EQ(tea.moveType, QStringLiteral("adjustment"));
    EXPECT_EQ(tea.notes, QStringLiteral("CSV import"));
    EXPECT_EQ(ProductMove::fromMap(written[1]).productId, 3);
    EXPECT_EQ(ProductMove::fromMap(written[1]).quantity, -2.5);

    // The stock rebuilt from the moves is the stock imported.
    const ProductMoveService::RebuildResult rebuilt = moves.recomputeProductQuantities();
    // No product needs an update because the sums of the moves (10, none and -2.5) already equal
    // the stored quantities. A quantity stored without its move would be counted here.
    EXPECT_EQ(rebuilt.productsUpdated, 0);
    const std::vector<Json> rows = products();
    EXPECT_EQ(rows[0]["qty_available"], 10.0);
    EXPECT_EQ(rows[1]["qty_available"], 0.0);
    EXPECT_EQ(rows[2]["qty_available"], -2.5);
}

namespace {

// One case of the timing test: the text that names it in the output, the complete file, and the
// exact message the import must return.
struct LongRowCase {
    const char* what;
    QByteArray csv;
    QString message;
};

// GoogleTest prints a parameter through this operator. Without it, it would fall back to dumping
// the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LongRowCase& c) { return out << c.what; }

// CsvImportFixture is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base class.
class LongRows : public CsvImportFixture, public ::testing::WithParamInterface<LongRowCase> {};

// 10 * 1024 * 1024 is 10,485,760 commas, so a row that contains them has more than ten million
// cells.
const QByteArray kTenMegabytesOfCommas(10 * 1024 * 1024, ',');

}  // namespace

// A row no spreadsheet would write is read, or the file refused, at the pace
// of any other file (a reading that went over it quadratically would take
// minutes; the bound leaves room for a loaded machine).
TEST_P(LongRows, AreReadOrRefusedInTime)
{
    QElapsedTimer timer;
    timer.start();
    const CsvImportResult result = importTemplates(GetParam().csv);
    // The bound is 10,000 milliseconds. It is an EXPECT, so a slow run still has its message
    // compared.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(result.message, GetParam().message);
}

// The limit on columns applies to the header only. In a data row the cells beyond the header
// belong to no column and are passed over, and a row of nothing but commas counts as blank, which
// leaves Tea as the one product in the first two cases.
INSTANTIATE_TEST_SUITE_P(
    TemplateImport, LongRows,
    ::testing::Values(
        LongRowCase{"a data row of 10 MB of commas", "name,list_price\nTea,2" + kTenMegabytesOfCommas + "\n",
                    QStringLiteral("Imported 1 products, 0 errors")},
        LongRowCase{"a blank row of 10 MB of commas", "name,list_price\n" + kTenMegabytesOfCommas + "\nTea,2\n",
                    QStringLiteral("Imported 1 products, 0 errors")},
        LongRowCase{"a header row of 10 MB of commas", "name,list_price" + kTenMegabytesOfCommas + "\nTea,2\n",
                    QStringLiteral("The CSV header row has more than 1000 columns")}));

// A number cell that holds anything but a number rejects its row, naming the
// column, instead of storing 0; an empty cell keeps its default.
TEST_F(TemplateImport, CellsThatAreNoNumbersRejectTheirRow)
{
    // Rows may end early, so each one stops at the cell under test. 1e999 is beyond the range of a
    // double and is refused instead of becoming infinity. The comma in "12,50" needs its quotes,
    // or it would split the cell into two.
    const CsvImportResult result = importTemplates(
        "name,list_price,cost,quantity,min_price\n"
        "Letters,abc\n"                // row 2
        "Formula,=2+3\n"               // row 3
        "Decimal comma,\"12,50\"\n"    // row 4
        "Guarded formula,'=2+3\n"      // row 5
        "Too large,1e999\n"            // row 6
        "Bad cost,1,1 kg\n"            // row 7
        "Bad stock,1,1,ten\n"          // row 8
        "Bad minimum,1,1,1,x\n"        // row 9
        "Spaced, 12.5 ,\t2\n"          // row 10: read
        "Empty cells,,,,\n"            // row 11: the defaults
        "Blank cells,  ,  ,  ,  \n");  // row 12: the defaults
    EXPECT_EQ(result.message, QStringLiteral("Imported 3 products, 8 errors"));
    // The texts name the column as the file spells it, such as cost and quantity, and not the
    // stored field. The apostrophe of row 5 is removed on reading, so it reports the same cell
    // text as row 3.
    const QStringList expected{"Row 2: Column list_price: \"abc\"",   "Row 3: Column list_price: \"=2+3\"",
                               "Row 4: Column list_price: \"12,50\"", "Row 5: Column list_price: \"=2+3\"",
                               "Row 6: Column list_price: \"1e999\"", "Row 7: Column cost: \"1 kg\"",
                               "Row 8: Column quantity: \"ten\"",     "Row 9: Column min_price: \"x\""};
    ASSERT_TRUE(result.errors.has_value());
    // This must be an ASSERT: the loop below indexes the errors by the expected count and would
    // run past the end of a shorter list.
    ASSERT_EQ(result.errors->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(result.errors->at(i), expected[i] + QStringLiteral(" is not a number"));
    const std::vector<Json> rows = products();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["name"], "Spaced");
    EXPECT_EQ(rows[0]["list_price"], 12.5);
    EXPECT_EQ(rows[0]["standard_price"], 2.0);
    // Cells of nothing but spaces end up like empty ones, so both rows hold the same four values.
    for (const Json& row : {rows[1], rows[2]}) {
        EXPECT_EQ(row["list_price"], 0.0);
        EXPECT_EQ(row["standard_price"], 0.0);
        EXPECT_EQ(row["qty_available"], 0.0);
        EXPECT_EQ(row["min_sale_price"], 0.0);
    }
    // Row 9 had a valid quantity of 1 and was rejected only for its minimum price. A rejected row
    // must leave no move behind, and the three stored rows have no stock.
    EXPECT_TRUE(stockMoves().empty());
}

// Ids from the file stay within the largest id a JSON reader keeps exact,
// and the ids handed out after them never wrap round.
TEST_F(TemplateImport, IdsNearTheTopOfTheRange)
{
    // The largest id is 2^53 - 1, and the limit holds for both signs: -9007199254740992 is one
    // step too low. A refused id does not count towards the maximum, so a and b get 1 and 2.
    // Counting on from 9223372036854775807 would overflow a 64-bit integer.
    const CsvImportResult beyond = importTemplates(
        "name,list_price,id\n"
        "max,1,9223372036854775807\n"
        "low,1,-9007199254740992\n"
        "a,1,\n"
        "b,1,\n");
    EXPECT_EQ(beyond.errors,
              QStringList({"Row 2: Column id: \"9223372036854775807\" is beyond the largest id, 9007199254740991",
                           "Row 3: Column id: \"-9007199254740992\" is beyond the largest id, 9007199254740991"}));
    std::vector<long long> ids;
    for (const Json& row : products()) ids.push_back(row["id"].get<long long>());
    EXPECT_EQ(ids, std::vector<long long>({1, 2}));

    // The second import meets the ids 1 and 2 of the first. Once "last" has taken the top id, c
    // can get none and is rejected, but d is stored because it brings its own id, and a negative
    // one within the limit is accepted.
    const CsvImportResult top = importTemplates(
        "name,list_price,id\n"
        "last,1,9007199254740991\n"
        "c,1,\n"
        "d,1,-3\n");
    EXPECT_EQ(top.errors, QStringList({"Row 3: No id is left after 9007199254740991: ids end at 9007199254740991"}));
    ids.clear();
    for (const Json& row : products()) ids.push_back(row["id"].get<long long>());
    EXPECT_EQ(ids, std::vector<long long>({1, 2, 9007199254740991, -3}));
}

// A barcode that a stored product, variant or unit barcode holds, or that an
// earlier row of the file took, rejects its row: a scan would find either.
TEST_F(TemplateImport, BarcodesMustBeFree)
{
    store.writeTable(
        "products",
        {Json{{"id", 1},
              {"name", "Tea"},
              {"barcode", "111"},
              {"uom_barcodes", Json::array({Json{{"uomId", "2"}, {"uomName", "Box"}, {"barcode", "222"}}})}}});
    store.writeTable("product_variants",
                     {Json{{"id", 1}, {"product_tmpl_id", 1}, {"name", "Tea L"}, {"barcode", "333"}}});
    // Rows 2 to 4 each hit one of the three places where a barcode can be stored. An empty barcode
    // is no barcode, so F and G do not clash with each other.
    const CsvImportResult result = importTemplates(
        "name,list_price,barcode\n"
        "A,1,111\n"  // row 2
        "B,1,222\n"  // row 3
        "C,1,333\n"  // row 4
        "D,1,444\n"  // row 5: stored
        "E,1,444\n"  // row 6
        "F,1,\n"     // row 7: stored
        "G,1,\n");   // row 8: stored
    EXPECT_EQ(result.errors, QStringList({"Row 2: Barcode \"111\" is already used by product \"Tea\"",
                                          "Row 3: Barcode \"222\" is already used by a unit of product \"Tea\"",
                                          "Row 4: Barcode \"333\" is already used by variant \"Tea L\"",
                                          "Row 6: Barcode \"444\" is already used by row 5"}));
    std::vector<QString> names;
    for (const Json& row : products()) names.push_back(text(row, "name"));
    EXPECT_EQ(names, std::vector<QString>({"Tea", "D", "F", "G"}));

    // The variant import checks the products as well. D was stored by the import above, so the
    // clash over 444 now names that product and not a row of the file.
    const CsvImportResult variantRows = importVariants(
        "product_tmpl_id,name,barcode\n"
        "1,Tea M,444\n"    // row 2
        "1,Tea S,555\n");  // row 3: stored
    EXPECT_EQ(variantRows.errors, QStringList({"Row 2: Barcode \"444\" is already used by product \"D\""}));
    EXPECT_EQ(variants().size(), 2u);
}
