#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/common/json.h"
#include "core/csv/csv_file_source.h"
#include "core/csv/csv_import_result.h"
#include "core/csv/csv_progress.h"
#include "core/csv/csv_row_errors.h"
#include "core/inventory/opening_stock.h"
#include "core/inventory/stock_count_line.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

class ImageStorageService;
class ProductMoveService;
class SimpleDatabaseService;
class StoreUnit;

// The CSV imports of the catalogue: product templates (one new row of
// "products" per data row) and product variants (one new row of
// "product_variants" per data row). Each import reads its file through
// CsvImportFile, checks and converts every row, then stores every accepted
// row in one store unit, together with an adjustment move ("CSV import") for
// each on-hand quantity other than 0 that a row brings, so that the stock
// rebuilt from moves keeps it. After the unit the templates of imported
// variants with stock take the sum of their variants, as after any variant
// move. A rejected row never stops the import; a failure of the store stores
// nothing and is reported as the result.
//
// Beyond the plain rules of the imports:
// - a row whose id is already used (stored, or given to an earlier row of the
//   file) is rejected with its row number instead of storing a second row
//   with that id; so is a row whose barcode a stored product, variant or unit
//   barcode, or an earlier row of the file, holds (a scan would find either);
// - a number cell that holds no number rejects its row, naming the column,
//   and an id beyond the largest one a JSON reader keeps exact is refused;
// - a picture reference (image_1920, image, image_url) must be a web address
//   or a path inside the images folder: a row naming any other local file is
//   imported without its picture, with a warning naming the row, so an
//   import never makes the program take in a file from elsewhere on the
//   machine;
// - a template row's category (categ_name, category) is the stored category
//   of that name, letter case aside, or one made in the same unit (as the
//   category import makes it): the row keeps its id and stored name;
// - cells an export prefixed against formulas (CsvFormulaGuard) read back as
//   they were.
//
// The categories and units move through MasterDataCsv, the stock count
// sheets through StockCountCsv (see there): a counted sheet is imported as a
// stock count (StockAdjustmentService::importStockAdjustment).
//
// The setup wizard calls importProductTemplates(CsvFileSource::path(file))
// and saves the template file with CsvTemplateFiles::saveTo.
//
// Threads: any; an import blocks for as long as its file takes, so screens
// run it off the UI thread. The progress is told on the import's thread.
class CsvImportService {
public:
    CsvImportService(SimpleDatabaseService& store, ImageStorageService& images, ProductMoveService& moves);

    CsvImportResult importProductTemplates(const CsvFileSource& source, const CsvProgress& progress = {});
    CsvImportResult importProductVariants(const CsvFileSource& source, const CsvProgress& progress = {});
    CsvImportResult importCategories(const CsvFileSource& source, const CsvProgress& progress = {});
    CsvImportResult importUoms(const CsvFileSource& source, const CsvProgress& progress = {});
    // CSV text, none when there is nothing to export or the export failed.
    std::optional<QString> exportCategories();
    std::optional<QString> exportUoms();
    static std::optional<QString> exportStockAdjustment(const std::vector<StockCountLine>& lines);

    // The attribute cell of a variant row as stored: none for an empty cell;
    // the cell itself when it is the JSON text of an object; none for any
    // other JSON; else the pairs name:value separated by commas (trimmed; a
    // piece without exactly one colon passed over; a name met again takes
    // the new value in its first place) as compact JSON object text, none
    // when there is no pair.
    static Json parseAttributes(const QString& cell);

private:
    // A checked row, ready to be stored: its record, whose full row is
    // written only when it is stored (a record holds far less than its row).
    struct Accepted {
        int rowNumber = 0;
        std::variant<ProductTemplate, ProductVariant> record;  // no id when the store hands one out
        // The picture the row named and is stored without (told once the row is stored).
        std::optional<QString> pictureLeftOut = std::nullopt;
    };
    // An on-hand quantity an imported row brings.
    using ImportedStock = OpeningStock::Entry;
    enum class Kind { templates, variants };

    // Steps shared by both imports: the file, the required columns, the rows.
    CsvImportResult run(Kind kind, const CsvFileSource& source, const CsvProgress& progress);
    // The row map checked, given its defaults and read through its record.
    std::optional<CsvRowReason> accept(Kind kind, int rowNumber, Json map, std::vector<Accepted>& accepted);
    // Stores the accepted rows in one unit: ids, stamps, the rows, the moves.
    // Returns how many were stored; rejects those whose id is used already.
    int store(Kind kind, std::vector<Accepted>& accepted, CsvRowErrors& errors);
    // Records the imported quantities as adjustment moves, in the unit.
    void recordImportedStock(StoreUnit& unit, const std::vector<ImportedStock>& stock);
    // The templates' quantities after their variants' moves, once the unit
    // committed; a failure is logged, the rows stay stored.
    void recalculateTemplates(const std::vector<ImportedStock>& stock);
    // Whether image_1920 of the map, when given, is a reference the
    // catalogue may hold.
    bool acceptablePicture(const Json& map);

    SimpleDatabaseService& store_;
    ImageStorageService& images_;
    ProductMoveService& moves_;
};
