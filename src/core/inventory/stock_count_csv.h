#pragma once

#include "core/csv/csv_file_source.h"
#include "core/csv/csv_import_result.h"
#include "core/csv/csv_progress.h"
#include "core/inventory/stock_count_line.h"

#include <QString>
#include <optional>
#include <vector>

class CsvRowErrors;
class SimpleDatabaseService;
class StockAdjustmentService;

// Stock count sheets as CSV: the export of the count screen's lines
// (product_id, variant_id, default_code, name, onhand_qty, new_quantity,
// difference, cost, total_cost; quantities and costs with two decimals) and
// the import of a counted sheet.
//
// The import finds each row's item by its variant id, else its product id,
// else its internal reference (default_code, code or sku: a variant's, else a
// template's), through maps built from one read of each product table. The
// counted quantity (new_quantity, count, quantity or onhand_qty; the one
// further right wins) is the item's count against its stored quantity and
// cost: the sheet is processed as one stock count (StockAdjustmentService:
// the moves of the differences, their entries and the report, all or
// nothing), so the ledger of moves and any rebuild from it agree with the
// count. A row counting an item an earlier row counted replaces that count.
//
// Threads: any; an import blocks for as long as its file takes.
class StockCountCsv {
public:
    StockCountCsv(SimpleDatabaseService& store, StockAdjustmentService& counts) : store_(store), counts_(counts) {}

    CsvImportResult importStockAdjustment(const CsvFileSource& source, const CsvProgress& progress = {});
    // The sheet of these lines; none for no line (or a number that is not
    // finite, logged).
    static std::optional<QString> exportStockAdjustment(const std::vector<StockCountLine>& lines);

private:
    struct Counted {
        int rowNumber = 0;
        std::optional<long long> productId;
        std::optional<long long> variantId;
        std::optional<QString> code;
        double quantity = 0.0;
    };

    // Processes the found rows as one count and answers how many were found.
    int apply(const std::vector<Counted>& rows, CsvRowErrors& errors);

    SimpleDatabaseService& store_;
    StockAdjustmentService& counts_;
};
