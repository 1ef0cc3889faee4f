/*
 * Feeds CSV sheets to the stock count import and compares the quantities of templates and variants
 * before and after. Each row is matched to an item by id or code, and its count becomes the item's
 * new on hand. Quantities are also rebuilt from the moves, which must give the same numbers, so a
 * count that only overwrote the stored figure would be noticed. Further tests send an exported
 * sheet back through the import and check that a sheet leaves the same report and entry as any
 * other count.
 */
#include "core/inventory/stock_count_line.h"
#include "csv_import_fixture.h"

#include <map>
#include <utility>

namespace {

// Template 1 "Shirt" (code SH) with its variants 10 (code SH, as its
// template) and 11 (SH-L); template 2 "Cap" (code CAP) with 6 on hand from a
// move.
class StockCountImport : public CsvImportFixture {
protected:
    // The fixture's own setup has to run first, since the store and the services are used right
    // after it.
    void SetUp() override
    {
        CsvImportFixture::SetUp();
        store.writeTable("products", {item(1, "Shirt", "SH"), item(2, "Cap", "CAP")});
        Json v10 = item(10, "Shirt S", "SH");
        v10["product_tmpl_id"] = 1;
        Json v11 = item(11, "Shirt L", "SH-L");
        v11["product_tmpl_id"] = 1;
        store.writeTable("product_variants", {v10, v11});
        // Cap gets its 6 through a move, not as a stored number, because a rebuild adds up moves
        // and would lose a figure that was merely written into the row.
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, 2, QStringLiteral("Cap"), 6.0);
    }

    static Json item(long long id, const char* name, const char* code)
    {
        return Json{{"id", id}, {"name", name}, {"default_code", code}, {"qty_available", 0.0}};
    }
    // (table, id) -> qty_available, for every template and variant.
    std::map<std::pair<QString, long long>, double> quantities()
    {
        // The table is part of the key, so a template and a variant with the same id could not
        // overwrite each other.
        std::map<std::pair<QString, long long>, double> q;
        for (const Json& p : products()) q[{QStringLiteral("products"), p["id"]}] = p["qty_available"];
        for (const Json& v : variants()) q[{QStringLiteral("variants"), v["id"]}] = v["qty_available"];
        return q;
    }
};

// The map changed names only what should differ; all other quantities are expected to stay, so
// side effects on other items fail the case too.
struct CountCase {
    const char* what;
    QByteArray csv;
    std::map<std::pair<QString, long long>, double> changed;  // over the starting quantities
    QStringList errors;
};

}  // namespace

TEST_F(StockCountImport, FindsItemsInOrder)
{
    // Row numbers in the errors include the header, so the first data row is row 2. A given
    // variant id is final: 99 with code SH fails instead of falling back to the code. In the last
    // case 6 becomes 9 and then 5; if both rows were measured from 6, a rebuild would end at 6 + 3
    // - 1 = 8.
    const std::vector<CountCase> cases = {
        {"a variant id that names no variant tries nothing else",
         "variant_id,default_code,new_quantity\n99,SH,5\n",
         {},
         {"Row 2: Product/Variant not found (ID: null, Variant: 99, Code: SH)"}},
        {"a code held by a variant and a template counts the variant",
         "default_code,new_quantity\nSH,5\n",
         {{{"variants", 10}, 5.0}, {{"products", 1}, 5.0}},
         {}},
        {"a code only a template holds counts the template", "sku,count\nCAP,4\n", {{{"products", 2}, 4.0}}, {}},
        {"a product id counts its template, an empty count is 0",
         "product_id,new_quantity\n2,\n",
         {{{"products", 2}, 0.0}},
         {}},
        {"onhand_qty alone is the count", "product_id,onhand_qty\n2,7\n", {{{"products", 2}, 7.0}}, {}},
        {"the quantity column further right wins",
         "variant_id,onhand_qty,new_quantity\n11,1,3\n",
         {{{"variants", 11}, 3.0}, {{"products", 1}, 3.0}},
         {}},
        {"no id and no code",
         "name,new_quantity\nSomething,3\n",
         {},
         {"Row 2: Product/Variant not found (ID: null, Variant: null, Code: null)"}},
        {"a row that ends before its count", "product_id,new_quantity\n2\n", {}, {"Row 2: new_quantity is required"}},
        {"a second count of one item moves it from the first",
         "product_id,new_quantity\n2,9\n2,5\n",
         {{{"products", 2}, 5.0}},
         {}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Called again by hand because the framework runs it once per test, not per case. The
        // expected quantities are read only after it.
        SetUp();
        auto expected = quantities();
        // A variant's count needs two entries here, its own and its template's sum: 5 for variant
        // 10 also makes template 1 show 5 + 0.
        for (const auto& [key, qty] : c.changed) expected[key] = qty;
        const CsvImportResult result = counts.importStockAdjustment(CsvFileSource::content(c.csv));
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(quantities(), expected);
        moves.recomputeProductQuantities();
        EXPECT_EQ(quantities(), expected) << "after a rebuild from moves";
    }
}

TEST_F(StockCountImport, StopsWithoutAQuantityColumn)
{
    // The column "qty" is not among the accepted names, so the import ends with a message for the
    // whole file and not with errors per row.
    const CsvImportResult result = counts.importStockAdjustment(CsvFileSource::content("product_id,qty\n2,5\n"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message,
              QStringLiteral("CSV must contain \"new_quantity\", \"count\", \"quantity\", or \"onhand_qty\" column"));
}

TEST_F(StockCountImport, ExportedSheetImportedBack)
{
    EXPECT_FALSE(CsvImportService::exportStockAdjustment({}).has_value());
    // The second line has neither on hand nor cost, to show that both are exported as 0.00 and
    // that the difference is then the full count of 1.50.
    const std::vector<StockCountLine> lines = {
        {StockCountLine::Kind::product, 2, QStringLiteral("CAP"), QStringLiteral("Cap"), 6.0, 4.0, 2.5, std::nullopt},
        {StockCountLine::Kind::variant, 11, QStringLiteral("SH-L"), QStringLiteral("Shirt, L"), std::nullopt, 1.5,
         std::nullopt, 1},
    };
    const std::optional<QString> sheet = CsvImportService::exportStockAdjustment(lines);
    ASSERT_TRUE(sheet.has_value());
    // The total is count times cost, 4.00 * 2.50 = 10.00, not the value of the difference. The
    // comma in the name forces quotes, and no line break follows the last row.
    EXPECT_EQ(*sheet, QStringLiteral("product_id,variant_id,default_code,name,onhand_qty,new_quantity,difference,cost,"
                                     "total_cost\r\n"
                                     "2,,CAP,Cap,6.00,4.00,-2.00,2.50,10.00\r\n"
                                     ",11,SH-L,\"Shirt, L\",0.00,1.50,1.50,0.00,0.00"));

    // The sheet carries onhand_qty as well as new_quantity. The import takes the latter, as the
    // column further right, or nothing would change for Cap.
    const CsvImportResult result = counts.importStockAdjustment(CsvFileSource::content(sheet->toUtf8()));
    EXPECT_EQ(result.message, QStringLiteral("Updated 2 items, 0 errors"));
    moves.recomputeProductQuantities();
    EXPECT_EQ(products()[1]["qty_available"], 4.0);
    EXPECT_EQ(variants()[1]["qty_available"], 1.5);
    EXPECT_EQ(products()[0]["qty_available"], 1.5);
    // Rows are handled in sheet order, so the last move is the variant's. It names the template
    // too, although the sheet left product_id blank.
    const Json last = stockMoves().back();
    EXPECT_EQ(last["move_type"], "adjustment");
    EXPECT_EQ(last["product_id"], 1);
    EXPECT_EQ(last["variant_id"], 11);
    EXPECT_EQ(last["quantity"], 1.5);
}

TEST_F(StockCountImport, ASheetIsACountWithItsReportAndEntries)
{
    // Changing a copy of the row as read keeps its on hand of 6; a row built anew by item would
    // start at 0.
    Json cap = products()[1];
    cap["standard_price"] = 2.5;
    store.writeTable("products", {products()[0], cap});
    const CsvImportResult result =
        counts.importStockAdjustment(CsvFileSource::content("product_id,variant_id,new_quantity\n2,,4\n,10,0\n"));
    EXPECT_EQ(result.message, QStringLiteral("Updated 2 items, 0 errors"));
    const std::vector<StockAdjustmentReport> reports = counts.getAllReports();
    ASSERT_EQ(reports.size(), 1u) << "variant 10 was at 0 already: one changed line, one report";
    ASSERT_EQ(reports[0].lines.size(), 1u);
    // 4 counted against 6 on hand gives -2, and at the stored price of 2.5 that is -5. The sheet
    // has no cost column, so the price comes from the product.
    EXPECT_EQ(reports[0].lines[0].difference, -2.0);
    EXPECT_EQ(reports[0].totalValueDifference, -5.0);
    EXPECT_TRUE(reports[0].notes->startsWith(QStringLiteral("Stock count import ")));
    EXPECT_EQ(stockMoves().back()["notes"], "Stock Adjustment ADJ/00001");
    const std::vector<Json> entries = store.readTable("journal_entries");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["reference_name"], "ADJ/00001");
}
