/*
 * Feeds variant CSV text to the import service and checks the stored variants, the row errors and
 * the stock that results. A variant hangs on a product through product_tmpl_id, so the tests look
 * at how that link is read and at what happens to the product's own quantity. Only the stock test
 * writes a product first, since the move takes the product's name from it and the sum of the
 * variants goes back into it.
 */
#include "core/catalog/product_variant.h"
#include "core/inventory/product_move.h"
#include "csv_import_fixture.h"

namespace {

using VariantImport = CsvImportFixture;

}  // namespace

TEST_F(VariantImport, FixtureWithABadRow)
{
    const CsvImportResult result =
        imports.importProductVariants(CsvFileSource::path(fixture("variants_with_bad_row.csv")));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("Imported 2 variants, 1 errors"));
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Row 3: Name is required")});

    const std::vector<Json> rows = variants();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 23u);
    EXPECT_EQ(rows[0]["id"], 1);
    EXPECT_EQ(rows[0]["product_tmpl_id"], 1);
    EXPECT_EQ(rows[0]["name"], "Shirt S");
    EXPECT_EQ(rows[0]["default_code"], "SH-S");
    EXPECT_EQ(rows[0]["list_price"], 7.25);  // sale_price is not a variant column
    // The attributes are stored as JSON text inside a string and not as a nested object, so the
    // comparison also fixes the order of the pairs and the absence of spaces.
    EXPECT_EQ(rows[0]["attribute_values"], "{\"Size\":\"S\",\"Color\":\"Red\"}");
    EXPECT_EQ(rows[0]["active"], 1);
    EXPECT_FALSE(rows[0].contains("uom_name"));
    EXPECT_EQ(rows[1]["product_tmpl_id"], 2);
    EXPECT_EQ(rows[1]["attribute_values"], "{\"Size\":\"L\"}");
    for (const Json& row : rows) EXPECT_NO_THROW(ProductVariant::fromMap(row));
}

TEST_F(VariantImport, StopsWithoutTheRequiredColumns)
{
    // template_id is read as an alias when product_tmpl_id is there too, as TemplateLink shows,
    // but it does not stand in for the required column.
    const CsvImportResult result = importVariants("template_id,name\n1,Shirt\n");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("CSV must contain at least \"product_tmpl_id\" and \"name\" columns"));
    EXPECT_FALSE(result.errors.has_value());
}

TEST_F(VariantImport, HeadersOnly)
{
    const CsvImportResult result = importVariants("product_tmpl_id,name\n");
    EXPECT_FALSE(result.success);
    // With no rows the variant import still returns its count message, where the product import
    // has a text of its own for this case.
    EXPECT_EQ(result.message, QStringLiteral("Imported 0 variants, 0 errors"));
}

TEST_F(VariantImport, TemplateLink)
{
    // An empty link cell and an absent one differ: the first is stored as 0, the second rejects
    // the row. In the last row the alias stands further right, so its 9 replaces the 4.
    const CsvImportResult result = importVariants(
        "name,product_tmpl_id,template_id\n"
        "Empty link,\n"
        "Short row\n"
        "Alias further right,4,9\n");
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Row 3: product_tmpl_id is required")});
    const std::vector<Json> rows = variants();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["product_tmpl_id"], 0);
    EXPECT_EQ(rows[1]["product_tmpl_id"], 9);
}

TEST_F(VariantImport, AttributeCells)
{
    // A cell is kept if it is a JSON object of strings (A) or a list of name:value pairs (B),
    // whose parts are trimmed. A bare word, an array, a number as value and an empty cell give
    // null without rejecting the row. In F the later Size wins and a:b:c, with its two colons, is
    // dropped.
    const CsvImportResult result = importVariants(
        "product_tmpl_id,name,attribute_values\n"
        "1,A,\"{\"\"Size\"\":\"\"L\"\"}\"\n"
        "1,B,\"Size: L , Color: Red\"\n"
        "1,C,Red\n"
        "1,D,\"[1,2]\"\n"
        "1,E,\"{\"\"Size\"\":3}\"\n"
        "1,F,\"Size:S,Size:M,a:b:c\"\n"
        "1,G,\n");
    EXPECT_EQ(result.importedCount, 7);
    std::vector<Json> stored;
    for (const Json& row : variants()) stored.push_back(row["attribute_values"]);
    const std::vector<Json> expected{"{\"Size\":\"L\"}",
                                     "{\"Size\":\"L\",\"Color\":\"Red\"}",
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     "{\"Size\":\"M\"}",
                                     nullptr};
    EXPECT_EQ(stored, expected);
}

TEST_F(VariantImport, GivenIdsAlreadyUsed)
{
    store.writeTable("product_variants", {Json{{"id", 3}, {"product_tmpl_id", 1}, {"name", "Stored"}}});
    // The given 3 is taken, so its row is rejected. The blank id continues after the largest
    // stored one and becomes 4.
    const CsvImportResult result = importVariants("id,product_tmpl_id,name\n3,1,Again\n,1,New\n");
    EXPECT_EQ(result.importedCount, 1);
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Row 2: Id 3 is already used by another variant")});
    EXPECT_EQ(variants().back()["id"], 4);
}

TEST_F(VariantImport, OnHandQuantitiesBecomeAdjustmentMoves)
{
    // The product starts with no stock and ends with 5 + 3 + 0 = 8, the sum of its variants. Shirt
    // L has a quantity of 0 and writes no move.
    store.writeTable("products", {Json{{"id", 1}, {"name", "Shirt"}, {"qty_available", 0.0}}});
    ASSERT_EQ(
        importVariants("product_tmpl_id,name,qty_available\n1,Shirt S,5\n1,Shirt M,3\n1,Shirt L,0\n").importedCount, 3);
    const std::vector<Json> rows = stockMoves();
    ASSERT_EQ(rows.size(), 2u);
    const ProductMove small = ProductMove::fromMap(rows[0]);
    EXPECT_EQ(small.productId, 1);
    EXPECT_EQ(small.productName, QStringLiteral("Shirt"));
    EXPECT_EQ(small.variantId, 1);
    EXPECT_EQ(small.variantName, QStringLiteral("Shirt S"));
    EXPECT_EQ(small.quantity, 5.0);
    EXPECT_EQ(small.moveType, QStringLiteral("adjustment"));
    EXPECT_EQ(ProductMove::fromMap(rows[1]).variantId, 2);

    // The template holds its variants' stock, and a rebuild changes nothing.
    EXPECT_EQ(products().at(0)["qty_available"], 8.0);
    const ProductMoveService::RebuildResult rebuilt = moves.recomputeProductQuantities();
    EXPECT_EQ(rebuilt.productsUpdated, 0);
    EXPECT_EQ(rebuilt.variantsUpdated, 0);
}

TEST_F(VariantImport, CellsThatAreNoNumbersRejectTheirRow)
{
    // The link must be a whole number, so 1.5 is refused and not rounded. The twenty nines do not
    // fit into 64 bits and get the same message. Spaces around a number are allowed, as row 7
    // shows.
    const CsvImportResult result = importVariants(
        "product_tmpl_id,name,price,stock\n"
        "one,Shirt\n"                   // row 2
        "1.5,Shirt\n"                   // row 3
        "99999999999999999999,Shirt\n"  // row 4
        "1,Shirt,7..5\n"                // row 5
        "1,Shirt,7,-\n"                 // row 6
        " 2 ,Shirt,7.5,3\n");           // row 7: read
    EXPECT_EQ(
        result.errors,
        QStringList({"Row 2: Column product_tmpl_id: \"one\" is not a whole number",
                     "Row 3: Column product_tmpl_id: \"1.5\" is not a whole number",
                     "Row 4: Column product_tmpl_id: \"99999999999999999999\" is not a whole number",
                     "Row 5: Column price: \"7..5\" is not a number", "Row 6: Column stock: \"-\" is not a number"}));
    const std::vector<Json> rows = variants();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["product_tmpl_id"], 2);
    EXPECT_EQ(rows[0]["list_price"], 7.5);
    EXPECT_EQ(rows[0]["qty_available"], 3.0);
}
