#pragma once

#include "core/common/json.h"
#include "core/csv/csv_file_source.h"
#include "core/csv/csv_import_result.h"
#include "core/csv/csv_progress.h"

#include <QString>
#include <optional>
#include <vector>

class CsvRowErrors;
class SimpleDatabaseService;

// The CSV import and export of two small master tables: the product
// categories ("product_categories": id, name, printer_id) and the units of
// measure ("product_uom": id, name, category).
//
// An import checks every row first (a name is required; it is stored
// trimmed), then applies the accepted rows to the table as it stands, under
// its write lock in one change, so that a row another screen writes while
// the file is read stays. A row without id gets the largest id plus one, a
// row with one (0 included) replaces every row of that id and moves to the
// end; every stored row is made active (true) and stamped now.
//
// Units keep what makes them convert: a unit the file replaces keeps its
// category_id, conversion_ratio, uom_type and rounding; a new unit takes its
// category_id from the category the file names (a unit category of that
// name, made when there is none) and becomes the reference unit (ratio 1) of
// a category that has none. Any other new unit is refused with its row
// number, as the file cannot give its ratio.
//
// Threads: any; an import blocks for as long as its file takes.
class MasterDataCsv {
public:
    explicit MasterDataCsv(SimpleDatabaseService& store) : store_(store) {}

    CsvImportResult importCategories(const CsvFileSource& source, const CsvProgress& progress = {});
    CsvImportResult importUoms(const CsvFileSource& source, const CsvProgress& progress = {});
    // The whole table as CSV text (export dialect); none when it holds no
    // row or cannot be read (logged).
    std::optional<QString> exportCategories();
    std::optional<QString> exportUoms();

private:
    enum class Kind { categories, units };
    struct Row {
        int rowNumber = 0;
        Json map;
    };

    CsvImportResult run(Kind kind, const CsvFileSource& source, const CsvProgress& progress);
    int applyCategories(std::vector<Row>& rows, CsvRowErrors& errors);
    int applyUnits(std::vector<Row>& rows, CsvRowErrors& errors);
    std::optional<QString> exportTable(const char* table, const QStringList& columns, const QString& failure);

    SimpleDatabaseService& store_;
};
